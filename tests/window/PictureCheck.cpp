// Checks the pictures the windowed host writes: `picture_check fixture SHOT REFERENCE` for the fixture
// scene's screenshot against what its scene holds and its reference picture, `picture_check size SHOT
// W H` for a picture's size, `picture_check scene SHOT W H` for a picture of a level: its size, and not
// blank; `picture_check scene SHOT W H NAME=X0,Y0,X1,Y1 ...` also finds text in each named rectangle
// (pixels, rows from the top): light glyph pixels next to darker ones. Prints each failed check and
// exits 1 when any failed.
#include <cstdio>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/render/gl/GLRenderer.h"

namespace
{

struct Picture
{
    int Width = 0, Height = 0;
    std::vector<uint8_t> Rgba;
    /// Row y counts from the file's top.
    const uint8_t* At(int x, int y) const
    {
        return &Rgba[(static_cast<size_t>(y) * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4];
    }
};

int g_Failures = 0;

void Check(bool ok, const std::string& what)
{
    if (ok) return;
    ++g_Failures;
    std::printf("FAILED: %s\n", what.c_str());
}

bool Load(const std::string& path, Picture& out)
{
    std::string error;
    if (Engine::ReadPicture(path, out.Width, out.Height, out.Rgba, error)) return true;
    std::printf("FAILED: %s\n", error.c_str());
    return false;
}

std::string Pixel(const uint8_t* p)
{
    return "(" + std::to_string(p[0]) + ", " + std::to_string(p[1]) + ", " + std::to_string(p[2]) + ")";
}

bool Near(const uint8_t* p, int r, int g, int b, int tolerance)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
           std::abs(p[2] - b) <= tolerance;
}

/// Every pixel of the rectangle [x0, x1) x [y0, y1) (rows from the top) passes; reports the first that
/// does not.
template <class Test>
void EveryPixel(const Picture& pic, int x0, int y0, int x1, int y1, Test test, const std::string& what)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (!test(pic.At(x, y)))
            {
                Check(false, what + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                 Pixel(pic.At(x, y)));
                return;
            }
}

template <class Test> bool AnyPixel(const Picture& pic, int x0, int y0, int x1, int y1, Test test)
{
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(pic.At(x, y))) return true;
    return false;
}

void CheckFixture(const Picture& shot, const Picture& reference)
{
    Check(shot.Width == 640 && shot.Height == 360,
          "size " + std::to_string(shot.Width) + "x" + std::to_string(shot.Height) + ", not 640x360");
    if (shot.Width != 640 || shot.Height != 360) return;
    EveryPixel(
        shot, 0, 0, 16, 16, [](const uint8_t* p) { return Near(p, 0, 0, 0, 0); }, "top-left corner is black");
    const uint8_t* centre = shot.At(320, 180);
    Check(centre[0] >= 128 && centre[1] <= 32 && centre[2] <= 32,
          "centre is the lit red box, not " + Pixel(centre));
    // The green rectangle: (20, 20)-(120, 70) on screen from the bottom left, rows 290 to 340 from the
    // top; 2 px inside it.
    EveryPixel(
        shot, 22, 292, 118, 338, [](const uint8_t* p) { return Near(p, 0, 255, 0, 2); }, "green rectangle");
    const auto green = [](const uint8_t* p) { return p[1] > 128 && p[0] < 64 && p[2] < 64; };
    Check(!AnyPixel(shot, 20, 20, 120, 70, green), "the green rectangle's mirror image holds green");
    // The half-transparent white rectangle: (520, 290)-(620, 340) on screen, over black.
    EveryPixel(
        shot, 522, 22, 618, 68, [](const uint8_t* p) { return Near(p, 128, 128, 128, 3); },
        "half-alpha rectangle");
    // The text: glyphs, not a box.
    Check(AnyPixel(shot, 280, 20, 360, 70,
                   [](const uint8_t* p) { return p[0] > 240 && p[1] > 240 && p[2] > 240; }),
          "the text's rectangle holds no white");
    Check(AnyPixel(shot, 280, 20, 360, 70,
                   [](const uint8_t* p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }),
          "the text's rectangle holds no black");
    if (reference.Width != shot.Width || reference.Height != shot.Height)
    {
        Check(false, "the reference picture is not 640x360");
        return;
    }
    size_t differing = 0;
    for (int y = 0; y < shot.Height; ++y)
        for (int x = 0; x < shot.Width; ++x)
        {
            const uint8_t* a = shot.At(x, y);
            const uint8_t* b = reference.At(x, y);
            if (std::abs(a[0] - b[0]) > 16 || std::abs(a[1] - b[1]) > 16 || std::abs(a[2] - b[2]) > 16)
                ++differing;
        }
    const double share = static_cast<double>(differing) / (static_cast<double>(shot.Width) * shot.Height);
    std::printf("%zu pixels (%.3f %%) differ from the reference\n", differing, share * 100.0);
    Check(share <= 0.005, "more than 0.5 % of the pixels differ from the reference");
}

