// The render module's start-up registration: materials are JSON assets.
#include "engine/Modules.h"
#include "engine/render/Material.h"
#include "engine/serialization/JsonAsset.h"

namespace Engine
{

void RegisterRenderModule()
{
    RegisterJsonAssetLoader<Material>();
    Materials::SetLoader([](std::string_view path) -> std::shared_ptr<const Material>
                         { return LoadAsset<Material>(path); });
}

} // namespace Engine
