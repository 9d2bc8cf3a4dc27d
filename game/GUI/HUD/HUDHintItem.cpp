/*
 * Finds its icon and text once at initialisation, then refills them on each SetItem, which lets
 * the hint control reuse one widget for different items.
 */
#include "game/GUI/HUD/HUDHintItem.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Gameplay/Interfaces/IHintItem.h"
#include "game/Localization/LocalizationManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDHintItem, "Game.GUI.HUDHintItem", GUIBehaviour);

void HUDHintItem::OnInitialize()
{
    m_Image.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Icon", true));
    m_Text.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "Text", false));
}

void HUDHintItem::SetItem(const Gameplay::IHintItem* item)
{
    // A null item keeps the previous icon and label.
    if (!item) return;
    if (Engine::UI::Image* image = m_Image.Get()) image->SetSprite(item->Icon().Path());
    if (Engine::UI::Text* text = m_Text.Get())
    {
        const std::string label = item->Label();
        // The label identifier is consulted only when the item's own label is empty.
        text->SetString(label.empty() ? Localization::LocalizationManager::GetText(item->LabelID()) : label);
    }
}

} // namespace Game::GUI
