/*
 * Shows nearby pickups and enemies as pointers on a compass bar while the player's scanner gadget
 * runs. Gadget messages set a target scale, and OnUpdate grows or shrinks the bar towards it and
 * switches the object off at zero. At intervals a scan decides which targets get a pointer, and
 * every frame in between places the pointers in use. Pointers move between m_UsedItems and
 * m_CachedItems, while m_ByTarget finds the one for a given target quickly.
 */
#include "game/GUI/HUD/HUDCompass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(CompassItem, "Game.GUI.CompassItem", BaseBehaviour);
NJ_REGISTER_TYPE(HUDCompass, "Game.GUI.HUDCompass", HUDControl);

namespace
{
/// Pointers made in advance per kind.
constexpr struct
{
    ECompassType Type;
    int Amount;
} PRE_CACHED[] = {{ECompassType::Enemy, 3}, {ECompassType::Loot, 6}, {ECompassType::InventoryItem, 6}};

// A target at the player's own position counts as straight ahead.
float AngleBetween(Engine::Vector3 from, Engine::Vector3 to)
{
    // The limit applies to the squared length, so it catches vectors shorter than a millionth of a
    // unit, which have no usable direction.
    return to.SqrMagnitude() < 1e-12f || from.SqrMagnitude() < 1e-12f ? 0.0f
                                                                      : Engine::Vector3::Angle(from, to);
}
float SignedAngleBetween(Engine::Vector3 from, Engine::Vector3 to, Engine::Vector3 axis)
{
    return to.SqrMagnitude() < 1e-12f || from.SqrMagnitude() < 1e-12f
               ? 0.0f
               : Engine::Vector3::SignedAngle(from, to, axis);
}
} // namespace

// ---- a pointer ----

void CompassItem::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Type);
}

// Looks up the components on this object itself, so each clone needs its own call; MakePointer
// makes it.
void CompassItem::Initialize()
{
    m_Image.Reset(GetComponent<Engine::UI::Image>());
    m_Rect.Reset(GetComponent<Engine::UI::RectTransform>());
}

// Names the pointer after its target's scene object, with a fixed text when it has no target or
// the target has no transform.
std::string CompassItem::ToString() const
{
    const ICompassTarget* target = m_Target.Get();
    const Engine::Transform* transform = target ? target->Transform() : nullptr;
    const Engine::SceneObject* object = transform ? transform->GetSceneObject() : nullptr;
    return object ? object->Name() : std::string("CompassItem");
}

// ---- the compass ----

void HUDCompass::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_GadgetID);
    NJ_FIELD(v, m_MaxDistance);
}

void HUDCompass::OnInitialize()
{
    HUDControl::OnInitialize();
    m_UsedItems.reserve(16);
    m_CachedItems.reserve(16);
    // Templates are collected once. Clones are placed below this same object, so a later search
    // would take them for templates too.
    if (m_Templates.empty())
    {
        m_Templates.reserve(4);
        for (CompassItem* item : GetSceneObject()->GetComponentsInChildren<CompassItem>(true))
        {
            item->Initialize();
            m_Templates.emplace_back(item);
        }
        // Comes after the collecting, because MakePointer copies from m_Templates.
        for (const auto& pre : PRE_CACHED)
            PreCacheItems(pre.Type, pre.Amount);
    }
    // The bar's width turns angles into positions in PlacePointers.
    if (const Engine::UI::RectTransform* rect = GetComponent<Engine::UI::RectTransform>())
        m_PointerScale = rect->GetRect().width;
    Subscribe(true);
}

void HUDCompass::OnDeinitialize() { Subscribe(false); }

