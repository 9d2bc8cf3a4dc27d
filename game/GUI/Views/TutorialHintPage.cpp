/*
 * Runs one hint page by finding its parts by name among the children, passing button clicks on to
 * the owner's two callbacks and tying the video to the page's visibility. Initialize comes first,
 * since until then there are no buttons, video or callbacks to work with; Show and Hide may then
 * alternate, and Deinitialize undoes the wiring. Each part is optional: a missing button, video or
 * callback is skipped.
 */
#include "game/GUI/Views/TutorialHintPage.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/Controls/VideoPlayerControl.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(TutorialHintPage, "Game.GUI.TutorialHintPage");

void TutorialHintPage::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_HintType);
}

void TutorialHintPage::Initialize(Callback continueCallback, Callback actionCallback)
{
    // A second initialisation must not leave a second pair of listeners.
    if (auto* b = m_ButtonContinue.Get())
        b->OnClick().RemoveListener(this, &TutorialHintPage::OnButtonContinueClicked);
    // Both removals go through the old references, so they must come before the Resets below
    // replace them.
    if (auto* b = m_ButtonAction.Get())
        b->OnClick().RemoveListener(this, &TutorialHintPage::OnButtonActionClicked);
    m_ButtonContinue.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonContinue", true));
    m_ButtonAction.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonAction", true));
    const std::vector<VideoPlayerControl*> videos =
        GetSceneObject()->GetComponentsInChildren<VideoPlayerControl>(true);
    // The first video found is the one used; a page without one simply has no video to play, stop
    // or release.
    m_VideoControl.Reset(videos.empty() ? nullptr : videos.front());
    if (VideoPlayerControl* video = m_VideoControl.Get()) video->Initialize();
    if (auto* b = m_ButtonContinue.Get())
        b->OnClick().AddListener(this, &TutorialHintPage::OnButtonContinueClicked);
    if (auto* b = m_ButtonAction.Get())
        b->OnClick().AddListener(this, &TutorialHintPage::OnButtonActionClicked);
    m_ContinueCallback = std::move(continueCallback);
    m_ActionCallback = std::move(actionCallback);
}

void TutorialHintPage::Deinitialize()
{
    if (VideoPlayerControl* video = m_VideoControl.Get()) video->ReleaseVideo();
    // Clearing a std::function destroys its target along with whatever that captured, so the page
    // no longer holds on to its owner's data.
    m_ActionCallback = nullptr;
    m_ContinueCallback = nullptr;
    if (auto* b = m_ButtonContinue.Get())
        b->OnClick().RemoveListener(this, &TutorialHintPage::OnButtonContinueClicked);
    if (auto* b = m_ButtonAction.Get())
        b->OnClick().RemoveListener(this, &TutorialHintPage::OnButtonActionClicked);
}

void TutorialHintPage::Show()
{
    GetSceneObject()->SetActive(true);
    if (VideoPlayerControl* video = m_VideoControl.Get()) video->Play();
}

void TutorialHintPage::Hide()
{
    // The reverse order of Show, so the video is started and stopped while the page's object is
    // active.
    if (VideoPlayerControl* video = m_VideoControl.Get()) video->Stop();
    GetSceneObject()->SetActive(false);
}

void TutorialHintPage::OnButtonActionClicked()
{
    // A copy: the callback may de-initialise this page.
    const Callback callback = m_ActionCallback;
    if (callback) callback(this);
}

void TutorialHintPage::OnButtonContinueClicked()
{
    // Copied for the same reason as in OnButtonActionClicked: Deinitialize, if reached from the
    // callback, would destroy the function while it runs.
    const Callback callback = m_ContinueCallback;
    if (callback) callback(this);
}

} // namespace Game::GUI
