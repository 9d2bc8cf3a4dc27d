#pragma once
// The loot checklist: one cell per entry of the mission's loot list with the item's icon and a check box,
// ticked and moved to the end of the grid once the player no longer has to find it. The pause view shows
// and hides it; every show brings the cells up to date.
#include <any>
#include <vector>

#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Engine
{
class Component;
namespace UI
{
class Button;
class GridLayoutGroup;
class Image;
class RectTransform;
} // namespace UI
} // namespace Engine

namespace Game::Gameplay
{
class GameplayDirector;
}

namespace Game::Settings
{
class ItemSettings;
class LootItem;
} // namespace Game::Settings

namespace Game::GUI
{

class SimpleToggleItem;

/// One cell of the checklist.
class MissionItemControl : public Engine::Component
{
public:
    /// Finds the cell's parts and shows the item.
    void Initialize(const Game::Settings::LootItem* item);
    void SetItem(const Game::Settings::LootItem* item);
    const Game::Settings::LootItem* Item() const { return m_Item; }
    const Game::Settings::ItemSettings* Settings() const;
    bool IsFinished() const { return m_IsFinished; }
    void SetIsFinished(bool isFinished);
    /// Makes the cell's button the selected control.
    void Select();

private:
    const Game::Settings::LootItem* m_Item = nullptr;
    Engine::Ref<Engine::UI::RectTransform> m_Rect;
    Engine::Ref<Engine::UI::Image> m_ItemImage;
    Engine::Ref<Engine::UI::Button> m_Button;
    bool m_IsFinished = false;
    Engine::Ref<Engine::UI::Image> m_CheckBox;
    Engine::Ref<SimpleToggleItem> m_Toggle;
};

class HUDMissionItemsControl : public HUDControl
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnShow() override;
    /// Ticks every cell whose entry the player no longer has to find and moves it behind the others;
    /// makes a cell for an entry that has none yet.
    void GenerateItemsList();
    /// The same over a loot list and the copies of its entries still to find (none: nothing is ticked).
    void GenerateItemsList(const std::vector<Game::Settings::LootItem*>& loot,
                           const std::vector<Game::Settings::LootItem>* required);

    const std::vector<Engine::Ref<MissionItemControl>>& ItemControls() const { return m_ItemControls; }
    MissionItemControl* Template() const { return m_Template.Get(); }
    Engine::UI::GridLayoutGroup* Grid() const { return m_Grid.Get(); }

private:
    void OnPlayerInitialized(Engine::Object* sender, const std::any& param);
    Gameplay::GameplayDirector* Director() const;
    /// A new active cell from the template under the grid, appended to the cells.
    MissionItemControl* AddCell(const Game::Settings::LootItem* item);

    Engine::Ref<MissionItemControl> m_Template;
    Engine::Ref<Engine::UI::GridLayoutGroup> m_Grid;
    std::vector<Engine::Ref<MissionItemControl>> m_ItemControls;
    bool m_Subscribed = false;
};

} // namespace Game::GUI
