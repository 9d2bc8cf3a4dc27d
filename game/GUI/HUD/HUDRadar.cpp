/*
 * Turns show and hide messages into pooled on-screen markers and moves the active ones on each
 * update. A show request refreshes the marker already active for that item and kind, or takes one
 * from the pool, cloning a template when none is free. Hiding asks the marker to deactivate, and
 * the callback given to it at creation moves it from the active list back to the pool. Placement
 * projects the owner's position through the camera, then pushes markers that must stay visible
 * onto the border. That border depends on the centre and corner radius measured at initialisation,
 * so measuring has to come before the first placement.
 */
#include "game/GUI/HUD/HUDRadar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/Agents/Agent.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDRadarItem.h"
#include "game/Gameplay/Gadgets/GadgetScan.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDRadar, "Game.GUI.HUDRadar", HUDControl);

void HUDRadar::PreCacheData::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Template);
    NJ_FIELD(v, Amount);
}

void HUDRadar::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_CacheData);
    NJ_FIELD(v, m_ScreenOffset);
}

float HUDRadar::Width() const
{
    const float w = static_cast<float>(Engine::UI::Display::Width());
    return w - m_ScreenOffset.x * w;
}

float HUDRadar::Height() const
{
    // Both offsets are fractions of the width.
    const float w = static_cast<float>(Engine::UI::Display::Width());
    // With a 1920x1080 display and an offset of (0.1, 0.1), the usable area is 1728 by 888,
    // because 192 is taken from both sides.
    return static_cast<float>(Engine::UI::Display::Height()) - m_ScreenOffset.y * w;
}

void HUDRadar::SetCamera(Engine::UI::Camera* camera) { m_Camera.Reset(camera); }

void HUDRadar::MeasureScreen()
{
    // Width() and Height() read the display on each call, while these two values stay as measured
    // here. After a change of offset or display size this must run again, or the border and the
    // centre no longer agree.
    m_CornerRadius = Height() / 1.2f;
    m_ScreenCenter = {Width() * 0.5f, Height() * 0.5f, 0};
}

void HUDRadar::OnInitialize()
{
    HUDControl::OnInitialize();
    m_ActiveItems.reserve(32);
    m_RadarItemsCache.reserve(32);
    // Set up again by a later initialisation, the radar still hears each message once and keeps its pool.
    OnDeinitialize();
    // Templates are cloned only when both lists are empty, so a second initialisation does not add
    // another set of markers to the pool.
    const bool first = m_ActiveItems.empty() && m_RadarItemsCache.empty();
    MeasureScreen();
    Engine::UI::Canvas* canvas = Frontend() ? Frontend()->Canvas() : nullptr;
    m_ScaleFactor = canvas ? canvas->ScaleFactor() : 1.0f;
    // A camera given earlier through SetCamera is kept; the main camera is only the fallback.
    if (!m_Camera) m_Camera.Reset(Engine::UI::Camera::Main());
    if (first) InitializeRadar();
    Messages::Subscribe(MessageID::HUD::RadarShowItem, this, &HUDRadar::OnRadarShowItem);
    Messages::Subscribe(MessageID::HUD::RadarHideItem, this, &HUDRadar::OnRadarHideItem);
    Messages::Subscribe(MessageID::Scan::Contact, this, &HUDRadar::OnRadarContact);
    Messages::Subscribe(MessageID::Scan::Disabled, this, &HUDRadar::OnAbilityScanDisabled);
}

void HUDRadar::OnDeinitialize()
{
    Messages::Unsubscribe(MessageID::HUD::RadarShowItem, this, &HUDRadar::OnRadarShowItem);
    Messages::Unsubscribe(MessageID::HUD::RadarHideItem, this, &HUDRadar::OnRadarHideItem);
    Messages::Unsubscribe(MessageID::Scan::Contact, this, &HUDRadar::OnRadarContact);
    Messages::Unsubscribe(MessageID::Scan::Disabled, this, &HUDRadar::OnAbilityScanDisabled);
}

