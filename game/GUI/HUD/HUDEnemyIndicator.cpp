/*
 * Keeps one pooled arrow per enemy that is near the camera or has lately hurt the player, and
 * turns and fades it every frame. A damage message marks an enemy's arrow as hit at once, and the
 * per-frame update then blends it back to the proximity look or returns it to the pool. Both paths
 * look up an existing arrow before they take one, so an enemy has a single arrow. The list of
 * active arrows, the pool and the map by enemy are changed together when an arrow is taken or
 * returned.
 */
#include "game/GUI/HUD/HUDEnemyIndicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDEnemyIndicatorItem, "Game.GUI.HUDEnemyIndicatorItem", BaseBehaviour);
NJ_REGISTER_TYPE(HUDEnemyIndicator, "Game.GUI.HUDEnemyIndicator", HUDControl);

// ---- an arrow ----

void HUDEnemyIndicatorItem::Initialize()
{
    m_Image.Reset(GetComponent<Engine::UI::Image>());
    m_TweenScale.Reset(GetComponent<Engine::UI::TransformTween>());
    if (Engine::UI::Image* image = m_Image.Get())
    {
        // Read before the alpha is zeroed, so the default keeps the colour the image was set up
        // with.
        DefaultColor = image->GetColor();
        SetAlpha(image, 0);
    }
}

Engine::Color HUDEnemyIndicatorItem::Color() const
{
    const Engine::UI::Image* image = m_Image.Get();
    return image ? image->GetColor() : DefaultColor;
}

void HUDEnemyIndicatorItem::SetVisibility(float visibility, Engine::Color color)
{
    GetSceneObject()->SetActive(visibility > 0);
    if (Engine::UI::Image* image = m_Image.Get())
    {
        // Colour first, then alpha: setting the colour replaces all four channels, so in the other
        // order the visibility would be lost. The alpha passed in with the colour has no effect on
        // the result.
        image->SetColor(color);
        SetAlpha(image, visibility);
    }
}

void HUDEnemyIndicatorItem::Hit(Engine::Color color, float visibility)
{
    SetVisibility(visibility, color);
    if (Engine::UI::TransformTween* tween = m_TweenScale.Get()) tween->Begin();
}

void HUDEnemyIndicatorItem::SetAlpha(Engine::UI::Image* image, float alpha)
{
    if (!image) return;
    Engine::Color c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

// ---- the indicator ----

void HUDEnemyIndicator::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_HitColor);
    NJ_FIELD(v, m_Template);
}

void HUDEnemyIndicator::OnInitialize()
{
    HUDControl::OnInitialize();
    // A repeated initialization finds arrows in one of the two lists and creates no second batch.
    // Without a template nothing is created here and the pool stays empty.
    if (m_Cache.empty() && m_ActiveIndicators.empty())
        for (int i = 0; i < PRE_CREATED; ++i)
            if (HUDEnemyIndicatorItem* arrow = CreateIndicatorItem())
            {
                arrow->GetSceneObject()->SetActive(false);
                m_Cache.emplace_back(arrow);
            }
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::Player::DamageReceived, this, &HUDEnemyIndicator::OnDamageReceived);
        m_IsSubscribed = true;
    }
}

void HUDEnemyIndicator::OnDeinitialize()
{
    if (m_IsSubscribed)
        Messages::Unsubscribe(MessageID::Player::DamageReceived, this, &HUDEnemyIndicator::OnDamageReceived);
    // Cleared so that a later OnInitialize subscribes again; the arrows themselves are kept for
    // it.
    m_IsSubscribed = false;
}

HUDEnemyIndicatorItem* HUDEnemyIndicator::CreateIndicatorItem()
{
    HUDEnemyIndicatorItem* source = m_Template.Get();
    if (!source) return nullptr;
    // The copy is placed under this control's own object, and the template itself is never handed
    // out as an arrow.
    Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), GetSceneObject());
    HUDEnemyIndicatorItem* arrow = copy ? copy->GetComponent<HUDEnemyIndicatorItem>() : nullptr;
    if (arrow) arrow->Initialize();
    return arrow;
}

HUDEnemyIndicatorItem* HUDEnemyIndicator::GetOrCreateIndicator()
{
    // A pooled reference may have lost its arrow, so entries are popped until a live one turns up.
    // Only an exhausted pool leads to a new copy, which can still be null, and callers check for
    // that.
    while (!m_Cache.empty())
    {
        HUDEnemyIndicatorItem* arrow = m_Cache.back().Get();
        m_Cache.pop_back();
        if (arrow) return arrow;
    }
    return CreateIndicatorItem();
}