void HUDCompass::Subscribe(bool on)
{
    // Asking for the state already in force does nothing, so repeated calls neither double nor
    // miss a subscription.
    if (on == m_IsSubscribed) return;
    m_IsSubscribed = on;
    using P = MessageID::Player;
    if (on)
    {
        Messages::Subscribe(P::Spawned, this, &HUDCompass::OnPlayerSpawned);
        Messages::Subscribe(P::GadgetActivated, this, &HUDCompass::OnGadgetActivated);
        Messages::Subscribe(P::GadgetDeactivated, this, &HUDCompass::OnGadgetDeactivated);
        return;
    }
    Messages::Unsubscribe(P::Spawned, this, &HUDCompass::OnPlayerSpawned);
    Messages::Unsubscribe(P::GadgetActivated, this, &HUDCompass::OnGadgetActivated);
    Messages::Unsubscribe(P::GadgetDeactivated, this, &HUDCompass::OnGadgetDeactivated);
}

void HUDCompass::OnPlayerSpawned(Engine::Object*, const std::any& param)
{
    // Also takes over a null from a message without a player; scans, placing and the scanner check
    // then stop until the next spawn.
    m_Player.Reset(Messages::ParamObject<Gameplay::Player>(param));
}

// True for a gadget that belongs to the remembered player and whose settings carry the configured
// identifier. Other gadgets send the same messages, so both handlers ask this first.
bool HUDCompass::IsScanner(Engine::Object* sender) const
{
    const auto* gadget = dynamic_cast<Gameplay::GadgetBase*>(sender);
    const Gameplay::Player* player = m_Player.Get();
    if (!gadget || !player || gadget->Owner() != player) return false;
    const Settings::GadgetSettings* settings = gadget->Settings();
    return settings && settings->GetFullID() == m_GadgetID;
}

void HUDCompass::OnGadgetActivated(Engine::Object* sender, const std::any&)
{
    if (!IsScanner(sender)) return;
    auto* gadget = dynamic_cast<Gameplay::GadgetBase*>(sender);
    m_Gadget.Reset(gadget);
    // The gadget's radius replaces the reflected distance. Settings are known to be there, since
    // IsScanner refuses a gadget without them.
    m_MaxDistance = gadget->Settings()->m_Radius;
    SetContext({});
    OnShow();
}

void HUDCompass::OnGadgetDeactivated(Engine::Object* sender, const std::any&)
{
    if (!IsScanner(sender)) return;
    m_Gadget.Reset(nullptr);
    SetContext({});
    OnHide();
}

// Also reached when the HUD as a whole is shown, so it checks that the scanner is running before
// it opens the bar.
void HUDCompass::OnShow()
{
    if (!IsRunning())
    {
        SetContext({});
        OnHide();
        return;
    }
    SetActive(true);
    m_TargetScale = 1;
}

// Sets just the goal; OnUpdate shrinks the bar over the following frames and then switches the
// object off.
void HUDCompass::OnHide() { m_TargetScale = 0; }

// Copies the first template of the kind. Null when the kind has no template or the copy lacks the
// component. Whether the copy is switched on is left to the caller.
CompassItem* HUDCompass::MakePointer(ECompassType type)
{
    for (const Engine::Ref<CompassItem>& t : m_Templates)
        if (CompassItem* source = t.Get(); source && source->Type() == type)
        {
            Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), GetSceneObject());
            CompassItem* pointer = copy ? copy->GetComponent<CompassItem>() : nullptr;
            if (pointer) pointer->Initialize();
            return pointer;
        }
    return nullptr;
}

// Searches from the back, so the pointer cached last is reused first. The amounts made in advance
// are no upper limit: when none of the kind is left, a new one is cloned.
CompassItem* HUDCompass::GetOrCreateCompactItem(ECompassType type)
{
    for (size_t i = m_CachedItems.size(); i-- > 0;)
        if (CompassItem* pointer = m_CachedItems[i].Get(); pointer && pointer->Type() == type)
        {
            m_CachedItems.erase(m_CachedItems.begin() + static_cast<std::ptrdiff_t>(i));
            return pointer;
        }
    return MakePointer(type);
}

