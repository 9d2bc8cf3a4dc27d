/*
 * Runs the life cycle of a view, from binding through opening and closing to unbinding, and gives
 * it sound through its frontend. Show and Close lead to the virtual OnOpen and OnClose, which
 * switch the object and the open flag together. Initialize must come first, since the close
 * callback and the audio source depend on it.
 */
#include "game/GUI/BaseLogic/View.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/GUI/BaseLogic/Frontend.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(View, "Game.GUI.View", Engine::Component);

View::~View() = default;

void View::Initialize(GUI::Frontend* frontend, CloseCallback closeCallback)
{
    m_Frontend.Reset(frontend);
    m_CloseCallback = std::move(closeCallback);
    // Deactivated before OnInitialize, so an override that activates the view has the last word.
    SetActive(false);
    OnInitialize();
    m_IsInitialized = true;
}

void View::Deinitialize()
{
    OnDeinitialize();
    m_Frontend.Reset();
    // From here on, closing the view no longer notifies anyone.
    m_CloseCallback = nullptr;
    m_IsInitialized = false;
}

void View::Show(std::any context)
{
    // Stored before opening, so OnOpen overrides can already read it.
    m_Context = std::move(context);
    OnOpen();
}

void View::Close() { OnClose(); }

void View::SetActive(bool active)
{
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(active);
}

void View::OnOpen()
{
    SetActive(true);
    m_IsOpened = true;
}

void View::OnClose()
{
    SetActive(false);
    // The flag is cleared before the callback runs, so the receiver sees the view as closed.
    m_IsOpened = false;
    // A copy: the callback may re-initialise the view.
    if (CloseCallback callback = m_CloseCallback) callback(this);
}

void View::OnFrame(float) { OnUpdate(); }

// The source belongs to the frontend and is shared: setting a clip here replaces the one set by
// another view. Without a clip, frontend or source the call does nothing.
void View::AudioPlay(const std::shared_ptr<const Engine::AudioClip>& clip, uint64_t delaySamples)
{
    GUI::Frontend* frontend = Frontend();
    Engine::AudioSource* source = frontend ? frontend->AudioSource() : nullptr;
    if (!clip || !source) return;
    source->SetClip(clip);
    source->Play(delaySamples);
}

void View::AudioPlayOneShot(const std::shared_ptr<const Engine::AudioClip>& clip)
{
    GUI::Frontend* frontend = Frontend();
    Engine::AudioSource* source = frontend ? frontend->AudioSource() : nullptr;
    if (!clip || !source) return;
    source->PlayOneShot(clip);
}

void View::AudioStop()
{
    // Stops the shared source, whichever view started it.
    GUI::Frontend* frontend = Frontend();
    if (Engine::AudioSource* source = frontend ? frontend->AudioSource() : nullptr) source->Stop();
}

} // namespace Game::GUI