ERadarItemType HUDRadar::TypeOf(const std::any& param)
{
    // The pointer form of any_cast yields null on a type mismatch instead of throwing, so a sender
    // may pass the enum or a plain int, and anything else becomes Unknown.
    if (const auto* t = std::any_cast<ERadarItemType>(&param)) return *t;
    if (const auto* i = std::any_cast<int>(&param)) return static_cast<ERadarItemType>(*i);
    return ERadarItemType::Unknown;
}

// ---- messages ----

void HUDRadar::OnRadarShowItem(Engine::Object* sender, const std::any& param)
{
    if (!sender) return;
    // A sender that does not implement IRadarItem casts to null, which ShowRadarItem ignores.
    ShowRadarItem(dynamic_cast<IRadarItem*>(sender), TypeOf(param));
}

void HUDRadar::OnRadarHideItem(Engine::Object* sender, const std::any& param)
{
    HideRadarItem(dynamic_cast<IRadarItem*>(sender), TypeOf(param), false);
}

void HUDRadar::OnRadarContact(Engine::Object*, const std::any& param)
{
    // The agent found travels in the parameter here, unlike the show and hide messages, where the
    // sender is the item.
    ShowRadarItem(Messages::ParamObject<Gameplay::Agent>(param), ERadarItemType::Enemy);
}

void HUDRadar::OnAbilityScanDisabled(Engine::Object* sender, const std::any& param)
{
    const auto* scan = dynamic_cast<const Gameplay::GadgetScan*>(sender);
    if (!scan) return;
    const bool paralysed = Messages::ParamValue<bool>(param, false);
    // The gadget may start another scan meanwhile: the routine walks the targets of this one.
    std::vector<Engine::Ref<Gameplay::Agent>> targets = scan->Targets();
    // The staggered version needs an active radar to run its routine. Otherwise the loop below
    // hides the markers in one go, forced only in the paralysed case.
    if (IsActiveAndEnabled() && !paralysed)
    {
        StartRoutine(AbilityScanDisabledRoutine(std::move(targets)));
        return;
    }
    for (const Engine::Ref<Gameplay::Agent>& target : targets)
        if (Gameplay::Agent* agent = target.Get()) HideRadarItem(agent, ERadarItemType::Enemy, paralysed);
}

Engine::Routine HUDRadar::AbilityScanDisabledRoutine(std::vector<Engine::Ref<Gameplay::Agent>> targets)
{
    for (const Engine::Ref<Gameplay::Agent>& target : targets)
    {
        // The references are weak and read again after each wait, so an agent destroyed meanwhile
        // is skipped, though its wait still passes. With four targets the last marker is told to
        // go roughly 0.3 to 1.5 seconds after the first.
        if (Gameplay::Agent* agent = target.Get()) HideRadarItem(agent, ERadarItemType::Enemy, false);
        co_await Engine::WaitSeconds{Engine::Random::Range(0.1f, 0.5f)};
    }
}

// ---- markers ----

void HUDRadar::ShowRadarItem(IRadarItem* item, ERadarItemType type)
{
    if (!item || !item->CanDisplay(type)) return;
    // A marker stays in the active list until it is returned to the pool, so one that is still on
    // its way out is found here and refreshed rather than doubled. The sound below is therefore
    // played only for a newly taken marker.
    if (HUDRadarItem* shown = GetRadarItem(type, item, m_ActiveItems, false))
    {
        shown->Refresh();
        return;
    }
    HUDRadarItem* marker = GetOrCreateRadarItem(item, type);
    if (!marker) return;
    if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(marker->Sound().Shared());
    marker->Activate();
    // Appending keeps the newest marker last, which the backward searches rely on to find it
    // first.
    m_ActiveItems.emplace_back(marker);
}

void HUDRadar::HideRadarItem(IRadarItem* item, ERadarItemType type, bool force)
{
    // Without this check a null item would match any active marker of the kind whose owner is
    // null.
    if (!item) return;
    // A deactivation may return the marker to the pool at once: walk a copy.
    const std::vector<Engine::Ref<HUDRadarItem>> shown = m_ActiveItems;
    for (size_t i = shown.size(); i-- > 0;)
        if (HUDRadarItem* marker = shown[i].Get(); marker && marker->Type() == type && marker->ItemOwner() == item)
            marker->Deactivate(force);
}

