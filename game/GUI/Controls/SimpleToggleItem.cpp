/*
 * Keeps one boolean and mirrors it in the active state of two child objects. Awake and SetIsOn may
 * come in either order: each looks up the images if needed and then applies the state.
 */
#include "game/GUI/Controls/SimpleToggleItem.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(SimpleToggleItem, "Game.GUI.SimpleToggleItem", Engine::Component);

void SimpleToggleItem::Reflect(Engine::FieldVisitor& v)
{
    Engine::Component::Reflect(v);
    NJ_FIELD(v, m_IsOnDefault);
}

void SimpleToggleItem::FindImages()
{
    if (m_Found) return;
    // Set before the search, so a missing image is not searched for again on later calls.
    m_Found = true;
    const auto find = [this](const char* name) -> Engine::SceneObject* {
        Engine::UI::Image* image = BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, name, true);
        return image ? image->GetSceneObject() : nullptr;
    };
    m_ImageOn.Reset(find("ImageOn"));
    m_ImageOff.Reset(find("ImageOff"));
}

void SimpleToggleItem::Awake()
{
    FindImages();
    if (!m_StateSet) m_IsOn = m_IsOnDefault;
    Apply();
}

void SimpleToggleItem::SetIsOn(bool isOn)
{
    // The lookup cannot be left to Awake, because a caller may set the state before the object is
    // first activated.
    FindImages();
    m_IsOn = isOn;
    m_StateSet = true;
    Apply();
}

void SimpleToggleItem::Apply()
{
    if (Engine::SceneObject* on = m_ImageOn.Get()) on->SetActive(m_IsOn);
    if (Engine::SceneObject* off = m_ImageOff.Get()) off->SetActive(!m_IsOn);
}

} // namespace Game::GUI
