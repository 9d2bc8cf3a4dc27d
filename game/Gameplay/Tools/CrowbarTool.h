#pragma once
// The crowbar. At its timing point it breaks the breakable object within 1.5 m in front of the camera
// and, when the player is in position for a sneak attack, knocks out the enemy in front (dizzy for
// 20 s, longer with the StunDuration attribute) or kills one set to die on sneak attacks. An enemy that
// resists stuns is left untouched.
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/physics/Physics.h"
#include "game/Gameplay/Objects/ImpactData.h"
#include "game/Gameplay/Tools/Tool.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Gameplay
{

class EffectManager;
class GameplayEffect;

class CrowbarTool : public Tool
{
public:
    /// Breaking reach in metres.
    static constexpr float RANGE = 1.5f;
    static constexpr float RAY_RADIUS = 0.05f;
    /// Seconds of dizziness before the StunDuration attribute.
    static constexpr float STUN_SECONDS = 20;
    static constexpr float BREAK_FORCE = 200;

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void OnInitialize() override;
    void OnTimingdone() override;

private:
    /// The nearest hit of a thin cast along the camera's forward; an empty hit when there is none.
    Engine::RaycastHit GetRaycastHit(float range, int layerMask) const;
    void TryBreak();
    void TryStun();

    Engine::AssetRef<Engine::SceneTemplate> m_StunHitEffect;
    Engine::AssetRef<Engine::AudioClip> m_SneakAttackSound;
    std::vector<ImpactData> m_ImpactData;
    Engine::Ref<EffectManager> m_EffectManager;
    Engine::Ref<GameplayEffect> m_StunHitTemplate;
};

} // namespace Game::Gameplay
