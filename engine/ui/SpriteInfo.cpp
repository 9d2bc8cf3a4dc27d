/*
 * Answers a sprite's pixel size from two sources in turn: a table of registered sizes, then the
 * first 24 bytes of the sprite's PNG file. A registered size wins over the file until Clear, while
 * a size read from a file is not stored, so the next query opens the file again. One mutex guards
 * the table.
 */
#include "engine/ui/SpriteInfo.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/core/Resources.h"

namespace Engine::UI
{

namespace
{
std::mutex g_Mutex;
// Callers hold g_Mutex while they use the map. std::less<> allows lookup by string_view without
// building a string.
std::map<std::string, Vector2, std::less<>>& Registered()
{
    static std::map<std::string, Vector2, std::less<>> sizes;
    return sizes;
}

// Most significant byte first: 00 00 01 00 gives 256.
uint32_t BigEndian(std::string_view bytes, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}
} // namespace

bool SpriteInfo::ReadPngSize(std::string_view bytes, Vector2& out)
{
    // Signature, then the first chunk must be IHDR: length 13, type, width, height.
    static constexpr std::string_view SIGNATURE{"\x89PNG\r\n\x1a\n", 8};
    // The length test must come first; the height field ends at byte 24.
    if (bytes.size() < 24 || bytes.substr(0, 8) != SIGNATURE || bytes.substr(12, 4) != "IHDR") return false;
    const uint32_t width = BigEndian(bytes, 16);
    const uint32_t height = BigEndian(bytes, 20);
    // The format allows at most 2^31 - 1 per side.
    if (width > 0x7fffffffu || height > 0x7fffffffu) return false;
    out = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

bool SpriteInfo::Size(std::string_view sprite, Vector2& out)
{
    {
        // Held for the lookup only, so file access never blocks other threads.
        std::lock_guard lock(g_Mutex);
        auto& sizes = Registered();
        if (auto it = sizes.find(sprite); it != sizes.end())
        {
            out = it->second;
            return true;
        }
    }
    if (sprite.empty() || !Resources::IsValidPath(sprite)) return false;
    std::string file = Resources::FindFile(std::string(sprite) + ".png");
    // "icon.png" gets here only after icon.png.png was not found.
    if (file.empty() && sprite.ends_with(".png")) file = Resources::FindFile(sprite);
    if (file.empty()) return false;
    std::ifstream in(file, std::ios::binary);
    char header[24] = {};
    if (!in.read(header, sizeof header)) return false;
    return ReadPngSize(std::string_view(header, sizeof header), out);
}

void SpriteInfo::Register(std::string sprite, Vector2 size)
{
    std::lock_guard lock(g_Mutex);
    Registered()[std::move(sprite)] = size;
}

void SpriteInfo::Clear()
{
    std::lock_guard lock(g_Mutex);
    Registered().clear();
}

} // namespace Engine::UI
