// The loot checklist of the pause screen: in the booted tutorial a cell per entry of the mission's loot list
// made when the player starts and a find ticked and moved behind the others at the next opening; over a
// code-built list the rules for entries of one kind and the order of the ticked cells.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Layout.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/SimpleToggleItem.h"
#include "game/GUI/HUD/HUDMissionItemsControl.h"
#include "game/GUI/Views/ExitViews.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/Tutorial/TutorialPlay.h"

namespace
{

using Game::GUI::HUDMissionItemsControl;
using Game::GUI::MissionItemControl;
using Game::Settings::LootItem;

class Checklist : public TestSupport::TutorialPlay
{
protected:
    void SetUp() override
    {
        StartTutorial();
        ASSERT_FALSE(HasFatalFailure());
        Engine::SceneObject* root = Mission()->GetSceneObject();
        Items = root->GetComponentInChildren<HUDMissionItemsControl>(true);
        ASSERT_NE(Items, nullptr);
        ASSERT_NE(Items->Grid(), nullptr);
        ASSERT_NE(Items->Template(), nullptr);
    }
    /// Opens and closes the pause screen, as the pause button does.
    void Pause()
    {
        Game::GUI::Frontend* frontend = Mission()->Frontend();
        auto* view = frontend->Show<Game::GUI::PauseView>();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->Items(), Items);
        view->Close();
    }
    /// The entries of the shown cells in grid order, with a '+' before a ticked one.
    std::vector<std::string> Grid() const
    {
        std::vector<std::string> out;
        Engine::SceneObject* grid = Items->Grid()->GetSceneObject();
        for (size_t i = 0; i < grid->ChildCount(); ++i)
        {
            Engine::SceneObject* o = grid->Child(i);
            auto* cell = o->GetComponent<MissionItemControl>();
            if (!o->ActiveSelf() || !cell || !cell->Item()) continue;
            out.push_back((cell->IsFinished() ? "+" : "") + Name(cell->Item()));
        }
        return out;
    }
    std::string Name(const LootItem* item) const
    {
        const auto& loot = Director->LootItems();
        for (size_t i = 0; i < loot.size(); ++i)
            if (loot[i] == item) return loot[i]->ItemID + "#" + std::to_string(i);
        return "?";
    }
    std::vector<std::string> LootOrder() const
    {
        std::vector<std::string> out;
        for (const LootItem* item : Director->LootItems()) out.push_back(Name(item));
        return out;
    }
    Game::Gameplay::Pickup* PickupOf(const std::string& id) const
    {
        for (Game::Gameplay::Pickup* p : Director->Pickups())
            if (p && p->Settings() && p->Settings()->ID() == id && p->GetSceneObject()->ActiveInHierarchy()) return p;
        return nullptr;
    }

    HUDMissionItemsControl* Items = nullptr;
};

} // namespace

TEST_F(Checklist, ACellPerLootEntryAndAFindTickedAndMovedBehindTheRestAtTheNextPause)
{
    const auto& loot = Director->LootItems();
    ASSERT_GE(loot.size(), 2u);
    ASSERT_EQ(Items->ItemControls().size(), loot.size());
    for (size_t i = 0; i < loot.size(); ++i)
        EXPECT_EQ(Items->ItemControls()[i].Get()->Item(), loot[i]) << i;
    EXPECT_FALSE(Items->Template()->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Grid(), LootOrder());
    Pause();
    EXPECT_EQ(Grid(), LootOrder()) << "nothing found yet";

    // A second start of the player makes no second set of cells.
    Game::Messages::Send(Game::MessageID::Player::Initialized, ThePlayer);
    EXPECT_EQ(Items->ItemControls().size(), loot.size());

    // The first entry found: ticked and moved behind the others at the next pause.
    const std::string found = loot.front()->ItemID;
    Game::Gameplay::Pickup* pickup = PickupOf(found);
    ASSERT_NE(pickup, nullptr) << found;
    ASSERT_TRUE(ThePlayer->TakeItem(pickup, true));
    Frames(1);
    EXPECT_EQ(Grid(), LootOrder()) << "not before the pause screen shows";
    Pause();
    std::vector<std::string> expected = LootOrder();
    expected.erase(expected.begin());
    expected.push_back("+" + LootOrder().front());
    EXPECT_EQ(Grid(), expected);
    const MissionItemControl* cell = Items->ItemControls()[0].Get();
    ASSERT_TRUE(cell->IsFinished());
    EXPECT_TRUE(cell->GetSceneObject()->FindChild("ImageCheckBox")->ActiveSelf());
    EXPECT_TRUE(cell->GetComponentInChildren<Game::GUI::SimpleToggleItem>(true)->IsOn());
    EXPECT_FALSE(Items->ItemControls()[1].Get()->GetSceneObject()->FindChild("ImageCheckBox")->ActiveSelf());
}

