/*
 * Drives three covers from alpha tweens that OnInitialize looks up on the view's object and
 * caches. The shade begins its tween in OnOpen, and OnUpdate closes it once that tween is done.
 * The other two split closing in half: Close sets m_IsFadingOut and begins the fade-out, then
 * OnUpdate polls the tween and calls View::Close. They therefore need updates to keep running
 * after Close, or the view stays open.
 */
#include "game/GUI/Views/CoverViews.h"

#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ShadeView, "Game.GUI.ShadeView", View);
NJ_REGISTER_TYPE(GameplayStartView, "Game.GUI.GameplayStartView", View);
NJ_REGISTER_TYPE(RespawnView, "Game.GUI.RespawnView", View);

namespace
{
// Takes the first tween whose name matches; null when the view has no object or no tween carries
// the name.
Engine::UI::AlphaTween* NamedTween(const Engine::Component* view, std::string_view name)
{
    const Engine::SceneObject* object = view->GetSceneObject();
    if (!object) return nullptr;
    for (Engine::UI::AlphaTween* tween : object->GetComponents<Engine::UI::AlphaTween>())
        if (tween->TweenName() == name) return tween;
    return nullptr;
}
} // namespace

// ---- the shade ----

void ShadeView::OnInitialize()
{
    View::OnInitialize();
    m_Tween.Reset(GetComponent<Engine::UI::AlphaTween>());
    m_Image.Reset(GetComponent<Engine::UI::Image>());
    if (const Engine::UI::Image* image = m_Image.Get()) m_Color = image->GetColor();
    // Read before an opening can override the duration, so OnOpen can return to it later. Without
    // a tween it stays 0.
    if (const Engine::UI::AlphaTween* tween = m_Tween.Get()) m_DurationOrg = tween->Duration();
}

void ShadeView::OnOpen()
{
    View::OnOpen();
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. A context of
    // 0.5f lasts half a second, while an int 1 or an empty context falls back to m_DurationOrg.
    const float* seconds = std::any_cast<float>(&Context());
    const float duration = seconds ? *seconds : m_DurationOrg;
    if (Engine::UI::Image* image = m_Image.Get()) image->SetColor(m_Color);
    if (Engine::UI::AlphaTween* tween = m_Tween.Get())
    {
        tween->SetDuration(duration);
        tween->Begin();
    }
}

void ShadeView::OnUpdate()
{
    const Engine::UI::AlphaTween* tween = m_Tween.Get();
    if (IsOpened() && (!tween || tween->IsDone())) Close();
}

void ShadeView::OnClose()
{
    View::OnClose();
    if (Engine::UI::AlphaTween* tween = m_Tween.Get()) tween->Stop();
}

// ---- the start cover ----

void GameplayStartView::OnInitialize()
{
    View::OnInitialize();
    m_TweenFadeOut.Reset(GetComponent<Engine::UI::AlphaTween>());
}

void GameplayStartView::OnOpen()
{
    // A cover opened again starts opaque, not where the last fade-out left it.
    if (Engine::UI::AlphaTween* tween = m_TweenFadeOut.Get()) tween->ResetToStart();
    m_IsFadingOut = false;
    View::OnOpen();
}

void GameplayStartView::Close()
{
    Engine::UI::AlphaTween* tween = m_TweenFadeOut.Get();
    if (!tween)
    {
        View::Close();
        return;
    }
    m_IsFadingOut = true;
    tween->Begin();
}

void GameplayStartView::OnUpdate()
{
    const Engine::UI::AlphaTween* tween = m_TweenFadeOut.Get();
    if (IsOpened() && m_IsFadingOut && (!tween || tween->IsDone()))
    {
        // Cleared before View::Close, so code that runs during the close already sees IsFadingOut
        // as false.
        m_IsFadingOut = false;
        View::Close();
    }
}

// ---- the respawn fade ----

void RespawnView::OnInitialize()
{
    View::OnInitialize();
    // Both tweens sit on one object, so a lookup by type alone could not tell them apart.
    m_TweenFadeIn.Reset(NamedTween(this, "FadeIn"));
    m_TweenFadeOut.Reset(NamedTween(this, "FadeOut"));
}

void RespawnView::OnOpen()
{
    View::OnOpen();
    m_IsFadingOut = false;
    if (Engine::UI::AlphaTween* tween = m_TweenFadeOut.Get()) tween->Stop();
    if (Engine::UI::AlphaTween* tween = m_TweenFadeIn.Get()) tween->Begin();
}

void RespawnView::Close()
{
    Engine::UI::AlphaTween* tween = m_TweenFadeOut.Get();
    if (!tween)
    {
        View::Close();
        return;
    }
    // Close can arrive while the fade-in is still running; stopping it first keeps two alpha
    // tweens from running at once.
    if (Engine::UI::AlphaTween* fadeIn = m_TweenFadeIn.Get()) fadeIn->Stop();
    m_IsFadingOut = true;
    tween->Begin();
}

void RespawnView::OnUpdate()
{
    const Engine::UI::AlphaTween* tween = m_TweenFadeOut.Get();
    if (IsOpened() && m_IsFadingOut && (!tween || tween->IsDone()))
    {
        m_IsFadingOut = false;
        View::Close();
    }
}

} // namespace Game::GUI