// A level's picture is not blank: its luminance varies (standard deviation at least 8 on 0-255) and no
// single colour covers more than 90 % of it.
void CheckNotBlank(const Picture& shot)
{
    const size_t count = static_cast<size_t>(shot.Width) * static_cast<size_t>(shot.Height);
    if (count == 0)
    {
        Check(false, "the picture is empty");
        return;
    }
    double sum = 0, sumSquares = 0;
    std::unordered_map<uint32_t, size_t> colours;
    size_t most = 0;
    for (int y = 0; y < shot.Height; ++y)
        for (int x = 0; x < shot.Width; ++x)
        {
            const uint8_t* p = shot.At(x, y);
            const double luminance = 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2];
            sum += luminance;
            sumSquares += luminance * luminance;
            const uint32_t key = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
            most = std::max(most, ++colours[key]);
        }
    const double mean = sum / static_cast<double>(count);
    const double deviation = std::sqrt(std::max(0.0, sumSquares / static_cast<double>(count) - mean * mean));
    const double share = static_cast<double>(most) / static_cast<double>(count);
    std::printf("luminance deviation %.2f, commonest colour %.2f %%\n", deviation, share * 100.0);
    Check(deviation >= 8, "the luminance hardly varies (standard deviation " + std::to_string(deviation) + ")");
    Check(share <= 0.9, "one colour covers more than 90 % of the picture");
}

/// A rectangle that holds text: some pixels much lighter than the rectangle's darkest ones, and both
/// kinds common enough to be glyphs rather than a stray pixel.
void CheckTextRegion(const Picture& shot, const std::string& region)
{
    const size_t eq = region.find('=');
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (eq == std::string::npos || std::sscanf(region.c_str() + eq + 1, "%d,%d,%d,%d", &x0, &y0, &x1, &y1) != 4 ||
        x0 < 0 || y0 < 0 || x1 > shot.Width || y1 > shot.Height || x0 >= x1 || y0 >= y1)
    {
        Check(false, "bad region '" + region + "'");
        return;
    }
    const std::string name = region.substr(0, eq);
    std::vector<double> luminance;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const uint8_t* p = shot.At(x, y);
            luminance.push_back(0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]);
        }
    std::sort(luminance.begin(), luminance.end());
    const double dark = luminance[luminance.size() / 10], light = luminance[luminance.size() - 1 - luminance.size() / 200];
    std::printf("%s: darkest tenth %.0f, lightest %.0f\n", name.c_str(), dark, light);
    Check(light - dark >= 80, name + ": no text (lightest " + std::to_string(light) + ", dark " + std::to_string(dark) + ")");
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    Picture shot, reference;
    if (args.size() == 3 && args[0] == "fixture")
    {
        if (!Load(args[1], shot) || !Load(args[2], reference)) return 1;
        CheckFixture(shot, reference);
    }
    else if ((args.size() == 4 && args[0] == "size") || (args.size() >= 4 && args[0] == "scene"))
    {
        if (!Load(args[1], shot)) return 1;
        const int w = std::atoi(args[2].c_str()), h = std::atoi(args[3].c_str());
        Check(shot.Width == w && shot.Height == h,
              "size " + std::to_string(shot.Width) + "x" + std::to_string(shot.Height));
        if (args[0] == "scene") CheckNotBlank(shot);
        if (shot.Width == w && shot.Height == h)
            for (size_t i = 4; i < args.size(); ++i)
                CheckTextRegion(shot, args[i]);
    }
    else
    {
        std::fprintf(stderr, "usage: picture_check fixture SHOT REFERENCE | size SHOT WIDTH HEIGHT | scene SHOT WIDTH HEIGHT "
                             "[NAME=X0,Y0,X1,Y1 ...]\n");
        return 2;
    }
    if (g_Failures == 0) std::printf("all checks passed\n");
    return g_Failures == 0 ? 0 : 1;
}