HUDRadarItem* HUDRadar::GetRadarItem(ERadarItemType type, const IRadarItem* owner,
                                     std::vector<Engine::Ref<HUDRadarItem>>& list, bool remove)
{
    for (size_t i = list.size(); i-- > 0;)
    {
        HUDRadarItem* marker = list[i].Get();
        // A null owner matches any marker of the kind, which is how the pool is searched; entries
        // whose marker is destroyed are passed over.
        if (!marker || marker->Type() != type || (owner && marker->ItemOwner() != owner)) continue;
        if (remove) list.erase(list.begin() + static_cast<long>(i));
        return marker;
    }
    return nullptr;
}

HUDRadarItem* HUDRadar::GetRadarItem(ERadarItemType type, const IRadarItem* owner)
{
    return GetRadarItem(type, owner, m_ActiveItems, false);
}

HUDRadarItem* HUDRadar::GetTemplate(ERadarItemType type) const
{
    for (const PreCacheData& data : m_CacheData)
        if (HUDRadarItem* t = data.Template.Get(); t && t->Type() == type) return t;
    return nullptr;
}

HUDRadarItem* HUDRadar::GetOrCreateRadarItem(IRadarItem* item, ERadarItemType type)
{
    if (!item) return nullptr;
    // The marker leaves the pool here and is in neither list until ShowRadarItem adds it to the
    // active ones. A direct caller has to do the same, or the marker is never placed.
    HUDRadarItem* marker = GetRadarItem(type, nullptr, m_RadarItemsCache, true);
    // The pre-cached amount is not a limit: an empty pool grows by one clone, which later joins
    // it.
    if (!marker)
        if (HUDRadarItem* t = GetTemplate(type)) marker = CreateRadarItem(t);
    if (!marker) return nullptr;
    marker->SetItemOwner(item);
    return marker;
}

HUDRadarItem* HUDRadar::CreateRadarItem(HUDRadarItem* itemTemplate)
{
    if (!itemTemplate || !itemTemplate->GetSceneObject()) return nullptr;
    Engine::SceneObject* copy = Engine::Templates::Clone(*itemTemplate->GetSceneObject(), GetSceneObject());
    auto* marker = copy ? copy->GetComponent<HUDRadarItem>() : nullptr;
    if (!marker) return nullptr;
    // The callback holds a weak reference, so a marker that outlives the radar calls back to no
    // effect.
    const Engine::Ref<HUDRadar> self(this);
    marker->Initialize(Frontend(), [self](HUDRadarItem* m) {
        if (HUDRadar* radar = self.Get()) radar->ReturnToCache(m);
    });
    copy->SetActive(false);
    return marker;
}

void HUDRadar::ReturnToCache(HUDRadarItem* marker)
{
    // InitializeRadar passes on the result of CreateRadarItem directly, which is null when cloning
    // fails.
    if (!marker) return;
    marker->GetSceneObject()->SetActive(false);
    marker->SetItemOwner(nullptr);
    // Entries of destroyed markers are swept out as well, so the active list can shrink by more
    // than one.
    std::erase_if(m_ActiveItems, [marker](const Engine::Ref<HUDRadarItem>& m) { return m.Get() == marker || !m; });
    // A marker pooled twice could be handed to two items at once, the second taking it from the
    // first.
    if (std::none_of(m_RadarItemsCache.begin(), m_RadarItemsCache.end(),
                     [marker](const Engine::Ref<HUDRadarItem>& m) { return m.Get() == marker; }))
        m_RadarItemsCache.emplace_back(marker);
}

void HUDRadar::InitializeRadar()
{
    for (const PreCacheData& data : m_CacheData)
    {
        HUDRadarItem* t = data.Template.Get();
        if (!t) continue;
        for (int i = 0; i < data.Amount; ++i)
            ReturnToCache(CreateRadarItem(t));
    }
}

