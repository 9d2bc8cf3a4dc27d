#pragma once
// An enemy's AI tuning: its senses, how it shares what it notices, and each of its AI states. Set per
// enemy template; the defaults apply wherever a template leaves a value unset. Nothing writes it while
// the game runs.
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/AI/StateMachines/AnimParamMap.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Sounds.h"

namespace Engine
{
class SceneObject;
class SceneTemplate;
} // namespace Engine

namespace Game::Gameplay
{

class AIConfig : public BaseBehaviour
{
public:
    /// One animation variant of a state.
    class ClipData
    {
    public:
        /// The value given to the state's integer animation parameter.
        int PramInt = 0;
        /// Seconds the variant lasts.
        float Length = 0;
        void Reflect(Engine::FieldVisitor& v);
    };

    /// One emote a state may play.
    class EmoteData
    {
    public:
        std::string ID;
        /// Seconds the enemy waits after the emote.
        float RecoveryTime = 1;
        /// Switched on while the emote plays.
        std::vector<Engine::ObjectRef<Engine::SceneObject>> ObjectsToActivate;
        void Reflect(Engine::FieldVisitor& v);
    };

    class EyesSensorsConfig
    {
    public:
        float SightRange = 30;
        float SightAngle = 130;
        float MiddleSightRange = 10;
        float MiddleSightAngle = 170;
        float NearSightRange = 5;
        float NearSightAngle = 200;
        void Reflect(Engine::FieldVisitor& v);
    };

    class EarsSensorsConfig
    {
    public:
        /// For noises without their own range; also the nose's range.
        float HearingRange = 60;
        /// Range at which a moving, standing player is heard, less his stealth.
        float DetectingRange = 5;
        /// Noises of cameras and alarm zones are ignored.
        bool IgnoreAlarms = false;
        void Reflect(Engine::FieldVisitor& v);
    };

    class NoseSensorsConfig
    {
    public:
        float Range = 10;
        void Reflect(Engine::FieldVisitor& v);
    };

    class FactsConfig
    {
    public:
        bool IgnoreFactReporting = false;
        bool IgnoreFactReceiving = false;
        /// How far sighting and loss facts are shared.
        float ReportTargetDistance = 20;
        float ReportTargetLostDistance = 20;
        float VisualTargetLifetime = 30;
        float NoiseTargetLifetime = 30;
        void Reflect(Engine::FieldVisitor& v);
    };

    class StateInfo
    {
    public:
        virtual ~StateInfo() = default;
        std::vector<ClipData> Params;
        /// Drawn at random; a template without one leaves 0 .. 0, which draws 0 seconds.
        Game::Utils::FloatRange Duration;
        Game::Utils::Sounds Sounds;
        std::vector<EmoteData> Emotes;
        /// A random duration; 0 seconds without a range.
        float RandomDuration() const { return Duration.IsEmpty() ? 0.0f : Duration.GetRandomValue(); }
        virtual void Reflect(Engine::FieldVisitor& v);
    };

    class IdleStateInfo : public StateInfo
    {
    public:
        Game::Utils::FloatRange LookAtDuration{2, 5};
        float RotationSpeed = 100;
        void Reflect(Engine::FieldVisitor& v) override;
    };

    class AlertStateInfo : public StateInfo
    {
    public:
        Game::Utils::FloatRange LookAtDuration{5, 10};
        Game::Utils::FloatRange GoToDuration{5, 10};
        Game::Utils::FloatRange SeekingRange{3, 5};
        float RotationSpeed = 150;
        void Reflect(Engine::FieldVisitor& v) override;
    };

    class PursuitStateInfo : public StateInfo
    {
    public:
        float MaxDistance = 0;
        float StopDistance = 1.5f;
        float CatchRange = 2;
        void Reflect(Engine::FieldVisitor& v) override;
    };

    class SeekingStateInfo : public StateInfo
    {
    public:
        float ChargeTime = 3;
        float DischargeTime = 5;
        void Reflect(Engine::FieldVisitor& v) override;
    };

    class AttackStateInfo : public StateInfo
    {
    };

    class EmoteStateInfo : public StateInfo
    {
    };

    class TauntStateInfo : public StateInfo
    {
    public:
        Game::Utils::FloatRange Range{10, 20};
        void Reflect(Engine::FieldVisitor& v) override;
    };

    class CharmedStateInfo : public StateInfo
    {
    public:
        /// Effect template shown while charmed; none by default.
        Engine::AssetRef<Engine::SceneTemplate> Effect;
        void Reflect(Engine::FieldVisitor& v) override;
    };

    class GuardStateInfo : public StateInfo
    {
    public:
        Game::Utils::FloatRange ComfortZone{0, 5};
        Game::Utils::FloatRange PursuitZone{5, 20};
        void Reflect(Engine::FieldVisitor& v) override;
    };

    class InjuryStateInfo : public StateInfo
    {
    };

    class DisabledStateInfo : public StateInfo
    {
    };

    void Reflect(Engine::FieldVisitor& v) override;

    /// The first emote of the emote state with the identifier, or null.
    const EmoteData* GetEmoteConfig(std::string_view id) const;

    EyesSensorsConfig Eyes;
    EarsSensorsConfig Ears;
    NoseSensorsConfig Nose;
    FactsConfig Facts;
    AnimParamMap AnimMapping;
    IdleStateInfo IdleState;
    AlertStateInfo AlertState;
    PursuitStateInfo PursuitState;
    SeekingStateInfo SeekingState;
    AttackStateInfo AttackState;
    EmoteStateInfo EmoteState;
    TauntStateInfo TauntState;
    CharmedStateInfo CharmedState;
    GuardStateInfo GuardState;
    InjuryStateInfo InjuryState;
    DisabledStateInfo DisabledState;
};

} // namespace Game::Gameplay
