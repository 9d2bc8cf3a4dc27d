/*
 * Builds a checklist of the mission's loot and ticks what the player has found. Cells are cloned
 * from a template in the grid once the player is initialized, either on the message or at once if
 * he already is. Each show then compares the director's loot list with the player's remaining
 * required items, ticks the cells of found kinds and moves them to the end. Cells point into the
 * director's loot entries, so these have to outlive them.
 */
#include "game/GUI/HUD/HUDMissionItemsControl.h"

#include <string>
#include <unordered_map>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/SimpleToggleItem.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(MissionItemControl, "Game.GUI.MissionItemControl", Engine::Component);

namespace
{
/// The identifier a cell or an entry is matched by: its settings' when it has them.
std::string KindOf(const Game::Settings::LootItem& item)
{
    return item.Settings ? item.Settings->ID() : item.ItemID;
}
} // namespace

// ---- cell ----

void MissionItemControl::Initialize(const Game::Settings::LootItem* item)
{
    m_Button.Reset(GetComponentInChildren<Engine::UI::Button>(true));
    m_Toggle.Reset(GetComponentInChildren<SimpleToggleItem>(true));
    m_Rect.Reset(GetComponent<Engine::UI::RectTransform>());
    m_ItemImage.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Image", true));
    m_CheckBox.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageCheckBox", true));
    SetItem(item);
}

// Keeps the pointer, not a copy. An item without settings or icon leaves the image as it was.
void MissionItemControl::SetItem(const Game::Settings::LootItem* item)
{
    m_Item = item;
    const Game::Settings::ItemSettings* settings = Settings();
    if (Engine::UI::Image* image = m_ItemImage.Get())
        if (settings && !settings->Icon().IsEmpty()) image->SetSprite(settings->Icon().Path());
}

const Game::Settings::ItemSettings* MissionItemControl::Settings() const { return m_Item ? m_Item->Settings : nullptr; }

void MissionItemControl::SetIsFinished(bool isFinished)
{
    m_IsFinished = isFinished;
    if (Engine::UI::Image* box = m_CheckBox.Get()) box->GetSceneObject()->SetActive(isFinished);
    if (SimpleToggleItem* toggle = m_Toggle.Get()) toggle->SetIsOn(isFinished);
}

void MissionItemControl::Select()
{
    if (Engine::UI::Button* button = m_Button.Get())
    {
        button->Select();
        Engine::UI::BaseEventData e;
        button->OnSelect(e);
    }
}

// ---- checklist ----

void HUDMissionItemsControl::OnInitialize()
{
    HUDControl::OnInitialize();
    m_Grid.Reset(GetComponentInChildren<Engine::UI::GridLayoutGroup>(true));
    Engine::UI::GridLayoutGroup* grid = m_Grid.Get();
    // The template is looked up inside the grid and switched off so that it does not appear as a
    // cell; AddCell only clones it.
    m_Template.Reset(grid ? grid->GetComponentInChildren<MissionItemControl>(true) : nullptr);
    if (MissionItemControl* cell = m_Template.Get()) cell->GetSceneObject()->SetActive(false);
    // The flag keeps a second OnInitialize from subscribing twice, and lets OnDeinitialize
    // unsubscribe only what was subscribed.
    if (!m_Subscribed)
    {
        Messages::Subscribe(MessageID::Player::Initialized, this, &HUDMissionItemsControl::OnPlayerInitialized);
        m_Subscribed = true;
    }
    // The mission may have set its player up before the HUD: the cells are made now, as they would have been.
    const Gameplay::GameplayDirector* director = Director();
    const Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    if (player && player->IsInitialized()) OnPlayerInitialized(nullptr, {});
}

void HUDMissionItemsControl::OnDeinitialize()
{
    HUDControl::OnDeinitialize();
    if (!m_Subscribed) return;
    Messages::Unsubscribe(MessageID::Player::Initialized, this, &HUDMissionItemsControl::OnPlayerInitialized);
    m_Subscribed = false;
}

Gameplay::GameplayDirector* HUDMissionItemsControl::Director() const
{
    const GUI::Frontend* frontend = Frontend();
    return frontend ? frontend->GameplayDirector() : nullptr;
}

