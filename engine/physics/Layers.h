#pragma once
// The 32 numbered collision layers, their names and which pairs of layers collide.
#include <initializer_list>
#include <string>
#include <string_view>

namespace Engine
{

class LayerMask
{
public:
    /// The layer number of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    /// The name of a layer, empty when unnamed or out of range.
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string name);
    /// A mask with the bits of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    /// Restores the built-in names ("Default" on 0) and a matrix where every pair collides.
    static void ResetToDefaults();
};

namespace Physics
{
/// Every layer but "Ignore Raycast" (layer 2).
inline constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << 2);
inline constexpr int ALL_LAYERS = ~0;

/// Switches contacts, triggers and controller blocking between two layers.
void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
bool GetIgnoreLayerCollision(int layer1, int layer2);
/// The layers that collide with `layer`, as a mask.
int GetLayerCollisionMask(int layer);
} // namespace Physics

} // namespace Engine
