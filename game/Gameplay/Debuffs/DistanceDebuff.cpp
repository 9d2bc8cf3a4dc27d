/*
 * Implements the spreading wave as a routine that advances once a frame. OnActivate forgets the
 * earlier hits, shows and detaches the visible wave and starts the routine; each step widens the
 * radius, scales the wave to match and tests the director's enemies against it. Whether the wave
 * runs out or is cut short, EndWave hides it and attaches it again.
 */
#include "game/Gameplay/Debuffs/DistanceDebuff.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Enemy.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(DistanceDebuff, "Game.Gameplay.DistanceDebuff", Debuff);

void DistanceDebuff::Reflect(Engine::FieldVisitor& v)
{
    Debuff::Reflect(v);
    NJ_FIELD(v, m_MaxDistance);
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_ScaleObject);
}

void DistanceDebuff::OnInitialize() { m_Parent.Reset(GetSceneObject()->Parent()); }

void DistanceDebuff::OnActivate()
{
    m_EnemiesHit.clear();
    if (Engine::SceneObject* wave = m_ScaleObject.Get())
    {
        wave->SetActive(true);
        wave->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
        wave->GetTransform().SetLocalScale(Engine::Vector3::Zero());
        // Detached, so the visible wave stays where it started while the weapon moves on.
        wave->SetParent(nullptr, true);
    }
    // A wave left over from an earlier activation is stopped first, or two routines would share
    // one hit list and one visible wave.
    m_Routine.Stop();
    m_Routine = StartRoutine(WaveRoutine());
}

void DistanceDebuff::OnDeactivate()
{
    // A wave that ran out has already been through EndWave, so nothing is left to put back.
    if (!m_Routine.IsRunning()) return;
    m_Routine.Stop();
    EndWave();
}

void DistanceDebuff::EndWave()
{
    if (Engine::SceneObject* wave = m_ScaleObject.Get())
    {
        wave->SetActive(false);
        wave->SetParent(m_Parent.Get(), true);
        wave->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
        wave->GetTransform().SetLocalScale(Engine::Vector3::Zero());
    }
    m_Routine = {};
}

Engine::Routine DistanceDebuff::WaveRoutine()
{
    float radius = 0;
    while (true)
    {
        // The previous step's radius: the last step may overshoot by one frame's growth.
        if (radius >= m_MaxDistance)
        {
            EndWave();
            co_return;
        }
        // With a maximum of 5, a speed of 10 and frames of 0.2 s the radius goes 2, 4, 6: enemies
        // up to 6 away are hit, and the following frame ends the wave.
        radius += Engine::Time::DeltaTime() * m_Speed;
        if (Engine::SceneObject* wave = m_ScaleObject.Get())
            wave->GetTransform().SetLocalScale(Engine::Vector3(radius, radius, radius));

        Agent* owner = Owner();
        GameplayDirector* director = owner ? owner->GameplayDirector() : nullptr;
        if (director)
        {
            // A snapshot: a stun hook may change the list of enemies.
            std::vector<Engine::Ref<Agent>> enemies;
            for (Enemy* enemy : director->Enemies())
                enemies.emplace_back(enemy);
            const Engine::Vector3 center = Position();
            for (const Engine::Ref<Agent>& ref : enemies)
            {
                Agent* enemy = ref.Get();
                // Each reference is checked when its turn comes, since stunning one enemy may have
                // removed a later one.
                if (!enemy) continue;
                if (std::any_of(m_EnemiesHit.begin(), m_EnemiesHit.end(),
                                [enemy](const Engine::Ref<Agent>& hit) { return hit.Get() == enemy; }))
                    continue;
                if (Engine::Vector3::Distance(enemy->Position(), center) > radius) continue;
                if (m_Data.Type == EDebuffType::Stun) enemy->Dizzy(m_Data.Duration);
                // Listing the enemy keeps later, wider steps from stunning it again; the list is
                // emptied at the next activation.
                m_EnemiesHit.emplace_back(enemy);
            }
        }
        co_await Engine::NextFrame{};
    }
}

} // namespace Game::Gameplay
