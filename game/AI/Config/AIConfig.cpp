/*
 * Presents the AI settings of an enemy to a field visitor and looks up emotes by ID.
 * AIConfig::Reflect is the entry point: it visits the base class, then the sensor, fact and state
 * groups, whose own Reflect methods list their fields. A field left out of these lists is not seen
 * by the visitor.
 */
#include "game/AI/Config/AIConfig.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AIConfig, "Game.Gameplay.AIConfig", BaseBehaviour);
// ClipData and EmoteData are registered under names of their own; the sensor and state groups have
// no registration here and appear as fields of AIConfig.
NJ_REGISTER_TYPE(AIConfig::ClipData, "Game.Gameplay.AIConfig.ClipData");
NJ_REGISTER_TYPE(AIConfig::EmoteData, "Game.Gameplay.AIConfig.EmoteData");

void AIConfig::ClipData::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, PramInt);
    NJ_FIELD(v, Length);
}

void AIConfig::EmoteData::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, ID);
    NJ_FIELD(v, RecoveryTime);
    NJ_FIELD(v, ObjectsToActivate);
}

void AIConfig::EyesSensorsConfig::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, SightRange);
    NJ_FIELD(v, SightAngle);
    NJ_FIELD(v, MiddleSightRange);
    NJ_FIELD(v, MiddleSightAngle);
    NJ_FIELD(v, NearSightRange);
    NJ_FIELD(v, NearSightAngle);
}

void AIConfig::EarsSensorsConfig::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, HearingRange);
    NJ_FIELD(v, DetectingRange);
    NJ_FIELD(v, IgnoreAlarms);
}

void AIConfig::NoseSensorsConfig::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, Range); }

void AIConfig::FactsConfig::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, IgnoreFactReporting);
    NJ_FIELD(v, IgnoreFactReceiving);
    NJ_FIELD(v, ReportTargetDistance);
    NJ_FIELD(v, ReportTargetLostDistance);
    NJ_FIELD(v, VisualTargetLifetime);
    NJ_FIELD(v, NoiseTargetLifetime);
}

// The fields shared by the states; the specialised state types call this first and then add their
// own.
void AIConfig::StateInfo::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Params);
    NJ_FIELD(v, Duration);
    NJ_FIELD(v, Sounds);
    NJ_FIELD(v, Emotes);
}

void AIConfig::IdleStateInfo::Reflect(Engine::FieldVisitor& v)
{
    // The StateInfo:: qualifier is needed: a plain Reflect(v) would call this same method again
    // without end.
    StateInfo::Reflect(v);
    NJ_FIELD(v, LookAtDuration);
    NJ_FIELD(v, RotationSpeed);
}

void AIConfig::AlertStateInfo::Reflect(Engine::FieldVisitor& v)
{
    // Calls the StateInfo version, not the idle one, so LookAtDuration and RotationSpeed have to
    // be listed again below.
    StateInfo::Reflect(v);
    NJ_FIELD(v, LookAtDuration);
    NJ_FIELD(v, GoToDuration);
    NJ_FIELD(v, SeekingRange);
    NJ_FIELD(v, RotationSpeed);
}

void AIConfig::PursuitStateInfo::Reflect(Engine::FieldVisitor& v)
{
    StateInfo::Reflect(v);
    NJ_FIELD(v, MaxDistance);
    NJ_FIELD(v, StopDistance);
    NJ_FIELD(v, CatchRange);
}

void AIConfig::SeekingStateInfo::Reflect(Engine::FieldVisitor& v)
{
    StateInfo::Reflect(v);
    NJ_FIELD(v, ChargeTime);
    NJ_FIELD(v, DischargeTime);
}

void AIConfig::TauntStateInfo::Reflect(Engine::FieldVisitor& v)
{
    StateInfo::Reflect(v);
    NJ_FIELD(v, Range);
}

void AIConfig::CharmedStateInfo::Reflect(Engine::FieldVisitor& v)
{
    StateInfo::Reflect(v);
    NJ_FIELD(v, Effect);
}

void AIConfig::GuardStateInfo::Reflect(Engine::FieldVisitor& v)
{
    StateInfo::Reflect(v);
    NJ_FIELD(v, ComfortZone);
    NJ_FIELD(v, PursuitZone);
}

void AIConfig::Reflect(Engine::FieldVisitor& v)
{
    // Keeps the fields of BaseBehaviour in the visit, ahead of those added here.
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, Eyes);
    NJ_FIELD(v, Ears);
    NJ_FIELD(v, Nose);
    NJ_FIELD(v, Facts);
    NJ_FIELD(v, AnimMapping);
    NJ_FIELD(v, IdleState);
    NJ_FIELD(v, AlertState);
    NJ_FIELD(v, PursuitState);
    NJ_FIELD(v, SeekingState);
    NJ_FIELD(v, AttackState);
    NJ_FIELD(v, EmoteState);
    NJ_FIELD(v, TauntState);
    NJ_FIELD(v, CharmedState);
    NJ_FIELD(v, GuardState);
    NJ_FIELD(v, InjuryState);
    NJ_FIELD(v, DisabledState);
}

// Searches the emotes of EmoteState only, not those listed under other states. With duplicate IDs
// the first entry wins, and an unknown ID gives null, so callers must test the result. The pointer
// refers into the list itself and holds only while that list is unchanged.
const AIConfig::EmoteData* AIConfig::GetEmoteConfig(std::string_view id) const
{
    for (const EmoteData& e : EmoteState.Emotes)
        if (e.ID == id) return &e;
    return nullptr;
}

} // namespace Game::Gameplay
