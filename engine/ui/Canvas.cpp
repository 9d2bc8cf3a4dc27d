/*
 * Sizes canvases to the screen, runs the layout below them, and answers what widgets inherit from
 * their ancestors: scale, sorting order, alpha, interaction and clipping. `UpdateLayout` fits a
 * screen-space root to `Display` using the factor of its `CanvasScaler`, refreshes the rectangles,
 * then applies the layout groups from the top down. The inherited values are not stored; each
 * query walks up the parents again, so a change to a group or mask shows at the next query. The
 * screen size is shared by the whole process.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI
{

NJ_REGISTER_TYPE(Canvas, "Engine.UI.Canvas", Component);
NJ_REGISTER_TYPE(CanvasScaler, "Engine.UI.CanvasScaler", Component);
NJ_REGISTER_TYPE(CanvasGroup, "Engine.UI.CanvasGroup", Component);
NJ_REGISTER_TYPE(RectMask2D, "Engine.UI.RectMask2D", Component);

namespace
{
Vector2Int& ScreenSlot()
{
    static Vector2Int size{1920, 1080};
    return size;
}
} // namespace

int Display::Width() { return ScreenSlot().x; }
int Display::Height() { return ScreenSlot().y; }
void Display::SetSize(int width, int height)
{
    // Never below 1x1, so code dividing by the screen size has no zero to fear.
    ScreenSlot() = {width < 1 ? 1 : width, height < 1 ? 1 : height};
}

// --- Canvas ---------------------------------------------------------------------------------------

void Canvas::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_RenderMode);
    NJ_FIELD(v, m_SortingOrder);
    NJ_FIELD(v, m_OverrideSorting);
}

void Canvas::Awake()
{
    // `UpdateLayout` does nothing without a `RectTransform`, so a canvas brings its own.
    if (!GetComponent<RectTransform>()) GetSceneObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() { UpdateLayout(); }

void Canvas::OnLateFrame(float)
{
    // The root lays out the canvases nested in it.
    if (IsRootCanvas()) UpdateLayout();
}

bool Canvas::IsRootCanvas() const
{
    SceneObject* p = GetSceneObject() ? GetSceneObject()->Parent() : nullptr;
    // The search begins at the parent object, so the canvas does not find itself.
    return !p || !p->GetComponentInParent<Canvas>(true);
}

Canvas* Canvas::RootCanvas()
{
    Canvas* root = this;
    // Goes all the way to the top and keeps the last canvas met; with none above, the result is
    // this canvas.
    for (SceneObject* o = GetSceneObject()->Parent(); o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::ScaleFactor()
{
    Canvas* root = RootCanvas();
    // Only a scaler on the root counts; one on a nested canvas has no effect here.
    if (auto* scaler = root->GetComponent<CanvasScaler>()) return scaler->ScaleFactor();
    return 1.0f;
}

int Canvas::EffectiveSortingOrder()
{
    // The nearest canvas upwards that is a root or overrides the sorting decides. With a root of
    // order 0, an overriding child of order 5 and a plain canvas inside that child, the plain one
    // gets 5.
    if (IsRootCanvas() || m_OverrideSorting) return m_SortingOrder;
    Canvas* c = this;
    for (SceneObject* o = GetSceneObject()->Parent(); o; o = o->Parent())
        if (auto* p = o->GetComponent<Canvas>())
        {
            c = p;
            if (p->IsRootCanvas() || p->m_OverrideSorting) break;
        }
    return c->m_SortingOrder;
}

namespace
{
void LayoutTree(SceneObject* o)
{
    // An inactive object ends the walk for its whole branch. A group places its children before
    // they are visited, so nested groups work from the rectangle their parent has just given them.
    if (!o->ActiveInHierarchy()) return;
    if (auto* group = o->GetComponent<LayoutGroup>())
        if (group->IsActiveAndEnabled()) group->ApplyLayout();
    for (size_t i = 0; i < o->ChildCount(); ++i)
        LayoutTree(o->Child(i));
}
} // namespace

void Canvas::UpdateLayout()
{
    SceneObject* o = GetSceneObject();
    if (!o) return;
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // Nested and world-space canvases keep their own size, scale and rotation and are only
    // refreshed.
    if (IsRootCanvas() && m_RenderMode != ERenderMode::WorldSpace)
    {
        // A screen-space root covers the screen: its size is the screen divided by the scale and
        // its centre is the screen's centre, so world positions below it are screen pixels.
        const float s = ScaleFactor();
        const Vector2 screen = Display::Size();
        // For a 1920x1080 screen and a scale of 2.4 the size becomes 800x450 and the position
        // (960, 540); scaled by 2.4 it covers the screen again.
        rt->m_AnchorMin = rt->m_AnchorMax = Vector2::Zero();
        rt->m_Pivot = {0.5f, 0.5f};
        rt->m_SizeDelta = screen / s;
        rt->m_AnchoredPosition = screen * 0.5f;
        // The fields above are written directly, so the flag is cleared by hand before `Refresh`.
        rt->m_Applied = false;
        o->GetTransform().SetLocalScale({s, s, s});
        o->GetTransform().SetLocalRotation(Quaternion::Identity());
    }
    // The rectangles must be up to date before the layout groups below use them.
    rt->Refresh(true);
    LayoutTree(o);
}

// --- CanvasScaler ---------------------------------------------------------------------------------

void CanvasScaler::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_UiScaleMode);
    NJ_FIELD(v, m_ScaleFactor);
    NJ_FIELD(v, m_ReferenceResolution);
    NJ_FIELD(v, m_ScreenMatchMode);
    NJ_FIELD(v, m_MatchWidthOrHeight);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const
{
    // Both constant modes use the plain factor, and a factor of zero or less counts as 1, since
    // `UpdateLayout` divides by the result.
    if (m_UiScaleMode != EScaleMode::ScaleWithScreenSize) return m_ScaleFactor > 0 ? m_ScaleFactor : 1.0f;
    // A side of zero or less has no usable ratio or logarithm.
    if (m_ReferenceResolution.x <= 0 || m_ReferenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    const float rw = screen.x / m_ReferenceResolution.x;
    const float rh = screen.y / m_ReferenceResolution.y;
    switch (m_ScreenMatchMode)
    {
    case EScreenMatchMode::Expand:
        // The smaller ratio keeps the whole reference area on the screen: 1920x1080 against
        // 800x600 gives 2.4 and 1.8, so 1.8 here and 2.4 for `Shrink`.
        return std::fmin(rw, rh);
    case EScreenMatchMode::Shrink:
        return std::fmax(rw, rh);
    case EScreenMatchMode::MatchWidthOrHeight:
    default:
    {
        const float m = Mathf::Clamp01(m_MatchWidthOrHeight);
        // Averaged in log space so that doubling one side and halving the other cancel out.
        const float logW = std::log2(rw), logH = std::log2(rh);
        // With ratios 2.4 and 1.8 and m = 0.5 this is the square root of 2.4 * 1.8, about 2.08; m
        // = 0 gives the width ratio and m = 1 the height ratio.
        return std::exp2(logW + (logH - logW) * m);
    }
    }
}

float CanvasScaler::ScaleFactor() const { return ComputeScaleFactor(Display::Size()); }

// --- CanvasGroup ----------------------------------------------------------------------------------

void CanvasGroup::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Alpha);
    NJ_FIELD(v, m_Interactable);
    NJ_FIELD(v, m_BlocksRaycasts);
    NJ_FIELD(v, m_IgnoreParentGroups);
}

namespace
{
/// Walks the enabled groups from the object upwards, stopping after one that ignores its parents.
template <class F> void ForEachGroup(const SceneObject* object, F&& f)
{
    // `f` ends the walk by returning false. A group that ignores its parents ends it only after
    // the other groups on the same object have been visited.
    for (const SceneObject* o = object; o; o = o->Parent())
    {
        std::vector<CanvasGroup*> groups;
        o->GetComponents(groups);
        bool stop = false;
        for (CanvasGroup* g : groups)
        {
            if (!g->Enabled()) continue;
            if (!f(*g)) return;
            stop = stop || g->IgnoreParentGroups();
        }
        if (stop) return;
    }
}
} // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject* object)
{
    float a = 1.0f;
    ForEachGroup(object,
                 [&](CanvasGroup& g)
                 {
                     a *= g.m_Alpha;
                     return true;
                 });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject* object)
{
    bool ok = true;
    // The assignment is also the return value, so the first group that forbids interaction ends
    // the walk with false. Without groups the answer is true.
    ForEachGroup(object, [&](CanvasGroup& g) { return ok = g.m_Interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject* object)
{
    bool ok = true;
    ForEachGroup(object, [&](CanvasGroup& g) { return ok = g.m_BlocksRaycasts; });
    return ok;
}

// --- RectMask2D -----------------------------------------------------------------------------------

bool RectMask2D::ClipOf(const SceneObject* object, Rect& clip)
{
    // `clip` is left untouched when no mask is found.
    bool found = false;
    for (const SceneObject* o = object; o; o = o->Parent())
    {
        const auto* mask = o->GetComponent<RectMask2D>();
        const auto* rect = o->GetComponent<RectTransform>();
        if (!mask || !mask->Enabled() || !rect) continue;
        const Rect r = rect->WorldRect();
        if (!found)
        {
            clip = r;
            found = true;
            continue;
        }
        // The overlap runs from the larger of the starts to the smaller of the ends.
        const float x0 = std::max(clip.x, r.x), y0 = std::max(clip.y, r.y);
        const float x1 = std::min(clip.XMax(), r.XMax()), y1 = std::min(clip.YMax(), r.YMax());
        // Masks that do not meet give an empty rectangle: spans 0..10 and 20..30 give 10 - 20 =
        // -10, held to 0.
        clip = {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
    }
    return found;
}

} // namespace Engine::UI
