#pragma once
// One page of a hint or tutorial dialog, for one hint type: a continue button ("ButtonContinue"), an
// action button ("ButtonAction") and, optionally, a video that plays while the page is shown. Its owner
// hands it the two click callbacks; each receives the page.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GUI/Views/EGameplayHintType.h"

namespace Engine::UI
{
class Button;
}

namespace Game::GUI
{

class VideoPlayerControl;

class TutorialHintPage : public Engine::Component
{
public:
    using Callback = std::function<void(TutorialHintPage*)>;

    void Reflect(Engine::FieldVisitor& v) override;
    EGameplayHintType HintType() const { return m_HintType; }
    void SetHintType(EGameplayHintType type) { m_HintType = type; }

    /// Finds the buttons and the video (initialising it), listens to both buttons and keeps the callbacks.
    void Initialize(Callback continueCallback, Callback actionCallback);
    /// Releases the video, forgets the callbacks and stops listening.
    void Deinitialize();
    /// Activates the page and starts its video.
    void Show();
    /// Stops its video and deactivates the page.
    void Hide();

    Engine::UI::Button* ButtonContinue() const { return m_ButtonContinue.Get(); }
    Engine::UI::Button* ButtonAction() const { return m_ButtonAction.Get(); }
    VideoPlayerControl* VideoControl() const { return m_VideoControl.Get(); }

private:
    void OnButtonActionClicked();
    void OnButtonContinueClicked();

    EGameplayHintType m_HintType = EGameplayHintType::None;
    Engine::Ref<Engine::UI::Button> m_ButtonContinue;
    Engine::Ref<Engine::UI::Button> m_ButtonAction;
    Engine::Ref<VideoPlayerControl> m_VideoControl;
    Callback m_ActionCallback;
    Callback m_ContinueCallback;
};

} // namespace Game::GUI
