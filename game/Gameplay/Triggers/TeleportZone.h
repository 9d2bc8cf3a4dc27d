#pragma once
// A volume that teleports the player who walks in (unless it only serves the teleporting gadget) to one
// of its destination points, chosen at random. Our physics sends the teleported body's exit at the next
// fixed step; the zone also reports it itself one frame after the teleport, and whichever of the two
// comes second raises nothing, so a teleport raises PlayerExit once, after the entry's PlayerEnter.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Gameplay/Triggers/Trigger.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class TeleportZone : public Trigger
{
public:
    TeleportZone() { m_TeleportDestinations.reserve(8); }
    void Reflect(Engine::FieldVisitor& v) override;

    /// Teleports the mission's player to a random destination; nothing without destinations.
    void TeleportToRandomDestination();
    const std::vector<Engine::Ref<TeleportPoint>>& TeleportDestinations() const
    {
        return m_TeleportDestinations;
    }

protected:
    void OnInitialize() override;
    void OnPlayerEnter(Player* player) override;

private:
    static Engine::Routine FixPlayerTriggerExitRoutine(Engine::Ref<TeleportZone> zone);

    bool m_DontTeleportOnEnter = false;
    std::vector<Engine::ObjectRef<TeleportPoint>> m_Destinations;
    Engine::AssetRef<Engine::AudioClip> m_ActivatedSound;
    Engine::AssetRef<Engine::AudioClip> m_RunningSound;
    Engine::Ref<Engine::AudioSource> m_Audio;
    std::vector<Engine::Ref<TeleportPoint>> m_TeleportDestinations;
};

} // namespace Game::Gameplay