// ---- placement ----

void HUDRadar::OnUpdate() { PlaceMarkers(); }

void HUDRadar::PlaceMarkers()
{
    // The reference is weak, so a camera lost in a scene change is replaced by the current main
    // one.
    if (!m_Camera) m_Camera.Reset(Engine::UI::Camera::Main());
    for (size_t i = m_ActiveItems.size(); i-- > 0;)
    {
        // Deactivate below can shrink the list during the walk. If five entries drop to two while
        // index 4 is handled, indices 3 and 2 are skipped here and the walk resumes at 1.
        if (i >= m_ActiveItems.size()) continue;
        HUDRadarItem* marker = m_ActiveItems[i].Get();
        if (!marker) continue;
        IRadarItem* owner = marker->ItemOwner();
        const Engine::Transform* target = owner ? owner->GetPosition(marker->Type()) : nullptr;
        if (!target)
        {
            // Its owner is gone: nothing to follow any more.
            if (marker->IsOwnerGone()) marker->Deactivate(true);
            // An owner that still exists but gives no position keeps its marker active, left where
            // it was last placed.
            continue;
        }
        Engine::UI::RectTransform* rect = marker->Rect();
        if (!rect) continue;
        rect->SetPosition(CalculateScreenPosition(owner->ShowOffScreen(marker->Type()), *marker, target->Position()));
    }
}

Engine::Vector3 HUDRadar::GetCenterPosition(Engine::Vector3 p, Engine::Vector2 size, Engine::Vector2 pivot)
{
    // Moves a pivot point to the rectangle's centre: a 40x20 rectangle with pivot (0, 0) shifts by
    // (20, 10). GetPivotPosition is the inverse.
    return {p.x + (PIVOT_CENTER.x - pivot.x) * size.x, p.y + (PIVOT_CENTER.y - pivot.y) * size.y, p.z};
}

Engine::Vector3 HUDRadar::GetPivotPosition(Engine::Vector3 p, Engine::Vector2 size, Engine::Vector2 pivot)
{
    return {p.x - (PIVOT_CENTER.x - pivot.x) * size.x, p.y - (PIVOT_CENTER.y - pivot.y) * size.y, p.z};
}

Engine::Vector3 HUDRadar::CalculateScreenPosition(bool showOffScreen, const HUDRadarItem& marker,
                                                  Engine::Vector3 worldPosition) const
{
    const Engine::UI::RectTransform* rect = marker.Rect();
    const Engine::UI::Camera* camera = m_Camera.Get();
    if (!rect || !camera) return {};
    const Engine::Vector3 scale = marker.GetTransform().LocalScale();
    const Engine::Vector2 size = rect->Size();
    // Half sizes in screen pixels: a width of 40 at local scale 1 and canvas factor 2 gives a half
    // width of 40.
    const Engine::Vector2 half{scale.x * m_ScaleFactor * size.x * 0.5f, scale.y * m_ScaleFactor * size.y * 0.5f};
    return CalculateScreenPosition(showOffScreen, half, rect->Pivot(), camera->WorldToScreenPoint(worldPosition));
}