// Returns null when the template, the grid or the clone is missing, so callers have to test the
// result. The copy is switched on explicitly because its source is kept inactive.
MissionItemControl* HUDMissionItemsControl::AddCell(const Game::Settings::LootItem* item)
{
    MissionItemControl* source = m_Template.Get();
    Engine::UI::GridLayoutGroup* grid = m_Grid.Get();
    if (!source || !grid) return nullptr;
    Engine::SceneObject* copy = Engine::Templates::Clone(*source->GetSceneObject(), grid->GetSceneObject());
    MissionItemControl* cell = copy ? copy->GetComponent<MissionItemControl>() : nullptr;
    if (!cell) return nullptr;
    copy->SetActive(true);
    cell->Initialize(item);
    m_ItemControls.emplace_back(cell);
    return cell;
}

void HUDMissionItemsControl::OnPlayerInitialized(Engine::Object*, const std::any&)
{
    // Cells are made once; a later player start finds them there.
    if (!m_ItemControls.empty()) return;
    if (const Gameplay::GameplayDirector* director = Director())
        for (const Game::Settings::LootItem* item : director->LootItems())
            if (item) AddCell(item);
    if (MissionItemControl* cell = m_Template.Get()) cell->GetSceneObject()->SetActive(false);
}

void HUDMissionItemsControl::OnShow()
{
    HUDControl::OnShow();
    GenerateItemsList();
}

void HUDMissionItemsControl::GenerateItemsList()
{
    const Gameplay::GameplayDirector* director = Director();
    if (!director) return;
    const Gameplay::Player* player = director->GetPlayer();
    // Without a player the required list is null: missing cells are still made, but nothing is
    // ticked, because no list is not the same as an empty one, which means everything was found.
    GenerateItemsList(director->LootItems(), player ? &player->RequiredItems() : nullptr);
}

void HUDMissionItemsControl::GenerateItemsList(const std::vector<Game::Settings::LootItem*>& loot,
                                               const std::vector<Game::Settings::LootItem>* required)
{
    // The player holds copies of the entries and gives up the first copy of a kind at each find, so the
    // entries of a kind are found in list order: the entry of rank r among them is still held while no
    // more than r of its kind were taken.
    std::unordered_map<std::string, size_t> ofKind, left, rank;
    for (const Game::Settings::LootItem* entry : loot)
        if (entry) ++ofKind[KindOf(*entry)];
    if (required)
        for (const Game::Settings::LootItem& copy : *required)
            ++left[KindOf(copy)];
    std::unordered_map<std::string, MissionItemControl*> cells;
    // emplace keeps the first cell of a kind, so loot entries of one kind share that cell below.
    for (const Engine::Ref<MissionItemControl>& c : m_ItemControls)
        if (MissionItemControl* cell = c.Get(); cell && cell->Item()) cells.emplace(KindOf(*cell->Item()), cell);

    for (const Game::Settings::LootItem* entry : loot)
    {
        if (!entry) continue;
        const std::string kind = KindOf(*entry);
        // Indexing adds a null entry for a kind that has no cell yet, and the reference lets
        // AddCell's result fill it in place.
        MissionItemControl*& cell = cells[kind];
        if (!cell) cell = AddCell(entry);
        const size_t r = rank[kind]++;
        if (!cell || !required) continue;
        const size_t total = ofKind[kind], held = left[kind];
        // The counts are unsigned, so holding more than the list contains would wrap to a huge
        // number without this test. With two entries of a kind and one still held, taken is 1:
        // rank 0 passes the check below and rank 1 is skipped.
        const size_t taken = total > held ? total - held : 0;
        if (taken <= r) continue;

        cell->SetIsFinished(true);
        Engine::SceneObject* object = cell->GetSceneObject();
        // Each found cell goes to the last place in turn, so open items stay in front and found
        // ones follow in loot order.
        if (Engine::SceneObject* parent = object->Parent()) object->SetSiblingIndex(parent->ChildCount() - 1);
    }
}

} // namespace Game::GUI