HUDEnemyIndicatorItem* HUDEnemyIndicator::GetActiveIndicator(const Gameplay::Enemy* enemy) const
{
    if (!enemy) return nullptr;
    const auto it = m_ByEnemy.find(enemy);
    HUDEnemyIndicatorItem* arrow = it != m_ByEnemy.end() ? it->second.Get() : nullptr;
    // The map may hold a stale entry, so the arrow counts only if it still targets this very
    // enemy.
    return arrow && arrow->Target.Get() == enemy ? arrow : nullptr;
}

// Call it only for an enemy without an active arrow, as both callers make sure through
// GetActiveIndicator. Otherwise the map would move on to the new arrow while the old one stayed in
// the active list.
void HUDEnemyIndicator::Assign(HUDEnemyIndicatorItem* arrow, Gameplay::Enemy* enemy)
{
    arrow->Target.Reset(enemy);
    m_ActiveIndicators.emplace_back(arrow);
    m_ByEnemy[enemy] = Engine::Ref<HUDEnemyIndicatorItem>(arrow);
}

void HUDEnemyIndicator::ReturnToCache(HUDEnemyIndicatorItem* arrow)
{
    if (!arrow) return;
    // Must run before the target is reset, since the target is the key. The entry goes only if it
    // points to this arrow, so another arrow's entry for the same enemy survives.
    if (const auto it = m_ByEnemy.find(arrow->Target.Get());
        it != m_ByEnemy.end() && it->second.Get() == arrow)
        m_ByEnemy.erase(it);
    arrow->Target.Reset(nullptr);
    // The hit state is wiped so that the next enemy given this arrow does not start in the hit
    // colour.
    arrow->HitTime = 0;
    arrow->IsHit = false;
    arrow->GetSceneObject()->SetActive(false);
    m_Cache.emplace_back(arrow);
    m_ActiveIndicators.erase(std::remove_if(m_ActiveIndicators.begin(), m_ActiveIndicators.end(),
                                            [&](const Engine::Ref<HUDEnemyIndicatorItem>& r)
                                            { return r.Get() == arrow; }),
                             m_ActiveIndicators.end());
}

float HUDEnemyIndicator::GetEllipticalDistance(Engine::Vector3 enemyPosition, Engine::Vector3 playerPosition,
                                               float horizontalRange, float verticalRange)
{
    const Engine::Vector3 d = enemyPosition - playerPosition;
    // Sum of the squared offsets, each measured in half-axes, so 1 is the surface of the
    // ellipsoid. With ranges 15 and 5, an enemy 9 m away on the level gives 81 / 225 = 0.36, root
    // 0.6, result 0.4; 3 m higher as well gives 0.72 and about 0.15.
    const float q = (d.x * d.x + d.z * d.z) / (horizontalRange * horizontalRange) +
                    d.y * d.y / (verticalRange * verticalRange);
    if (q > 1) return 0;
    return Engine::Mathf::Clamp01(1 - std::sqrt(q));
}

void HUDEnemyIndicator::OnDamageReceived(Engine::Object*, const std::any& param)
{
    const Gameplay::DamageData* damage = Messages::ParamObject<Gameplay::DamageData>(param);
    auto* enemy = damage ? dynamic_cast<Gameplay::Enemy*>(damage->Attacker.Get()) : nullptr;
    // Damage whose attacker is not an enemy, or that has none, shows no arrow.
    if (!enemy) return;
    HUDEnemyIndicatorItem* arrow = GetActiveIndicator(enemy);
    if (!arrow)
    {
        arrow = GetOrCreateIndicator();
        if (!arrow) return;
        Assign(arrow, enemy);
    }
    // Every further hit restarts the full hit indication.
    arrow->HitTime = Engine::Time::TimeSinceLevelLoad();
    arrow->IsHit = true;
    arrow->Hit(m_HitColor, 1);
}

