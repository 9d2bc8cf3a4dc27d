#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace Game::Utils::ColorUtils
{
/// The colour with each 0..255 component divided by 255.
inline Engine::Color FromRGB(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
}
} // namespace Game::Utils::ColorUtils
