#include "engine/Modules.h"

namespace Engine
{

void Modules::StartUp()
{
    // Serialization first: the others read their content through it.
    RegisterSerializationModule();
    RegisterRenderModule();
    RegisterAnimationModule();
    RegisterWiringModule();
    RegisterAudioModule();
}

} // namespace Engine
