#pragma once
// A sprite's pixel size without decoding it: registered sizes first (a manifest the UI module or a test
// lays down), else the width and height in the PNG header of the sprite's file under the content root.
// Headless runs and the window get the same answer.
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace Engine::UI
{

class SpriteInfo
{
public:
    /// The sprite's width and height in pixels; false when it is neither registered nor a readable PNG.
    static bool Size(std::string_view sprite, Vector2& out);
    /// Registers (or replaces) a sprite's size.
    static void Register(std::string sprite, Vector2 size);
    static void Clear();
    /// The pixel size in a PNG file's header; false when the bytes are no PNG header.
    static bool ReadPngSize(std::string_view bytes, Vector2& out);
};

} // namespace Engine::UI
