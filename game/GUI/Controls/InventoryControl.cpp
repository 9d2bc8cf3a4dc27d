/*
 * Builds a grid of item cells from the player's mission inventory each time the control is shown.
 * OnInitialize finds the grid and keeps its first cell, switched off, as the template; OnShow
 * clones that template for each item that has no cell yet. A cell keeps its item's settings and
 * icon and passes button clicks on to handlers registered by id. Cells persist between shows, so
 * OnShow only ever adds to the list.
 */
#include "game/GUI/Controls/InventoryControl.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Localization/LocalizedText.h"
#include "game/Settings/ItemSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(InventoryItemControl, "Game.GUI.InventoryItemControl", Engine::Component);
NJ_REGISTER_TYPE(InventoryControl, "Game.GUI.InventoryControl", GUIBehaviour);

// ---- InventoryItemControl ----

void InventoryItemControl::Initialize()
{
    m_ItemImage.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Image", true));
    m_Button.Reset(GetComponent<Engine::UI::Button>());
    if (auto* b = m_Button.Get())
    {
        // Removing the listener first keeps a repeated Initialize from making one click report
        // twice.
        b->OnClick().RemoveListener(this, &InventoryItemControl::OnButtonClick);
        b->OnClick().AddListener(this, &InventoryItemControl::OnButtonClick);
    }
}

void InventoryItemControl::SetSettings(const Settings::ItemSettings* settings)
{
    m_Settings = settings;
    // The settings are stored before this return, so Settings() reflects the new record even when
    // the old picture stays.
    if (!settings || settings->Icon().Path().empty()) return;
    if (auto* image = m_ItemImage.Get()) image->SetSprite(settings->Icon().Path());
}

int InventoryItemControl::AddClicked(ClickedHandler handler)
{
    // Ids count up from 1 and are not reused, so removing with an old id cannot hit a handler
    // added later.
    const int id = m_NextClickedID++;
    m_Clicked.emplace_back(id, std::move(handler));
    return id;
}

void InventoryItemControl::RemoveClicked(int id)
{
    std::erase_if(m_Clicked, [id](const auto& entry) { return entry.first == id; });
}

void InventoryItemControl::Select()
{
    if (auto* b = m_Button.Get()) b->Select();
}

void InventoryItemControl::OnButtonClick()
{
    // A handler may destroy this cell, so the reference is tested before each call and the walk
    // ends once the cell is gone. Because the walk uses a copy, a handler removed by an earlier
    // one still runs for this click.
    Engine::Ref<InventoryItemControl> self(this);
    // A handler may add or remove handlers: walk a copy.
    const auto handlers = m_Clicked;
    for (const auto& [id, handler] : handlers)
    {
        if (!self.Get()) return;
        if (handler) handler(this);
    }
}

void InventoryItemControl::OnDestroyed()
{
    m_Clicked.clear();
    // This clears every listener on the button, including those that other code added.
    if (auto* b = m_Button.Get()) b->OnClick().RemoveAllListeners();
}

// ---- InventoryControl ----

void InventoryControl::OnInitialize()
{
    GUIBehaviour::OnInitialize();
    Engine::UI::GridLayoutGroup* grid =
        GetSceneObject()->GetComponentInChildren<Engine::UI::GridLayoutGroup>(true);
    m_Invnetory.Reset(grid ? grid->GetSceneObject() : nullptr);
    InventoryItemControl* templ =
        grid ? grid->GetSceneObject()->GetComponentInChildren<InventoryItemControl>(true) : nullptr;
    m_InventoryItemTemplate.Reset(templ);
    // The template stays off because it only serves as the source of copies and must not appear as
    // an item.
    if (templ) templ->GetSceneObject()->SetActive(false);
    m_TextEmpty.Reset(
        BehaviourExtensions::GetComponentInChildren<Localization::LocalizedText>(this, "TextEmpty", true));
    m_InventotyItems.reserve(16);
}

void InventoryControl::OnShow()
{
    GUIBehaviour::OnShow();
    GUI::Frontend* frontend = Frontend();
    Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    Gameplay::ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    InventoryItemControl* source = m_InventoryItemTemplate.Get();
    // Without a player, a template or a grid no cell is added, but the empty text below is still
    // brought up to date.
    if (inventory && source && m_Invnetory)
    {
        // Copied: initialising a new cell must not disturb the walk.
        const std::vector<const Settings::InventoryItemSettings*> items = inventory->GameplayInventory();
        for (const Settings::InventoryItemSettings* item : items)
        {
            if (!item) continue;
            bool listed = false;
            // Items are matched by ID against all cells, including those added earlier in this
            // walk. An inventory of A, B, A therefore gives two cells.
            for (const auto& ref : m_InventotyItems)
                if (const InventoryItemControl* cell = ref.Get();
                    cell && cell->Settings() && cell->Settings()->ID() == item->ID())
                    listed = true;
            if (listed) continue;
            Engine::SceneObject* copy =
                Engine::Templates::Clone(*source->GetSceneObject(), m_Invnetory.Get());
            InventoryItemControl* cell = copy ? copy->GetComponent<InventoryItemControl>() : nullptr;
            if (!cell) break;
            copy->SetName("Item" + std::to_string(m_InventotyItems.size()));
            // The template was switched off in OnInitialize, so its copy is switched on
            // explicitly.
            copy->SetActive(true);
            // Initialize must come before SetSettings, which needs the image found here to show
            // the icon.
            cell->Initialize();
            cell->SetSettings(item);
            m_InventotyItems.emplace_back(cell);
        }
    }
    // This runs after the walk so that cells added just now already hide the text.
    if (auto* empty = m_TextEmpty.Get()) empty->GetSceneObject()->SetActive(m_InventotyItems.empty());
}

} // namespace Game::GUI
