/*
 * Registers the JSON loader for Material with the asset cache during static initialization.
 */
#include "engine/serialization/JsonAsset.h"

#include "engine/core/Material.h"

namespace Engine
{

namespace
{
const bool g_MaterialLoader = [] {
    RegisterJsonAssetLoader<Material>();
    return true;
}();
} // namespace

} // namespace Engine
