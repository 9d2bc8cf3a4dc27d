#pragma once
// Canvases (the roots of widget trees), the scaler that sizes them to the screen, canvas groups that
// fade and block whole branches, and rectangle masks that clip them.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine::UI
{

class RectTransform;

/// Screen size in pixels as the UI sees it; set by the host (1920x1080 until it does).
class Display
{
public:
    static int Width();
    static int Height();
    static Vector2 Size() { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    static void SetSize(int width, int height);
};

enum class ERenderMode : int
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2
};

class Canvas : public Component
{
public:
    void Reflect(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnLateFrame(float dt) override;

    ERenderMode RenderMode() const { return m_RenderMode; }
    void SetRenderMode(ERenderMode m) { m_RenderMode = m; }
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    bool OverrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool v) { m_OverrideSorting = v; }

    /// No canvas above it.
    bool IsRootCanvas() const;
    Canvas* RootCanvas();
    /// The root canvas's scale: its scaler's factor, 1 without one.
    float ScaleFactor();
    /// The order its widgets draw in among canvases: a nested canvas follows its root unless it
    /// overrides the sorting.
    int EffectiveSortingOrder();

    /// Sizes a screen-space root to the screen, re-applies every anchor below and runs the layout
    /// groups. Done each late frame; call it to see the result at once.
    void UpdateLayout();

private:
    ERenderMode m_RenderMode = ERenderMode::ScreenSpaceOverlay;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
};

enum class EScaleMode : int
{
    ConstantPixelSize = 0,
    ScaleWithScreenSize = 1,
    ConstantPhysicalSize = 2
};

enum class EScreenMatchMode : int
{
    MatchWidthOrHeight = 0,
    Expand = 1,
    Shrink = 2
};

class CanvasScaler : public Component
{
public:
    void Reflect(FieldVisitor& v) override;

    EScaleMode UiScaleMode() const { return m_UiScaleMode; }
    void SetUiScaleMode(EScaleMode m) { m_UiScaleMode = m; }
    Vector2 ReferenceResolution() const { return m_ReferenceResolution; }
    void SetReferenceResolution(Vector2 r) { m_ReferenceResolution = r; }
    EScreenMatchMode ScreenMatchMode() const { return m_ScreenMatchMode; }
    void SetScreenMatchMode(EScreenMatchMode m) { m_ScreenMatchMode = m; }
    float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
    void SetMatchWidthOrHeight(float m) { m_MatchWidthOrHeight = Mathf::Clamp01(m); }
    void SetScaleFactor(float f) { m_ScaleFactor = f; }

    /// The canvas scale for the given screen: with ScaleWithScreenSize and MatchWidthOrHeight,
    /// (w / refW)^(1 - m) x (h / refH)^m.
    float ComputeScaleFactor(Vector2 screen) const;
    float ScaleFactor() const;

private:
    EScaleMode m_UiScaleMode = EScaleMode::ConstantPixelSize;
    float m_ScaleFactor = 1.0f;
    Vector2 m_ReferenceResolution{800.0f, 600.0f};
    EScreenMatchMode m_ScreenMatchMode = EScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
};

class CanvasGroup : public Component
{
public:
    void Reflect(FieldVisitor& v) override;

    float Alpha() const { return m_Alpha; }
    void SetAlpha(float a) { m_Alpha = Mathf::Clamp01(a); }
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool v) { m_Interactable = v; }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool v) { m_BlocksRaycasts = v; }
    bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool v) { m_IgnoreParentGroups = v; }

    /// Product of the alphas of the enabled groups on the object and above it, up to a group that
    /// ignores its parents.
    static float EffectiveAlpha(const SceneObject* object);
    static bool AllowsInteraction(const SceneObject* object);
    static bool AllowsRaycasts(const SceneObject* object);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

/// Clips what the widgets below its object draw to its object's rectangle (nested masks intersect).
/// Only drawing is clipped; a widget outside the mask still takes its pointer events.
class RectMask2D : public Component
{
public:
    /// The rectangle in screen pixels that the widgets under `object` may draw in; false when no enabled
    /// mask is on the object or above it.
    static bool ClipOf(const SceneObject* object, Rect& clip);
};

} // namespace Engine::UI