// The list's rules over a cell template built in code: the entries of one kind share the first cell, the
// copies still to find tick the entries of a kind first to last, and after each update every ticked cell
// stands behind the rest in loot-list order.
TEST(ChecklistRules, EntriesOfAKindShareTheFirstCellAndTickedCellsStandLastInListOrder)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("HUD");
    runtime.Scenes().SetActiveScene(scene);
    Engine::SceneObject* root = scene->CreateObject("MissionItems");
    root->AddComponent<Engine::UI::RectTransform>();
    root->AddComponent<Engine::UI::CanvasGroup>();
    Engine::SceneObject* grid = root->CreateChild("Grid");
    grid->AddComponent<Engine::UI::RectTransform>();
    grid->AddComponent<Engine::UI::GridLayoutGroup>();
    Engine::SceneObject* templ = grid->CreateChild("MissionItem");
    templ->AddComponent<Engine::UI::RectTransform>();
    templ->AddComponent<Game::GUI::MissionItemControl>();
    templ->CreateChild("ImageCheckBox")->AddComponent<Engine::UI::Image>();
    auto* list = root->AddComponent<HUDMissionItemsControl>();
    list->Initialize(nullptr);
    ASSERT_FALSE(templ->ActiveSelf());

    // Loot A, B, A, C, A.
    std::vector<LootItem> items(5);
    const char* kinds[] = {"A", "B", "A", "C", "A"};
    std::vector<LootItem*> loot;
    for (size_t i = 0; i < items.size(); ++i)
    {
        items[i].ItemID = kinds[i];
        loot.push_back(&items[i]);
    }
    const auto order = [&]
    {
        std::string out;
        for (size_t i = 0; i < grid->ChildCount(); ++i)
            if (auto* cell = grid->Child(i)->GetComponent<MissionItemControl>(); cell && grid->Child(i)->ActiveSelf())
                out += (cell->IsFinished() ? "+" : "") + cell->Item()->ItemID + " ";
        return out;
    };
    const struct
    {
        std::vector<const char*> Left;
        const char* Grid;
    } steps[] = {
        {{"A", "B", "A", "C", "A"}, "A B C "},
        {{"B", "A", "C", "A"}, "B C +A "},  // one A taken: the first A entry, whose cell is the kind's cell
        {{"A", "A", "C"}, "C +A +B "},      // B found: behind the A cell, as A comes first in the list
        {{"A", "A", "C", "A"}, "C +A +B "}, // a cell is never unticked
        {{}, "+B +C +A "}, // the last entry of A moves its cell last once more
    };
    for (const auto& step : steps)
    {
        std::vector<LootItem> left;
        for (const char* kind : step.Left)
        {
            left.emplace_back();
            left.back().ItemID = kind;
        }
        list->GenerateItemsList(loot, &left);
        EXPECT_EQ(order(), step.Grid);
    }
    EXPECT_EQ(list->ItemControls().size(), 3u) << "one cell per kind when made at a show";
    list->GenerateItemsList(loot, nullptr);
    EXPECT_EQ(order(), "+B +C +A ") << "without a player nothing changes";
}
