#pragma once
// An enemy's weapon component: one weapon named by the enemy's settings, hung on the model's holder
// that lists it (or the fallback holder), armed at every spawn, aimed at the AI's target agent or along
// the model's forward, with the left hand placed on the weapon. Each spawn and respawn draws the range
// the AI attacks from anew: 70 to 90 per cent of a ranged weapon's reach (a melee weapon leaves it).
#include "game/Components/ComponentWeapons.h"

namespace Game::Gameplay
{

class AnimatorEventsProvider;
class IAIEntity;

class ComponentWeaponsEnemy : public ComponentWeapons
{
public:
    static constexpr float MIN_RANGE_FACTOR = 0.7f;
    static constexpr float MAX_RANGE_FACTOR = 0.9f;

    void Reflect(Engine::FieldVisitor& v) override;

    // ---- IAttackDirector ----
    Engine::Vector3 GetAttackPosition() override;
    Engine::Vector3 GetAttackDirection() override;

    void OnHandIKCallback(int layerIndex);

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawned(Agent* agent) override;
    void OnRespawned(Agent* agent) override;
    int GetTargetLayerMask() override;

private:
    void DrawWeaponRange();
    void ApplyHologram(Weapon* weapon);

    bool m_UseOwnerAttackDir = false;
    Engine::Ref<IAIEntity> m_AIEntity;
    Engine::Ref<AnimatorEventsProvider> m_AnimatorEventsProvider;
};

} // namespace Game::Gameplay