void HUDEnemyIndicator::OnUpdate()
{
    const Gameplay::GameplayDirector* director = DirectorOf(*this);
    const Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    if (!IsInitialized() || !player) return;
    const Engine::SceneObject* cameraObject = director->PlayerCameraObject();
    // Without a camera object the player's own position and facing are used.
    const Engine::Transform* camera = cameraObject ? &cameraObject->GetTransform() : &player->GetTransform();
    const Engine::Vector3 p = camera->Position();
    const Engine::Vector3 f = camera->Forward();
    const float now = Engine::Time::TimeSinceLevelLoad();

    // Runs backwards because both branches remove the current element, which shifts only those
    // already visited. A lost arrow is just dropped from the list, while one whose enemy is gone,
    // dead or despawned goes back to the pool.
    for (size_t i = m_ActiveIndicators.size(); i-- > 0;)
    {
        HUDEnemyIndicatorItem* arrow = m_ActiveIndicators[i].Get();
        const Gameplay::Enemy* target = arrow ? arrow->Target.Get() : nullptr;
        if (!arrow)
            m_ActiveIndicators.erase(m_ActiveIndicators.begin() + static_cast<std::ptrdiff_t>(i));
        else if (!target || !target->IsAlive() || !target->IsSpawned())
            ReturnToCache(arrow);
    }
    // An arrow whose target already reads null cannot find its map entry by key in ReturnToCache,
    // so leftovers are swept out here, before the lookups below.
    std::erase_if(m_ByEnemy,
                  [](const auto& entry)
                  {
                      const HUDEnemyIndicatorItem* arrow = entry.second.Get();
                      return !arrow || arrow->Target.Get() != entry.first;
                  });

    const std::vector<Gameplay::Enemy*>& enemies = director->Enemies();
    for (size_t i = enemies.size(); i-- > 0;)
    {
        Gameplay::Enemy* enemy = i < enemies.size() ? enemies[i] : nullptr;
        if (!Engine::IsAlive(enemy) || !enemy->IsAlive()) continue;
        const float c = GetEllipticalDistance(enemy->TargetPosition(), p, HORIZONTAL_RANGE, VERTICAL_RANGE);
        HUDEnemyIndicatorItem* arrow = GetActiveIndicator(enemy);
        if (!arrow)
        {
            // Proximity alone creates arrows here, so an enemy out of range costs nothing until it
            // hurts the player.
            if (c <= 0) continue;
            arrow = GetOrCreateIndicator();
            if (!arrow) continue;
            Assign(arrow, enemy);
        }
        // An arrow that was never hit has the proximity look, whatever the level time.
        const bool recentHit = arrow->IsHit && arrow->HitTime + HIT_INDICATION_DURATION > now;
        // A recent hit keeps the arrow even at distance 0, which lets an enemy far outside the
        // ellipsoid stay marked until its fade has ended.
        if (!recentHit && c <= 0)
        {
            ReturnToCache(arrow);
            continue;
        }
        Engine::Color color = arrow->DefaultColor;
        float visibility = c;
        if (recentHit)
        {
            const float t = now - arrow->HitTime;
            if (t < MAX_VISIBILITY_DURATION)
            {
                color = m_HitColor;
                visibility = 1;
            }
            else
            {
                // k runs from 0 to 1 over the transition, after the first second at full strength.
                // Two seconds after the hit k is 0.5, so with a proximity of 0.4 the visibility is
                // 1 - 0.6 * 0.5 = 0.7. At three seconds it meets the proximity value, so the
                // change of look has no jump.
                const float k = Engine::Mathf::Clamp01((t - MAX_VISIBILITY_DURATION) / TRANSITION_TIME);
                const Engine::Color d = arrow->DefaultColor;
                color = {m_HitColor.r + (d.r - m_HitColor.r) * k, m_HitColor.g + (d.g - m_HitColor.g) * k,
                         m_HitColor.b + (d.b - m_HitColor.b) * k, m_HitColor.a + (d.a - m_HitColor.a) * k};
                visibility = 1 + (c - 1) * k;
            }
            if (Engine::UI::Image* image = arrow->Image()) image->SetColor(color);
        }
        UpdateIndicator(arrow, f, p, visibility, color);
    }
}

void HUDEnemyIndicator::UpdateIndicator(HUDEnemyIndicatorItem* arrow, Engine::Vector3 lookDirection,
                                        Engine::Vector3 playerPosition, float visibility, Engine::Color color)
{
    const Gameplay::Enemy* target = arrow ? arrow->Target.Get() : nullptr;
    if (!target) return;
    // Height is dropped from both vectors, so looking up or down, or an enemy on another floor,
    // does not turn the arrow. The signed angle about the up axis becomes a roll in the screen
    // plane with the opposite sign; an enemy straight ahead gives 0.
    const float a = Engine::Vector3::SignedAngle(
        To2D(lookDirection), To2D(target->GetTransform().Position() - playerPosition), Engine::Vector3::Up());
    arrow->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, 0, -a));
    arrow->SetVisibility(visibility, color);
}

} // namespace Game::GUI
