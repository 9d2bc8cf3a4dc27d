/*
 * Holds one process-wide table of 32 layer names and of which layers collide, read and changed
 * through LayerMask and Physics. Layers outside 0 to 31 are ignored by the setters and get a
 * neutral answer from the getters. Each pair is stored in both layers' rows, so either order gives
 * the same result.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace Engine
{

namespace
{
struct LayerTable
{
    std::array<std::string, 32> names;
    std::array<uint32_t, 32> collides; // bit j of row i: layers i and j collide
    LayerTable() { Reset(); }
    void Reset()
    {
        names = {};
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
        collides.fill(0xFFFFFFFFu);
    }
};
LayerTable& Table()
{
    // Built on first use, so it is ready even for calls made during static initialisation.
    static LayerTable t;
    return t;
}
bool Valid(int layer) { return layer >= 0 && layer < 32; }
} // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    // Unnamed layers hold an empty string, so without this check an empty name would match the
    // first of them, 3 by default.
    if (name.empty()) return -1;
    for (int i = 0; i < 32; ++i)
        if (Table().names[i] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) { return Valid(layer) ? Table().names[layer] : std::string(); }

void LayerMask::SetLayerName(int layer, std::string name)
{
    if (Valid(layer)) Table().names[layer] = std::move(name);
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    uint32_t mask = 0;
    for (std::string_view n : names)
    {
        int l = NameToLayer(n);
        // Unknown names add nothing; with the default names, "Default" and "Water" give 1 | 16 =
        // 17.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

void LayerMask::ResetToDefaults() { Table().Reset(); }

namespace Physics
{
void IgnoreLayerCollision(int layer1, int layer2, bool ignore)
{
    if (!Valid(layer1) || !Valid(layer2)) return;
    auto& c = Table().collides;
    if (ignore)
    {
        // For layers 4 and 5 this clears bit 5 of row 4, and the next line clears bit 4 of row 5.
        c[layer1] &= ~(1u << layer2);
        c[layer2] &= ~(1u << layer1);
    }
    else
    {
        c[layer1] |= 1u << layer2;
        c[layer2] |= 1u << layer1;
    }
}

bool GetIgnoreLayerCollision(int layer1, int layer2)
{
    if (!Valid(layer1) || !Valid(layer2)) return false;
    return !((Table().collides[layer1] >> layer2) & 1u);
}

int GetLayerCollisionMask(int layer) { return Valid(layer) ? static_cast<int>(Table().collides[layer]) : 0; }
} // namespace Physics

} // namespace Engine
