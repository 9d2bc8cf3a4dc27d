// The animation module's start-up registration: animator controllers are read from JSON resources.
#include "engine/Modules.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/serialization/Json.h"

namespace Engine
{

// Installs the loader through which a path becomes a controller; Animator reaches controllers by
// AnimatorControllers::Get.
void RegisterAnimationModule()
{
    AnimatorControllers::SetLoader(
        [](std::string_view path, AnimatorController& out, std::string& file)
        {
            std::string text, error;
            // Filled in before reading, so the caller has the file name even when the read fails,
            // and a parse fault can name it.
            file = Resources::FindFile(path);
            if (!Resources::ReadText(path, text, &error))
            {
                Log::Error(error);
                return false;
            }
            JsonError fault;
            // Writes straight into out, so its content counts only when the loader returns true.
            if (!Json::Read(text, out, &fault, file))
            {
                Log::Error(fault.ToString());
                return false;
            }
            return true;
        });
}

} // namespace Engine