Engine::Vector3 HUDRadar::CalculateScreenPosition(bool showOffScreen, Engine::Vector2 halfSize, Engine::Vector2 pivot,
                                                  Engine::Vector3 projected) const
{
    const float hw = halfSize.x, hh = halfSize.y;
    const float size = 2 * hh; // the scaled height serves both axes
    const Engine::Vector2 shift{(PIVOT_CENTER.x - pivot.x) * size, (PIVOT_CENTER.y - pivot.y) * size};
    const float cxm = projected.x + shift.x, cym = projected.y + shift.y, depth = projected.z;
    const float W = Width(), H = Height();
    // Markers that must stay visible are held half their size inside the area. The others may
    // drift 30 percent beyond it: for W = 1920, from -576 to 2496.
    const float minX = showOffScreen ? hw : -0.3f * W, maxX = showOffScreen ? W - hw : 1.3f * W;
    const float minY = showOffScreen ? hh : -0.3f * H, maxY = showOffScreen ? H - hh : 1.3f * H;
    const float radius = m_CornerRadius - hh;
    const bool outside = cym > maxY || cxm < minX || depth <= 0 || cxm > maxX || cym < minY ||
                         (showOffScreen && IsInCorner(cxm, cym, depth, radius));
    // The tests use the centre, but the projection is returned unshifted because the marker is
    // positioned by its pivot. The later returns subtract the shift for the same reason.
    if (!outside) return projected;
    float x = cxm, y = cym, d = depth;
    if (depth <= 0)
    {
        // Behind the camera: mirrored, so such targets land in the lower half.
        x = W - cxm;
        y = -cym;
        d = -depth;
    }
    if (!showOffScreen) return {x - shift.x, y - shift.y, d};
    const float cx = m_ScreenCenter.x, cy = m_ScreenCenter.y, cz = m_ScreenCenter.z;
    const float dx = x - cx, dy = y - cy;
    // The side limit lies 100 further in than the half width alone would require: with cx = 960
    // and hw = 20, L is 840.
    const float L = cx - hw - 100;
    float tx = 0, ty = 0;
    if (dy == 0)
    {
        // On the centre row the slope is flat: the marker goes to its own side.
        tx = dx < 0 ? -L : L;
        ty = 0;
    }
    else
    {
        // A target straight above or below has dx = 0, so the slope is infinite and tx comes out
        // as 0, the middle of that edge.
        const float k = dy / dx;
        ty = dy > 0 ? cy - hh : -(cy - hh);
        tx = ty / k;
        // Scaling both coordinates by the same slope keeps the direction to the target. With cy =
        // 540, hh = 20 and L = 840, an offset of (1200, 300) has k = 0.25; the top edge gives
        // (2080, 520), which is cut back to (840, 210).
        if (tx > L)
        {
            tx = L;
            ty = k * L;
        }
        else if (tx < -L)
        {
            tx = -L;
            ty = k * -L;
        }
    }
    const Engine::Vector3 q = CalculateCornerPosition(tx, ty, d - cz, radius);
    return {cx + q.x - shift.x, cy + q.y - shift.y, q.z + cz};
}

bool HUDRadar::IsInCorner(float x, float y, float depth, float radius) const
{
    const float cx = m_ScreenCenter.x, cy = m_ScreenCenter.y;
    const float dx = x - cx, dy = y - cy;
    // Only points beyond the arc centre on both axes can be in a corner. On a 1920x1080 area with
    // hh = 20 the radius is 880, so cx - radius is 80 and cy - radius is -340. The vertical limit
    // is then negative and passes at any height, making the sides one long curve.
    if (std::abs(dx) <= cx - radius || std::abs(dy) <= cy - radius) return false;
    const float ax = (dx < 0 ? -1.0f : 1.0f) * (cx - radius), ay = (dy < 0 ? -1.0f : 1.0f) * (cy - radius);
    // The depth counts as a third component of the distance.
    const float ex = dx - ax, ey = dy - ay;
    return std::sqrt(ex * ex + ey * ey + depth * depth) > radius;
}

Engine::Vector3 HUDRadar::CalculateCornerPosition(float x, float y, float depth, float radius) const
{
    const float cx = m_ScreenCenter.x, cy = m_ScreenCenter.y;
    if (!(std::abs(x) > cx - radius && std::abs(y) > cy - radius)) return {x, y, depth};
    const float a = x < 0 ? -(cx - radius) : cx - radius;
    const float b = y < 0 ? -(cy - radius) : cy - radius;
    const float ex = x - a, ey = y - b;
    if (std::sqrt(ex * ex + ey * ey + depth * depth) < radius) return {x, y, depth};
    // The point is pulled towards the arc centre, not the screen centre. With that radius of 880,
    // (840, 210) has its arc centre at (80, -340) and lies 938 or more away, so it moves to about
    // (793, 176).
    const float theta = std::atan2(y - b, x - a);
    return {a + std::cos(theta) * radius, b + std::sin(theta) * radius, depth};
}

} // namespace Game::GUI
