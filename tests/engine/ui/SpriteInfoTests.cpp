// Sprite sizes without decoding: registered sizes first, else the PNG header of the content file; a
// file that is no PNG, a truncated header or a missing sprite gives no size. The floor picture's
// height then follows its sprite's aspect ratio.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteInfo.h"
#include "tests/engine/services/TempFolder.h"

using Engine::Vector2;
using Engine::UI::SpriteInfo;

namespace
{

// Gives the first 29 bytes of a PNG: the 8-byte signature, the chunk length (13) and type, width
// and height high byte first, then the five remaining header bytes. No checksum or image data
// follows, so a size read from it needs the header alone.
std::string PngHeader(uint32_t w, uint32_t h)
{
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The length is passed explicitly because the literal starts with zero bytes; without it the
    // string would end at the first one and come out empty.
    s += std::string("\0\0\0\x0dIHDR", 8);
    // High byte first: 1024 is 0x400 and is written as 00 00 04 00.
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);
    return s;
}

class SpriteSizes : public ::testing::Test
{
protected:
    SpriteSizes()
    {
        // The content root and the registered sizes are static state shared with other tests, so
        // the old root is kept for the destructor and the sizes are cleared on both sides.
        m_Previous = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(Folder.Path.string());
        SpriteInfo::Clear();
    }
    ~SpriteSizes() override
    {
        SpriteInfo::Clear();
        Engine::Resources::SetContentRoot(m_Previous);
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(Folder.Path / name, std::ios::binary) << bytes;
    }
    TempFolder Folder;

private:
    std::string m_Previous;
};

TEST_F(SpriteSizes, TheHeaderGivesTheSizeAndAnythingElseGivesNone)
{
    Write("Wide.png", PngHeader(1024, 256));
    Write("Huge.png", PngHeader(0x7fffffffu, 1));
    // Twenty of the 29 bytes keep the signature and the width but cut off the height.
    Write("Short.png", PngHeader(16, 16).substr(0, 20));
    Write("Text.png", std::string(32, 'x'));
    const struct
    {
        const char* Sprite;
        bool Known;
        Vector2 Size;
    } cases[] = {{"Wide", true, {1024, 256}},
                 {"Wide.png", true, {1024, 256}},
                 {"Huge", true, {2147483647.0f, 1}},
                 {"Short", false, {}},
                 {"Text", false, {}},
                 {"Missing", false, {}},
                 {"../Wide", false, {}},
                 {"", false, {}}};
    for (const auto& c : cases)
    {
        Vector2 size{-1, -1};
        EXPECT_EQ(SpriteInfo::Size(c.Sprite, size), c.Known) << c.Sprite;
        if (c.Known)
        {
            EXPECT_EQ(size, c.Size) << c.Sprite;
        }
    }
    Vector2 size;
    EXPECT_FALSE(SpriteInfo::ReadPngSize(PngHeader(0x80000000u, 1), size)) << "beyond the format's range";
    // "Missing" has no file and "Wide" has one of 1024 by 256, so registering covers both filling
    // a gap and overriding a file.
    SpriteInfo::Register("Missing", {30, 10});
    SpriteInfo::Register("Wide", {2, 1});
    ASSERT_TRUE(SpriteInfo::Size("Missing", size));
    EXPECT_EQ(size, Vector2(30, 10));
    ASSERT_TRUE(SpriteInfo::Size("Wide", size));
    EXPECT_EQ(size, Vector2(2, 1)) << "a registered size comes first";
}

TEST_F(SpriteSizes, TheTutorialFloorSpriteIsReadableFromTheSourceContent)
{
    Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
    Vector2 size;
    ASSERT_TRUE(SpriteInfo::Size("Sprites/MissionMaps/MapSet_Unknown", size));
    EXPECT_EQ(size, Vector2(256, 256));
}

} // namespace
