#include "engine/Modules.h"

#include "engine/serialization/SceneFile.h"

namespace Engine
{

void Modules::StartUp()
{
    // Lists that modules add to are emptied first, so a second start does not register twice.
    Templates::ClearCloneSteps();
    // Serialization first: the others read their content through it.
    RegisterSerializationModule();
    RegisterRenderModule();
    RegisterAnimationModule();
    RegisterWiringModule();
    RegisterAudioModule();
    RegisterVideoModule();
}

} // namespace Engine
