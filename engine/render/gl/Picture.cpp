// PNG pictures through stb: screenshots out, sprites and reference pictures in.
#include <cstdio>
#include <filesystem>

#include "engine/render/gl/GLRenderer.h"

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Engine
{

// The caller must hand over exactly width * height * 4 bytes: a 2 by 3 picture needs 24. The check
// comes before anything touches the disk, so a frame that was never drawn leaves an existing file
// at `path` as it was.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error)
{
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
    {
        error = "no picture to write to '" + path + "'";
        return false;
    }
    std::error_code ec;
    const std::filesystem::path p(path);
    // A failure here is not reported on its own: the write below then cannot open its file and
    // gives the error.
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    // Written next to the target and renamed over it, so a failed write leaves no half picture.
    const std::string temporary = path + ".tmp";
    // Four channels with no padding make the row stride width * 4, so 640 pixels take 2560 bytes.
    if (!stbi_write_png(temporary.c_str(), width, height, 4, rgba.data(), width * 4))
    {
        std::filesystem::remove(temporary, ec);
        error = "cannot write '" + path + "'";
        return false;
    }
    // The rename sets `ec` anew, clearing it on success, so an error left from making the folders
    // cannot reach the test below.
    std::filesystem::rename(temporary, path, ec);
    if (ec)
    {
        std::filesystem::remove(temporary, ec);
        error = "cannot write '" + path + "': " + ec.message();
        return false;
    }
    return true;
}

bool ReadPicture(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                 std::string& error)
{
    int channels = 0;
    // The final 4 makes stb deliver RGBA whatever the file holds. `channels` receives the file's
    // own count, so it must not be used to size the buffer.
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data)
    {
        error = "cannot read the picture '" + path +
                "': " + (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
        return false;
    }
    // The pixels are copied out because stb owns `data` and needs it back through stbi_image_free.
    // `rgba` is replaced only on success.
    rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

} // namespace Engine
