#pragma once
// Short-lived full-screen covers over a transition, each closing itself when its alpha tween (on the
// view's own object) is done: the shade of a camera cut, the cover while a mission starts and a respawn
// fade. The start and respawn views' Close starts the fade-out; View::Close stays the immediate close
// the frontend uses. A cover whose tween is missing closes at once where it would wait for it, so
// nothing that waits for the screen to clear waits for ever.
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/View.h"

namespace Engine::UI
{
class AlphaTween;
class Image;
} // namespace Engine::UI

namespace Game::GUI
{

/// The screen shade of a camera cut; its context, when a float, is the shade's duration in seconds,
/// else the tween's own duration.
class ShadeView : public View
{
public:
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;

    Engine::UI::AlphaTween* Tween() const { return m_Tween.Get(); }
    float DurationOrg() const { return m_DurationOrg; }

private:
    Engine::Ref<Engine::UI::AlphaTween> m_Tween;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Color m_Color = Engine::Color::Black();
    float m_DurationOrg = 0;
};

/// The cover while a mission starts: the director opens it, spawns everyone a second later and calls
/// Close, which fades it out; it closes when the fade is done.
class GameplayStartView : public View
{
public:
    void OnInitialize() override;
    void OnOpen() override;
    void OnUpdate() override;

    using View::Close;
    /// Starts the fade-out; the view stays open until it ends.
    void Close();
    bool IsFadingOut() const { return m_IsFadingOut; }
    Engine::UI::AlphaTween* TweenFadeOut() const { return m_TweenFadeOut.Get(); }

private:
    Engine::Ref<Engine::UI::AlphaTween> m_TweenFadeOut;
    bool m_IsFadingOut = false;
};

/// A fade-in on opening and a fade-out on Close, after which it closes; tweens named "FadeIn" and
/// "FadeOut".
class RespawnView : public View
{
public:
    void OnInitialize() override;
    void OnOpen() override;
    void OnUpdate() override;

    using View::Close;
    void Close();
    bool IsFadingOut() const { return m_IsFadingOut; }
    Engine::UI::AlphaTween* TweenFadeIn() const { return m_TweenFadeIn.Get(); }
    Engine::UI::AlphaTween* TweenFadeOut() const { return m_TweenFadeOut.Get(); }

private:
    Engine::Ref<Engine::UI::AlphaTween> m_TweenFadeIn;
    Engine::Ref<Engine::UI::AlphaTween> m_TweenFadeOut;
    bool m_IsFadingOut = false;
};

} // namespace Game::GUI
