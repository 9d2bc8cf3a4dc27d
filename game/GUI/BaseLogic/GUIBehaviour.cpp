/*
 * Runs the life cycle of an interface element: the public methods update the shared state and call
 * the virtual hooks, which subclasses override.
 */
#include "game/GUI/BaseLogic/GUIBehaviour.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/GUI/BaseLogic/Frontend.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(GUIBehaviour, "Game.GUI.GUIBehaviour", Engine::Component);

// Though pure virtual, the destructor needs a body because every subclass destructor calls it.
GUIBehaviour::~GUIBehaviour() = default;

void GUIBehaviour::Initialize(GUI::Frontend* frontend)
{
    m_Frontend.Reset(frontend);
    // The frontend is already bound here, but on the first run IsInitialized is still false.
    OnInitialize();
    m_IsInitialized = true;
}

void GUIBehaviour::Deinitialize()
{
    OnDeinitialize();
    m_IsInitialized = false;
}

void GUIBehaviour::Show(std::any context)
{
    m_Context = std::move(context);
    OnShow();
}

void GUIBehaviour::Hide()
{
    // Cleared first, so OnHide can no longer read the context.
    m_Context.reset();
    OnHide();
}

void GUIBehaviour::SetActive(bool active)
{
    if (Engine::SceneObject* o = GetSceneObject()) o->SetActive(active);
}

void GUIBehaviour::OnShow() { SetActive(true); }

void GUIBehaviour::OnHide() { SetActive(false); }

void GUIBehaviour::OnFrame(float) { OnUpdate(); }

// Runs even if Deinitialize was called before, so OnDeinitialize overrides must tolerate a second
// run.
void GUIBehaviour::OnDestroyed() { OnDeinitialize(); }

} // namespace Game::GUI
