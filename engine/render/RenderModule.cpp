// The render module's start-up registration: materials are JSON assets, meshes their own checked files.
#include "engine/Modules.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/serialization/JsonAsset.h"

namespace Engine
{

void RegisterRenderModule()
{
    RegisterJsonAssetLoader<Material>();
    AssetCache::Instance().RegisterLoader<Mesh>(&Mesh::Load);
    Materials::SetLoader([](std::string_view path) -> std::shared_ptr<const Material>
                         { return LoadAsset<Material>(path); });
}

} // namespace Engine
