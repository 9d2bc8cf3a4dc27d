#pragma once
// A fill-ring progress indicator with its own fade, for holds and breaking on the HUD and for the unstuck
// view. Its owner sets Progress (0 to 1) as often as it likes; while shown the fill follows it each frame.
// Showing and hiding fade the whole control at 10 per second (0.1 s for a full fade); hiding keeps the
// object active and the last fill visible while it fades.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine::UI
{
class CanvasGroup;
class Image;
} // namespace Engine::UI

namespace Game::GUI
{

class ProgressControl : public Engine::Component
{
public:
    /// Alpha change per second.
    static constexpr float FADE_SPEED = 10;

    /// Finds "ImageFill" and the group; fill and alpha start at 0. Nothing runs before it.
    void Initialize();
    /// Restarts at fill 0, activates the object and fades in from the current alpha.
    void Show();
    void Hide(bool immediate);
    /// Progress 0 and the fill at 0 at once.
    void ResetProgress();
    bool IsVisible() const;
    void OnFrame(float dt) override;

    float Progress() const { return m_Progress; }
    void SetProgress(float progress) { m_Progress = progress; }
    bool IsActive() const { return m_IsActive; }
    bool IsInitialized() const { return m_IsInitialized; }
    Engine::UI::Image* ImageFill() const { return m_ImageFill.Get(); }
    Engine::UI::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

private:
    Engine::Ref<Engine::UI::Image> m_ImageFill;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    bool m_IsActive = false;
    float m_TargetValue = 0;
    float m_Progress = 0;
    bool m_IsInitialized = false;
};

} // namespace Game::GUI
