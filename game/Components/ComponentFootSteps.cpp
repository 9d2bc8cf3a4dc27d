/*
 * Runs two countdowns from OnUpdate, one for probing the ground and one for the next step sound.
 * ScanGround leaves its result in m_CurrentSurface and UpdateStep picks clips from it, so no step
 * sounds until a scan has matched a tag. OnInitialize has to come first, because it fills in the
 * audio source, the player reference and the settings that both halves read.
 */
#include "game/Components/ComponentFootSteps.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Gameplay/Objects/IFootstepReactingObject.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentFootSteps, "Game.Gameplay.ComponentFootSteps", AgentComponent);

void ComponentFootSteps::Reflect(Engine::FieldVisitor& v)
{
    AgentComponent::Reflect(v);
    NJ_FIELD(v, m_StandingVolume);
    NJ_FIELD(v, m_CrouchingVolume);
    NJ_FIELD(v, m_Multiplier);
    NJ_FIELD(v, m_MaxSpeedModifier);
    NJ_FIELD(v, m_SurfaceDataOverride);
}

void ComponentFootSteps::OnInitialize(Agent* agent)
{
    Engine::SceneObject* footsteps = GetSceneObject()->FindChild("Footsteps");
    if (!footsteps && agent) footsteps = agent->GetSceneObject()->FindChild("Footsteps");
    m_Audio.Reset(footsteps ? footsteps->GetComponent<Engine::AudioSource>() : nullptr);
    m_PlayerOwner.Reset(dynamic_cast<Player*>(agent));
    // Kept apart from the reference so that a player whose reference later yields null is still
    // known as a player; OnUpdate then stops instead of treating it as another agent.
    m_IsPlayer = m_PlayerOwner.Get() != nullptr;
    const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings();
    m_Settings = game ? &game->Surface : nullptr;
}

void ComponentFootSteps::ResetAudioSettings()
{
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->SetPitch(1);
}

// The divisor scales the speed before a quadratic gives steps per minute. Speed 5 with divisor 10
// gives s = 0.5, about 159.9 steps per minute and, at multiplier 1, about 0.375 seconds.
float ComponentFootSteps::GetStepTime(float speed, float multiplier) const
{
    if (m_MaxSpeedModifier <= 0 || multiplier <= 0) return 0;
    const float s = speed / m_MaxSpeedModifier;
    const float stepsPerMinute = 159 + 1.68f * s + 0.24f * s * s;
    return 1 / (multiplier * stepsPerMinute / 60);
}

const std::vector<Game::Settings::SurfaceData>& ComponentFootSteps::Surfaces() const
{
    // Static, so a reference can be returned even when there is neither an override nor settings.
    static const std::vector<Game::Settings::SurfaceData> none;
    if (!m_SurfaceDataOverride.empty()) return m_SurfaceDataOverride;
    return m_Settings ? m_Settings->Data : none;
}

void ComponentFootSteps::OnUpdate(float dt)
{
    if (m_IsPlayer)
    {
        Player* player = m_PlayerOwner.Get();
        if (!player) return;
        // These returns skip both countdowns, so scan and step timing freeze and resume where they
        // stopped.
        if (player->IsGhostMode || player->IsSilent) return;
        if (ComponentPlayerController* c = player->PlayerController(); c && c->IsSpectator()) return;
        if (IEnterableObject* object = player->InObject(); object && !object->CanMove()) return;
    }
    // Scanning first lets a step in this same update use the surface just found.
    ScanGround(dt);
    UpdateStep(dt);
}

void ComponentFootSteps::ScanGround(float dt)
{
    m_SurfaceCheckTime -= dt;
    if (m_SurfaceCheckTime > 0) return;
    // Rearmed before the cast, so a miss also waits a full interval.
    m_SurfaceCheckTime = m_Settings ? m_Settings->ScanInterval : 0.5f;

    auto& hits = Utils::RaycastUtils::RaycastHits();
    const int count = Engine::Physics::SphereCastAll(
        GetSceneObject()->GetTransform().Position(), 0.1f, Engine::Vector3::Down(), hits, 0.2f,
        Utils::LayerMasks::Default, Engine::EQueryTriggerInteraction::Ignore);
    if (count <= 0) return;
    const Engine::RaycastHit hit = Utils::RaycastUtils::GetFirstHitInfo(hits, count);
    Engine::SceneObject* ground = hit.GetSceneObject();
    if (!ground) return;
    // Comes before the tag check, so the object is activated on each scan that finds it, not just
    // when the surface changes.
    if (auto* reacting = ground->GetComponent<IFootstepReactingObject>()) reacting->Activate(Owner());

    const std::string& tag = ground->Tag();
    if (m_CurrentSurface && m_CurrentSurface->SurfaceID() == tag) return;
    for (const Game::Settings::SurfaceData& surface : Surfaces())
        if (surface.SurfaceID() == tag)
        {
            // Keeps the address of the list entry, so the list must stay in place while this is in
            // use. A tag without an entry leaves the previous surface set.
            m_CurrentSurface = &surface;
            break;
        }
    // Only the player's own steps switch the shaft ambience.
    if (!m_IsPlayer) return;
    Agent* owner = Owner();
    Gameplay::GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
    if (AudioManager* audio = director ? director->GetAudioManager() : nullptr)
        audio->EnableShaftBackground(tag == Game::Settings::SurfaceSettings::Shaft);
}

void ComponentFootSteps::UpdateStep(float dt)
{
    Agent* owner = Owner();
    if (!owner || !owner->IsAlive()) return;
    if (Player* player = m_PlayerOwner.Get())
        if (ComponentPlayerController* c = player->PlayerController(); c && c->IsSpectator()) return;
    // Stops at zero, so time spent standing still is not saved up and the first movement sounds at
    // once.
    m_NextStepTime = m_NextStepTime > 0 ? m_NextStepTime - dt : 0;
    if (m_NextStepTime > 0) return;
    const float speed = owner->Velocity().Magnitude();
    if (speed == 0 || !m_CurrentSurface) return;

    const auto& run = m_CurrentSurface->RunSounds().Clips;
    const auto& walk = m_CurrentSurface->WalkSounds().Clips;
    // A surface without run clips falls back to its walk clips.
    const auto& clips = owner->MovementType() == EMovementType::Run && !run.empty() ? run : walk;
    const Game::Settings::AudioClipRef ref = ArrayExtensions::GetRandomElement(clips);
    std::shared_ptr<Engine::AudioClip> clip = ref.Shared();
    if (!clip) return;
    // The clip length is the lower bound, so steps do not overlap: a 0.375 second step with a 0.5
    // second clip waits 0.5.
    m_NextStepTime = std::max(GetStepTime(speed, m_Multiplier), clip->m_Length);
    if (Engine::AudioSource* audio = m_Audio.Get())
    {
        audio->SetVolume(owner->IsCrouching() || owner->IsHidden() ? m_CrouchingVolume : m_StandingVolume);
        audio->PlayOneShot(clip);
    }
}

} // namespace Game::Gameplay
