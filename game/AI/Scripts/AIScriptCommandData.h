#pragma once
// One step of a scripted character's script as a spawn point sets it up, and the script itself.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Game::Gameplay
{

enum class ECommandType : int
{
    Idle = 0,
    GoTo = 1,
    RotateTo = 3,
    Interact = 4,
    Wait = 5,
    ActivateObject = 6,
    DeactivateObject = 7,
    Dead = 8,
    Despawn = 9,
};

class AIScriptCommandData
{
public:
    ECommandType Type = ECommandType::Idle;
    /// Where GoTo walks to and what RotateTo turns towards.
    Engine::ObjectRef<Engine::SceneObject> Destination;
    /// What ActivateObject shows and DeactivateObject hides.
    Engine::ObjectRef<Engine::SceneObject> WorldObject;
    /// Seconds the step may last; negative for no limit.
    float Duration = 0;
    /// GoTo: walking speed (0 for 1.5 m/s). RotateTo: fraction of the remaining turn per second.
    float Speed = 0;
    /// Played once on the character's audio source when the step starts.
    Engine::AssetRef<Engine::AudioClip> Sound;
    bool Is3DSound = false;
    Engine::ObjectRef<InteractiveObject> Interaction;
    /// Interact on a door-like object: open it (true) or close it (false).
    bool IsOpen = false;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Type);
        NJ_FIELD(v, Destination);
        NJ_FIELD(v, WorldObject);
        NJ_FIELD(v, Duration);
        NJ_FIELD(v, Speed);
        NJ_FIELD(v, Sound);
        NJ_FIELD(v, Is3DSound);
        NJ_FIELD(v, Interaction);
        NJ_FIELD(v, IsOpen);
    }
};

/// The spawn point's own name for a step.
using AIScriptData = AIScriptCommandData;

class AIScriptDataList
{
public:
    std::vector<AIScriptCommandData> Data;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, Data); }
};

} // namespace Game::Gameplay
