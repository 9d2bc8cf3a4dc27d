#include "engine/serialization/JsonAsset.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Material.h"

namespace Engine
{

namespace
{
// Asset kinds that live in their own modules read their resources through the JSON layer.
const bool g_JsonLoaders = [] {
    RegisterJsonAssetLoader<Material>();
    Materials::SetLoader([](std::string_view path) -> std::shared_ptr<const Material> { return LoadAsset<Material>(path); });
    AnimatorControllers::SetLoader([](std::string_view path, AnimatorController& out, std::string& file) {
        std::string text, error;
        file = Resources::FindFile(path);
        if (!Resources::ReadText(path, text, &error))
        {
            Log::Error(error);
            return false;
        }
        JsonError fault;
        if (!Json::Read(text, out, &fault, file))
        {
            Log::Error(fault.ToString());
            return false;
        }
        return true;
    });
    return true;
}();
} // namespace

} // namespace Engine
