/*
 * Switches the button between an available look (clickable, tweens running, overlay hidden) and an
 * unavailable one, while m_IsActivate keeps repeated calls from starting or stopping the tweens
 * again. Initialize must run first, since the other methods work on the references it gathers and
 * skip whatever was not found.
 */
#include "game/GUI/Controls/ButtonDailyMission.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(ButtonDailyMission, "Game.GUI.ButtonDailyMission", Engine::UI::Button);

void ButtonDailyMission::Initialize()
{
    m_TweenAnims.clear();
    for (Engine::UI::Tween* tween : GetSceneObject()->GetComponentsInChildren<Engine::UI::Tween>(true))
        m_TweenAnims.emplace_back(tween);
    m_TimeOverlay.Reset(GetSceneObject()->FindDescendant("TimeOverlay"));
    m_TimeText.Reset(nullptr);
    if (Engine::SceneObject* overlay = m_TimeOverlay.Get())
    {
        const std::vector<Engine::UI::Text*> texts = overlay->GetComponentsInChildren<Engine::UI::Text>(true);
        if (!texts.empty()) m_TimeText.Reset(texts.front());
    }
    // Deactivate would return at once here, because m_IsActivate starts out false, so the look is
    // applied directly.
    Deactivate_Internal();
}

void ButtonDailyMission::Activate()
{
    if (m_IsActivate) return;
    SetInteractable(true);
    if (Engine::SceneObject* overlay = m_TimeOverlay.Get()) overlay->SetActive(false);
    for (const Engine::Ref<Engine::UI::Tween>& t : m_TweenAnims)
        if (Engine::UI::Tween* tween = t.Get()) tween->Begin();
    m_IsActivate = true;
}

void ButtonDailyMission::Deactivate()
{
    if (!m_IsActivate) return;
    Deactivate_Internal();
    m_IsActivate = false;
}

void ButtonDailyMission::Deactivate_Internal()
{
    if (Engine::SceneObject* overlay = m_TimeOverlay.Get()) overlay->SetActive(true);
    // Clears the old countdown, so a caller has to set a new text after deactivating, not before.
    SetText(std::string());
    SetInteractable(false);
    for (const Engine::Ref<Engine::UI::Tween>& t : m_TweenAnims)
        if (Engine::UI::Tween* tween = t.Get()) tween->Stop();
}

void ButtonDailyMission::SetText(const std::string& text)
{
    if (Engine::UI::Text* label = m_TimeText.Get()) label->SetString(text);
}

} // namespace Game::GUI
