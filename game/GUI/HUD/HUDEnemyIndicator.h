#pragma once
// Arrows around the screen's centre towards enemies: one per living enemy inside an ellipsoid of 15 m
// across and 5 m up and down around the player's camera, more opaque the closer it is, and one for
// every enemy that has just hurt the player, wherever it is, in the hit colour for a second and then
// fading within two more to the proximity look. Arrows are pooled.
#include <any>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDGameplayLink.h"

namespace Engine::UI
{
class Image;
class TransformTween;
} // namespace Engine::UI
namespace Game::Gameplay
{
class Enemy;
}

namespace Game::GUI
{

/// One arrow.
class HUDEnemyIndicatorItem : public BaseBehaviour
{
public:
    Engine::Ref<Gameplay::Enemy> Target;
    /// Game time of the last hit; meaningful only while IsHit.
    float HitTime = 0;
    /// Whether the target has hit the player since the arrow took it.
    bool IsHit = false;
    Engine::Color DefaultColor = Engine::Color::White();

    void Initialize();
    /// Active exactly for a visibility above 0; the image takes the colour with the visibility as alpha.
    void SetVisibility(float visibility, Engine::Color color);
    /// SetVisibility, then the pulse.
    void Hit(Engine::Color color, float visibility);
    static void SetAlpha(Engine::UI::Image* image, float alpha);

    Engine::Color Color() const;
    Engine::UI::Image* Image() const { return m_Image.Get(); }

private:
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::TransformTween> m_TweenScale;
};

class HUDEnemyIndicator : public HUDControl, public HUDGameplayLink
{
public:
    static constexpr float MAX_VISIBILITY_DURATION = 1;
    static constexpr float HIT_INDICATION_DURATION = 3;
    static constexpr float TRANSITION_TIME = 2;
    static constexpr float HORIZONTAL_RANGE = 15;
    static constexpr float VERTICAL_RANGE = 5;
    static constexpr int PRE_CREATED = 5;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;

    HUDEnemyIndicatorItem* CreateIndicatorItem();
    HUDEnemyIndicatorItem* GetOrCreateIndicator();
    HUDEnemyIndicatorItem* GetActiveIndicator(const Gameplay::Enemy* enemy) const;
    void ReturnToCache(HUDEnemyIndicatorItem* arrow);
    /// 1 at the player, 0 on and outside the ellipsoid of the given half-axes.
    static float GetEllipticalDistance(Engine::Vector3 enemyPosition, Engine::Vector3 playerPosition,
                                       float horizontalRange, float verticalRange);
    static Engine::Vector3 To2D(Engine::Vector3 position) { return {position.x, 0, position.z}; }
    void UpdateIndicator(HUDEnemyIndicatorItem* arrow, Engine::Vector3 lookDirection,
                         Engine::Vector3 playerPosition, float visibility, Engine::Color color);

    void SetTemplate(HUDEnemyIndicatorItem* arrow) { m_Template.Set(arrow); }
    Engine::Color HitColor() const { return m_HitColor; }
    const std::vector<Engine::Ref<HUDEnemyIndicatorItem>>& ActiveIndicators() const
    {
        return m_ActiveIndicators;
    }
    const std::vector<Engine::Ref<HUDEnemyIndicatorItem>>& Cache() const { return m_Cache; }

private:
    void OnDamageReceived(Engine::Object*, const std::any& param);
    /// Gives the arrow the enemy and lists it as active.
    void Assign(HUDEnemyIndicatorItem* arrow, Gameplay::Enemy* enemy);

    Engine::Color m_HitColor = Engine::Color::Red();
    Engine::ObjectRef<HUDEnemyIndicatorItem> m_Template;
    std::vector<Engine::Ref<HUDEnemyIndicatorItem>> m_ActiveIndicators;
    std::vector<Engine::Ref<HUDEnemyIndicatorItem>> m_Cache;
    /// The active arrows by target, so that a frame over many enemies stays linear; an entry whose arrow
    /// no longer holds that enemy is stale.
    std::unordered_map<const Gameplay::Enemy*, Engine::Ref<HUDEnemyIndicatorItem>> m_ByEnemy;
    bool m_IsSubscribed = false;
};

} // namespace Game::GUI
