// The loot checklist of the pause screen in the booted tutorial: a cell per entry of the mission's loot
// list made when the player starts, and at each opening of the pause screen the entries found ticked and
// moved behind the others in loot-list order; the entries of one kind are found first to last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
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

TEST_F(Checklist, FoundLootIsTickedAndMovedBehindTheRestFirstCopyOfAKindFirst)
{
    const auto& loot = Director->LootItems();
    ASSERT_GE(loot.size(), 3u);
    // A cell per entry, in list order, the two entries of the watch's kind with a cell each.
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

    // The kind with two entries: the first of them is ticked at the first find, and the other stays.
    std::string twice;
    for (size_t i = 0; i < loot.size() && twice.empty(); ++i)
        for (size_t j = i + 1; j < loot.size(); ++j)
            if (loot[i]->ItemID == loot[j]->ItemID) twice = loot[i]->ItemID;
    ASSERT_FALSE(twice.empty()) << "the tutorial's loot list holds a kind twice";
    Game::Gameplay::Pickup* first = PickupOf(twice);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ThePlayer->TakeItem(first, true));
    Frames(1);
    Pause();
    std::vector<std::string> expected;
    std::string ticked;
    for (const std::string& name : LootOrder())
        if (ticked.empty() && name.rfind(twice + "#", 0) == 0)
            ticked = "+" + name;
        else
            expected.push_back(name);
    expected.push_back(ticked);
    EXPECT_EQ(Grid(), expected);
    const MissionItemControl* cell = Items->ItemControls()[0].Get();
    for (const auto& c : Items->ItemControls())
        if (c.Get()->IsFinished()) cell = c.Get();
    ASSERT_TRUE(cell->IsFinished());
    EXPECT_TRUE(cell->GetSceneObject()->FindChild("ImageCheckBox")->ActiveSelf());
    EXPECT_TRUE(cell->GetComponentInChildren<Game::GUI::SimpleToggleItem>(true)->IsOn());

    // Another kind found: after the show every ticked cell stands last, in loot-list order.
    std::string other;
    for (const LootItem* item : loot)
        if (item->ItemID != twice && PickupOf(item->ItemID)) other = item->ItemID;
    ASSERT_FALSE(other.empty());
    ASSERT_TRUE(ThePlayer->TakeItem(PickupOf(other), true));
    Frames(1);
    Pause();
    std::vector<std::string> open, done;
    for (const std::string& name : LootOrder())
    {
        const bool found = name.rfind(other + "#", 0) == 0 || "+" + name == ticked;
        (found ? done : open).push_back(found ? "+" + name : name);
    }
    open.insert(open.end(), done.begin(), done.end());
    EXPECT_EQ(Grid(), open);
}
