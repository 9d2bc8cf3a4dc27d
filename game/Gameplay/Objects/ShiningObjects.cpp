/*
 * Sets an animator flag from where the player is facing, and switches objects on or off by
 * difficulty. Initialize has to run before a glint is possible, since it supplies the director,
 * through which the player and camera are found, and the animator. While enabled, each frame
 * clears the flag, then tests the view angle and the cooldown, and sets the flag again only if
 * both pass. The difficulty item does nothing until SetDifficulty is called.
 */
#include "game/Gameplay/Objects/ShiningObjects.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Settings/GameSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AnimatedShiningObject, "Game.Gameplay.AnimatedShiningObject", BaseBehaviour);
NJ_REGISTER_TYPE(DifficultyControlledItem, "Game.Gameplay.DifficultyControlledItem", BaseBehaviour);

void AnimatedShiningObject::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Cooldown);
    NJ_FIELD(v, m_IsEnabledDefault);
}

void AnimatedShiningObject::Initialize(GameplayDirector* director)
{
    m_Director.Reset(director);
    m_Animator.Reset(GetComponentInChildren<Engine::Animator>(true));
    // Needs the animator found just above, because starting disabled also clears its flag.
    SetIsEnabled(m_IsEnabledDefault);
    m_IsInitialized = true;
}

void AnimatedShiningObject::SetIsEnabled(bool value)
{
    m_IsEnabled = value;
    if (Engine::Animator* animator = m_Animator.Get(); !value && animator && animator->IsActiveAndEnabled())
        animator->SetBool(ON_PARAM, false);
}

bool AnimatedShiningObject::IsPlayerLooking() const
{
    const GameplayDirector* director = m_Director.Get();
    const Player* player = director ? director->GetPlayer() : nullptr;
    if (!player) return false;
    const Engine::Vector3 forward = player->Forward();
    const Engine::Vector3 toObject = Position() - player->Position();
    float angle = 0;
    // With no direction to measure, for example when the player stands exactly on the object, the
    // angle stays 0 and counts as looking.
    if (forward.SqrMagnitude() > 0 && toObject.SqrMagnitude() > 0)
    {
        // Rounding can push the product slightly past 1, where acos would return NaN.
        const float cosine =
            std::clamp(Engine::Vector3::Dot(forward.Normalized(), toObject.Normalized()), -1.0f, 1.0f);
        angle = std::acos(cosine) * 180.0f / 3.14159265358979f;
    }
    const PlayerCamera* camera = director->GetPlayerCamera();
    const float fov = camera ? camera->FOV() : 60.0f;
    return angle < fov * 0.5f;
}

void AnimatedShiningObject::OnFrame(float)
{
    if (!m_IsEnabled) return;
    Engine::Animator* animator = m_Animator.Get();
    if (animator) animator->SetBool(ON_PARAM, false);
    if (!IsPlayerLooking()) return;
    const float now = Engine::Time::TimeSinceLevelLoad();
    // The time moves on only when a glint happens: after one at 10 s with a cooldown of 4, the
    // next look that counts is at 14 s or later.
    if (now < m_NextActivationTime) return;
    if (animator) animator->SetBool(ON_PARAM, true);
    m_NextActivationTime = now + m_Cooldown;
}

void DifficultyControlledItem::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_MinDifficulty);
    NJ_FIELD(v, m_MaxDifficulty);
}

void DifficultyControlledItem::SetDifficulty(const Settings::DifficultySettings& difficulty)
{
    const int type = static_cast<int>(difficulty.Type);
    // Relies on the enum values rising with difficulty; a range whose minimum exceeds its maximum
    // keeps the object inactive.
    SetActive(type >= static_cast<int>(m_MinDifficulty) && type <= static_cast<int>(m_MaxDifficulty));
}

} // namespace Game::Gameplay
