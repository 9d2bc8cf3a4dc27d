#pragma once
// Base of every interface element that is not a full view: HUD controls, list items, panels and
// widgets inside views. The frontend binds and initialises it; it is shown and hidden with an
// optional context object.
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace Game::GUI
{

class Frontend;

class GUIBehaviour : public Engine::Component
{
public:
    ~GUIBehaviour() override = 0;

    bool IsInitialized() const { return m_IsInitialized; }
    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    const std::any& Context() const { return m_Context; }

    /// Binds the frontend, runs OnInitialize and marks the element initialised (again, if it was).
    void Initialize(GUI::Frontend* frontend);
    void Deinitialize();
    void Show(std::any context = {});
    void Hide();
    void SetActive(bool active);

    virtual void OnInitialize() {}
    /// Each frame while the element's object is active.
    virtual void OnUpdate() {}
    virtual void OnDeinitialize() {}
    virtual void OnShow();
    virtual void OnHide();

    void OnFrame(float dt) override;
    void OnDestroyed() override;

protected:
    GUIBehaviour() = default;
    void SetContext(std::any context) { m_Context = std::move(context); }

private:
    bool m_IsInitialized = false;
    Engine::Ref<GUI::Frontend> m_Frontend;
    std::any m_Context;
};

} // namespace Game::GUI
