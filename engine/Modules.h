#pragma once
// Engine start-up: every module registers its own asset kinds, scene-file keys and content here, at the
// start of each runtime, rather than from static initialisers. Registering again replaces what a test or
// tool changed, so one that swaps a loader cannot break the next start.
namespace Engine
{

class Modules
{
public:
    /// Registers every module; run when a Runtime is made, and by tools that read content without one.
    static void StartUp();
};

/// Each module's own registration, called by Modules::StartUp.
void RegisterSerializationModule();
void RegisterRenderModule();
void RegisterAnimationModule();
void RegisterWiringModule();
void RegisterAudioModule();
void RegisterVideoModule();

} // namespace Engine
