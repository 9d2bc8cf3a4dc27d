/*
 * Drives one symbol cell, passing its button's click on as an event that carries the control
 * itself. Initialize must come first, because it finds the button and images that the other
 * methods use; until then setters do nothing and getters return defaults.
 */
#include "game/GUI/Views/HackingItemControl.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Extensions/BehaviourExtensions.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HackingItemControl, "Game.GUI.HackingItemControl", Engine::Component);

void HackingItemControl::Initialize(bool readOnly)
{
    // A second call returns here even with a different readOnly value, so the first call decides
    // the mode and the click listener is added only once.
    if (m_Initialized) return;
    m_Initialized = true;
    Engine::UI::Button* button = GetComponentInChildren<Engine::UI::Button>(true);
    m_Button.Reset(button);
    if (button)
    {
        m_Image.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(button, "Image", true));
        m_ImageBG.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(button, "BG", true));
    }
    GetSceneObject()->GetTransform().SetLocalScale(Engine::Vector3::One());
    if (readOnly)
    {
        if (button) button->SetInteractable(false);
        // Has to follow the lookup of "BG" above, since ShowBackground does nothing while that
        // reference is empty.
        ShowBackground(false);
    }
    // Read-only cells get the listener too; it is the non-interactable button that keeps them from
    // reacting.
    if (button) button->OnClick().AddListener(this, &HackingItemControl::OnButtonClicked);
}

void HackingItemControl::OnButtonClicked() { m_Click.Invoke(this); }

void HackingItemControl::SetSprite(const std::string& sprite)
{
    Engine::UI::Image* image = m_Image.Get();
    if (!image) return;
    image->SetSprite(sprite);
    // An empty name deactivates the image's whole object, and a later non-empty one activates it
    // again.
    image->GetSceneObject()->SetActive(!sprite.empty());
}

std::string HackingItemControl::Sprite() const
{
    const Engine::UI::Image* image = m_Image.Get();
    return image ? image->Sprite() : std::string();
}

void HackingItemControl::SetImageColor(Engine::Color color)
{
    if (Engine::UI::Image* image = m_Image.Get()) image->SetColor(color);
}

Engine::Color HackingItemControl::ImageColor() const
{
    const Engine::UI::Image* image = m_Image.Get();
    return image ? image->GetColor() : Engine::Color();
}

void HackingItemControl::ShowBackground(bool show)
{
    if (Engine::UI::Image* bg = m_ImageBG.Get()) bg->GetSceneObject()->SetActive(show);
}

} // namespace Game::GUI