// Accepts null, which the scan passes for a target that is out of range and had no pointer.
void HUDCompass::ReturnToCache(CompassItem* pointer)
{
    if (!pointer) return;
    // Must run before the target is cleared, since the target is the key. The second check
    // protects the entry if the target has meanwhile been given another pointer.
    if (const auto it = m_ByTarget.find(pointer->Target());
        it != m_ByTarget.end() && it->second.Get() == pointer)
        m_ByTarget.erase(it);
    pointer->SetTarget(nullptr);
    pointer->GetSceneObject()->SetActive(false);
    m_UsedItems.erase(std::remove_if(m_UsedItems.begin(), m_UsedItems.end(),
                                     [&](const Engine::Ref<CompassItem>& r) { return r.Get() == pointer; }),
                      m_UsedItems.end());
    m_CachedItems.emplace_back(pointer);
}

CompassItem* HUDCompass::GetActiveCompassItem(const ICompassTarget* target) const
{
    if (!target) return nullptr;
    const auto it = m_ByTarget.find(target);
    CompassItem* pointer = it != m_ByTarget.end() ? it->second.Get() : nullptr;
    // The map may still hold the address of a target that has gone, so the pointer has to name the
    // same target as well.
    return pointer && pointer->Target() == target ? pointer : nullptr;
}

CompassItem* HUDCompass::GetCachedItem(ECompassType type) const
{
    for (const Engine::Ref<CompassItem>& r : m_CachedItems)
        if (CompassItem* pointer = r.Get(); pointer && pointer->Type() == type) return pointer;
    return nullptr;
}

void HUDCompass::PreCacheItems(ECompassType type, int amount)
{
    for (int i = 0; i < amount; ++i)
        if (CompassItem* pointer = MakePointer(type))
        {
            pointer->GetSceneObject()->SetActive(false);
            m_CachedItems.emplace_back(pointer);
        }
}

// Decides for one target whether it has a pointer. Being active, within m_MaxDistance and within
// SCAN_ANGLE of the view direction are all required. With a distance of 30, a target at 30 stays
// and one at 31 loses its pointer.
void HUDCompass::ProcessCompassTraget(ICompassTarget* target)
{
    const Gameplay::Player* player = m_Player.Get();
    if (!target || !player) return;
    CompassItem* pointer = GetActiveCompassItem(target);
    const Engine::Transform* where = target->Transform();
    bool keep = target->IsActive() && where;
    if (keep)
    {
        const Engine::Transform& self = player->GetTransform();
        const Engine::Vector3 d = where->Position() - self.Position();
        keep = d.Magnitude() <= m_MaxDistance && AngleBetween(self.Forward(), d) <= SCAN_ANGLE;
    }
    if (!keep)
    {
        ReturnToCache(pointer);
        return;
    }
    if (!pointer)
    {
        pointer = GetOrCreateCompactItem(target->ItemType());
        if (!pointer) return;
        pointer->SetTarget(target);
        m_UsedItems.emplace_back(pointer);
        // Target, used list and map are set together here and undone together in ReturnToCache; a
        // change to one place needs the same change in the other.
        m_ByTarget[target] = Engine::Ref<CompassItem>(pointer);
    }
    pointer->GetSceneObject()->SetActive(true);
}

