#pragma once
// Base of every full-screen view and dialog. The frontend initialises it (inactive), opens it with
// a context object and is told through the close callback when it closes.
#include <any>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Engine
{
struct AudioClip;
}

namespace Game::GUI
{

class Frontend;

class View : public Engine::Component
{
public:
    using CloseCallback = std::function<void(View*)>;

    ~View() override = 0;

    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    bool IsOpened() const { return m_IsOpened; }
    bool IsInitialized() const { return m_IsInitialized; }
    const std::any& Context() const { return m_Context; }
    void SetContext(std::any context) { m_Context = std::move(context); }

    /// Binds the frontend and the close callback, deactivates the view and runs OnInitialize.
    void Initialize(GUI::Frontend* frontend, CloseCallback closeCallback);
    /// Unbinds; the view is not closed.
    void Deinitialize();
    /// Sets the context and opens the view.
    void Show(std::any context = {});
    /// Closes at once.
    void Close();
    void SetActive(bool active);

    /// Sets the clip on the frontend's audio source and plays it after a delay in output samples.
    void AudioPlay(const std::shared_ptr<const Engine::AudioClip>& clip, uint64_t delaySamples = 0);
    void AudioPlayOneShot(const std::shared_ptr<const Engine::AudioClip>& clip);
    void AudioStop();

    /// Each frame while the view's object is active.
    virtual void OnUpdate() {}
    virtual void OnInitialize() {}
    virtual void OnDeinitialize() {}
    virtual void OnOpen();
    virtual void OnClose();

    void OnFrame(float dt) override;

protected:
    View() = default;
    void SetOpened(bool opened) { m_IsOpened = opened; }

private:
    Engine::Ref<GUI::Frontend> m_Frontend;
    bool m_IsOpened = false;
    bool m_IsInitialized = false;
    std::any m_Context;
    CloseCallback m_CloseCallback;
};

} // namespace Game::GUI
