/*
 * Runs an enemy's emote as a small set of timers around a held emote point. SetEmotePoint takes
 * the point, Activate starts the timers and sound from its data, OnUpdate counts down and keeps
 * the animation flag on, and Deactivate clears the flag and frees the point. Activate does nothing
 * unless a point is held, so the point must be set first.
 */
#include "game/Components/ComponentEmotes.h"

#include "engine/animation/AnimatorController.h"
#include "engine/core/TypeRegistry.h"
#include "game/AI/Emotes/EmotePoint.h"
#include "game/Agents/Enemy.h"
#include "game/Animations/AnimController.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentEmotes, "Game.Gameplay.ComponentEmotes", AgentComponent);

namespace
{
const Game::Settings::EnemyAgentSettings* EnemySettings(const Enemy* enemy)
{
    return enemy ? dynamic_cast<const Game::Settings::EnemyAgentSettings*>(enemy->Settings()) : nullptr;
}
} // namespace

void ComponentEmotes::OnInitialize(Agent* agent)
{
    AgentComponent::OnInitialize(agent);
    m_EnemyOwner.Reset(dynamic_cast<Enemy*>(agent));
    const Game::Settings::EnemyAgentSettings* settings = EnemySettings(m_EnemyOwner.Get());
    // A fresh enemy starts with a random pause and is not ready until it has run out. An owner
    // without enemy settings starts at zero.
    m_ReactivationTime = settings ? settings->EmoteReuseTime.GetRandomValue() : 0.0f;
}

bool ComponentEmotes::GetIsReady() const
{
    const Game::Settings::EnemyAgentSettings* settings = EnemySettings(m_EnemyOwner.Get());
    if (settings && settings->IgnoreEmotePoints) return false;
    return !m_EmotePoint.Get() && m_ReactivationTime <= 0;
}

bool ComponentEmotes::IsValid(const Gameplay::EmotePoint* point) const
{
    (void)point;
    return !m_EmotePoint.Get();
}

void ComponentEmotes::SetEmotePoint(Gameplay::EmotePoint* point)
{
    if (point)
    {
        m_EmotePoint.Reset(point);
        point->Register(Owner());
        return;
    }
    // The point is told before the reference is dropped, since afterwards it could no longer be
    // reached to be released.
    if (Gameplay::EmotePoint* held = m_EmotePoint.Get()) held->Unregister();
    m_EmotePoint.Reset(nullptr);
}

void ComponentEmotes::Activate()
{
    Gameplay::EmotePoint* point = m_EmotePoint.Get();
    if (!point) return;
    const Game::Settings::EmoteSettings* settings = point->Settings();
    // Zero stands for no animation: OnUpdate then sets no flag, while the timers and the sound
    // work as usual.
    m_AnimParamHash =
        settings && !settings->AnimParam.empty() ? Engine::AnimatorStringToHash(settings->AnimParam) : 0;
    m_Duration = point->Data().Duration.GetRandomValue();
    const Game::Settings::EnemyAgentSettings* enemySettings = EnemySettings(m_EnemyOwner.Get());
    // The pause includes the emote because both timers run together: a duration of 4 and a reuse
    // time of 10 give 14, of which 10 remain when the duration ends.
    m_ReactivationTime = m_Duration + (enemySettings ? enemySettings->EmoteReuseTime.GetRandomValue() : 0.0f);
    PlayEmoteSound(settings);
}

void ComponentEmotes::Deactivate()
{
    m_AnimParamHash = 0;
    SetEmotePoint(nullptr);
    m_Duration = 0;
}

void ComponentEmotes::ShowEmote(std::string_view emoteID)
{
    if (const auto* settings =
            Game::Settings::SettingsManager::GetSettings<Game::Settings::EmoteSettings>(emoteID))
        PlayEmoteSound(settings);
}

void ComponentEmotes::PlayEmoteSound(const Game::Settings::EmoteSettings* settings)
{
    Agent* owner = Owner();
    // A missing record, owner or speaker, or an owner with AudioEmotes off, means silence; the
    // emote itself is not affected.
    if (!settings || !owner || !owner->AudioEmotes()) return;
    ComponentSpeaker* speaker = owner->Speaker();
    if (!speaker) return;
    speaker->Speak(Game::ArrayExtensions::GetRandomElement(settings->Sounds.Clips).Shared(), true);
}

void ComponentEmotes::OnUpdate(float frameTime)
{
    AgentComponent::OnUpdate(frameTime);
    // The pause counts down before the point is tested, because it has to keep running after the
    // point is freed.
    if (m_ReactivationTime > 0) m_ReactivationTime -= frameTime;
    if (!m_EmotePoint.Get()) return;
    // Reaching zero does not end the emote here: the flag is still set each frame until Deactivate
    // is called.
    if (m_Duration > 0) m_Duration -= frameTime;
    if (m_AnimParamHash != 0)
        if (Agent* owner = Owner())
            if (AnimController* anim = owner->AnimController()) anim->SetBool(m_AnimParamHash, true);
}

} // namespace Game::Gameplay