void HUDCompass::OnUpdate()
{
    const Gameplay::Player* player = m_Player.Get();
    if (!player) return;
    const float dt = Engine::Time::DeltaTime();
    Engine::Transform& transform = GetTransform();
    // If a frame's step is 0.25, closing runs 0.75, 0.5, 0.25, 0.
    const float scale = Engine::Mathf::Clamp01(
        Engine::Mathf::MoveTowards(transform.LocalScale().x, m_TargetScale, SCALE_SPEED * dt));
    transform.SetLocalScale({scale, 1, 1});
    // The exact comparison works because MoveTowards stops on its goal and does not pass it.
    // Scanning and placing are skipped once the bar is closed.
    if (scale == 0)
    {
        SetActive(false);
        return;
    }
    m_ScanTimer -= dt;
    if (m_ScanTimer <= 0)
    {
        if (const Gameplay::GameplayDirector* director = DirectorOf(*this))
        {
            // Copies: a scan may not change what it walks.
            const std::vector<Gameplay::Pickup*> pickups = director->Pickups();
            for (Gameplay::Pickup* pickup : pickups)
                if (Engine::IsAlive(pickup)) ProcessCompassTraget(pickup);
            const std::vector<Gameplay::Enemy*> enemies = director->Enemies();
            for (Gameplay::Enemy* enemy : enemies)
                if (Engine::IsAlive(enemy)) ProcessCompassTraget(enemy);
        }
        // Restarted even without a director, so a missing one is looked for again at the next
        // interval and not in every frame.
        m_ScanTimer = SCAN_INTERVAL;
        // Drops entries whose pointer died or no longer names that target, for instance when the
        // target was destroyed and ReturnToCache could not find its key.
        std::erase_if(m_ByTarget,
                      [](const auto& entry)
                      {
                          const CompassItem* pointer = entry.second.Get();
                          return !pointer || pointer->Target() != entry.first;
                      });
    }
    // Runs in every frame, so the pointers follow the player's turning smoothly between scans.
    PlacePointers();
}

void HUDCompass::PlacePointers()
{
    const Gameplay::Player* player = m_Player.Get();
    if (!player) return;
    const Engine::Transform& self = player->GetTransform();
    const Engine::Vector3 up = self.Up();
    // Flattened to the ground plane, as the direction to the target is below, so that looking up
    // or down does not shift the pointers.
    const Engine::Vector3 forward = Engine::Vector3::ProjectOnPlane(self.Forward(), Engine::Vector3::Up());
    // Walked backwards because ReturnToCache erases from this list; the indices still to come stay
    // valid.
    for (size_t i = m_UsedItems.size(); i-- > 0;)
    {
        CompassItem* pointer = m_UsedItems[i].Get();
        const ICompassTarget* target = pointer ? pointer->Target() : nullptr;
        const Engine::Transform* where = target ? target->Transform() : nullptr;
        if (!pointer) continue;
        if (!where)
        {
            // Its target went between two scans.
            ReturnToCache(pointer);
            continue;
        }
        const Engine::Vector3 d = where->Position() - self.Position();
        const float a =
            SignedAngleBetween(forward, Engine::Vector3::ProjectOnPlane(d, Engine::Vector3::Up()), up);
        Engine::Transform& t = pointer->GetTransform();
        Engine::Vector3 local = t.LocalPosition();
        // On a bar 360 wide, 45 degrees gives 45 / 180 * 360 = 90 units from the middle. Beyond
        // MAX_ANGLE the pointer stops at the edge. The other two coordinates keep the template's
        // values.
        local.x = std::clamp(a, -MAX_ANGLE, MAX_ANGLE) / 180 * m_PointerScale;
        t.SetLocalPosition(local);
        // Nearer targets look larger: with a range of 20, a target at 5 gets 1 - 0.25 = 0.75, and
        // one at 20 gets MIN_SCALE. A range of 0 counts as fully distant, which avoids dividing by
        // zero.
        const float s = std::max(
            MIN_SCALE, 1 - Engine::Mathf::Clamp01(m_MaxDistance > 0 ? d.Magnitude() / m_MaxDistance : 1));
        t.SetLocalScale({s, s, s});
        if (Engine::UI::Image* image = pointer->Image())
        {
            // Beyond 90 degrees the alpha goes below 0, which shows nothing.
            Engine::Color c = image->GetColor();
            // Uses the angle before clamping, so a pointer held at the edge goes on fading. At
            // half of MAX_ANGLE to either side the alpha is 0.5.
            c.a = 1 - std::fabs(a) / MAX_ANGLE;
            image->SetColor(c);
        }
    }
}

} // namespace Game::GUI
