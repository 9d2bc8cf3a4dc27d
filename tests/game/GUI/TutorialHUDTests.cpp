// The HUD's gauges and notices in the real tutorial, booted as the host boots it: the hearts after the
// spawn, the first objective's row, the level's message and countdown volumes off the scripted route,
// the loot scan bought with the local advert, and the keycard counter.
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/TextComposer.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/GameScene.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::GUI;
using Game::Localization::LocalizationManager;

namespace
{

/// The pickup marks the loot scan sends.
class MarkLog : public Engine::Object
{
public:
    // Listens from construction to destruction, so the log's scope is the span in which marks are
    // counted.
    MarkLog() { Game::Messages::Subscribe(Game::MessageID::HUD::RadarShowItem, this, &MarkLog::On); }
    ~MarkLog() override
    {
        // Takes back exactly the subscription of the constructor. The log lives on a test's stack,
        // and the bus must not call it after the test has returned.
        Game::Messages::Unsubscribe(Game::MessageID::HUD::RadarShowItem, this, &MarkLog::On);
    }
    int Pickups = 0;

private:
    void On(Engine::Object*, const std::any& param)
    {
        // The pointer form of any_cast gives null for a parameter of another type instead of
        // throwing, so foreign marks are passed over.
        const auto* type = std::any_cast<ERadarItemType>(&param);
        if (type && *type == ERadarItemType::Pickup) ++Pickups;
    }
};

// Boot fills the three pointers, so each test calls it first. They point to objects of the running
// mission and own nothing.
class TutorialHUD : public TestSupport::TutorialBoot
{
protected:
    /// Boots into the running tutorial with the lesson panel and the briefing put away.
    void Boot()
    {
        StartAtStartScene();
        Director = RunningDirector();
        ASSERT_NE(Director, nullptr);
        Front = Mission()->Frontend();
        // Null when the frontend's screen is of another kind, which the assertion below catches
        // before any HUD control is asked for.
        Screen = dynamic_cast<InGameScreen*>(Front->ScreenController());
        ASSERT_NE(Screen, nullptr);
        auto* lesson = Front->GetView<TutorialView>();
        auto* briefing = Front->GetView<MissionBriefingView>();
        // The two panels are handled in the order in which they are waited for: the lesson is
        // closed before the wait for the briefing begins.
        ASSERT_TRUE(RunUntil([&] { return lesson->IsOpened(); }, 600));
        lesson->Close();
        ASSERT_TRUE(RunUntil([&] { return briefing->IsOpened(); }, 600));
        Front->Close<MissionBriefingView>();
        Frames(2);
    }
    // Searches the whole tree under the frontend, for controls that a test does not get from the
    // screen by GetHUDControl.
    template <class T> T* InScene() const { return Front->GetSceneObject()->GetComponentInChildren<T>(true); }
    // Puts the player one metre below the volume's own position. The volume is named by its path
    // under Director/Interactive, and a wrong name is reported with the failure.
    void Enter(const std::string& volume)
    {
        Engine::SceneObject* o = Mission()->GetSceneObject()->FindChild("Director/Interactive/" + volume);
        ASSERT_NE(o, nullptr) << volume;
        Director->GetPlayer()->TeleportTo(o->GetTransform().Position() - Engine::Vector3{0, 1, 0}, {0, 0, 1},
                                          false, false);
    }
    Game::Gameplay::GameplayDirector* Director = nullptr;
    Frontend* Front = nullptr;
    InGameScreen* Screen = nullptr;
};

} // namespace

TEST_F(TutorialHUD, HeartsObjectivesMessageAndCountdownFollowTheMission)
{
    Boot();
    auto* lives = Screen->GetHUDControl<HUDLivesControl>();
    ASSERT_NE(lives, nullptr);
    std::vector<float> hearts;
    for (const auto& h : lives->Lives())
        hearts.push_back(h->ShownFill());
    EXPECT_EQ(Director->Lives(), 3);
    // Four hearts for three lives: the first one is empty and the other three are full, so the
    // fills add up to the director's count.
    EXPECT_EQ(hearts, (std::vector<float>{0, 1, 1, 1})) << "after player.spawned";

    // The first lesson's objective has its row, with the objective's own words.
    auto* objectives = Screen->GetHUDControl<HUDObjectives>();
    ASSERT_NE(objectives, nullptr);
    std::vector<Game::Gameplay::Objectives::GameplayObjective*> active;
    Director->GetGameplayManager<Game::Gameplay::ObjectivesManager>()->GetActiveObjectives(active);
    ASSERT_FALSE(active.empty());
    ASSERT_TRUE(RunUntil(
        [&]
        {
            // The row may not exist yet in the first frames, so the null check has to come before
            // IsActive.
            return objectives->GetListControlItem(active.front()) &&
                   objectives->GetListControlItem(active.front())->IsActive();
        },
        120));
    std::string row;
    // One row is composed of several parts, not all of them text. Joining the text runs in their
    // shown order has to give the description again.
    for (Engine::SceneObject* part : objectives->GetListControlItem(active.front())->Composer()->ShownParts())
        if (const auto* run = part->GetComponent<Engine::UI::Text>()) row += run->String();
    EXPECT_EQ(row, active.front()->GetShortDescription());

    // Each lesson's objective gets its row in turn once the one before is done.
    std::vector<std::string> rows;
    for (int lesson = 0; lesson < 3; ++lesson)
    {
        // The sequence starts the next lesson a moment after the last one ends.
        ASSERT_TRUE(RunUntil(
            [&]
            {
                // Emptied at each poll, so that front() is an objective active now and not one
                // left from an earlier poll.
                active.clear();
                Director->GetGameplayManager<Game::Gameplay::ObjectivesManager>()->GetActiveObjectives(
                    active);
                // A new lesson is recognised by a name other than the last one recorded. Testing
                // rows.empty() first keeps back() from being called on an empty list in the first
                // round.
                return !active.empty() &&
                       (rows.empty() || active.front()->GetSceneObject()->Name() != rows.back());
            },
            600))
            << lesson;
        Game::Gameplay::Objectives::GameplayObjective* current = active.front();
        ASSERT_TRUE(RunUntil(
            [&]
            {
                HUDObjectiveListControlItem* r = objectives->GetListControlItem(current);
                return r && r->IsActive();
            },
            240))
            << current->GetSceneObject()->Name();
        // The name is recorded before Complete, so nothing is read from the objective once it has
        // ended. Completing it directly replaces the looking, walking and crouching of a real
        // player.
        rows.push_back(current->GetSceneObject()->Name());
        current->Complete();
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"LookAround", "WalkAbout", "CrouchDown"}));

    // The level's message volume: the director's message on the quick information.
    auto* quick = InScene<HUDQuickInfo>();
    ASSERT_NE(quick, nullptr);
    Enter("CrewTipVolume");
    ASSERT_TRUE(RunUntil([&] { return quick->GetSceneObject()->ActiveSelf(); }, 30));
    // The expected words are looked up by their text IDs, so the check does not depend on the
    // language in use.
    EXPECT_EQ(quick->Text()->String(), LocalizationManager::GetText(50009));
    EXPECT_EQ(quick->TextDescription()->String(), LocalizationManager::GetText(50010));

    // The countdown volume: "10" at once, down to its hide.
    auto* countdown = Screen->GetHUDControl<HUDCountdown>();
    ASSERT_NE(countdown, nullptr);
    Enter("TimedDoorVolume");
    ASSERT_TRUE(RunUntil([&] { return countdown->GetSceneObject()->ActiveSelf(); }, 30));
    EXPECT_EQ(countdown->Text()->String(), "10");
    Enter("CrewTipVolume"); // out of the volume, so it does not start again
    // The text is padded to two digits, so five is "05". Waiting for it shows that the count runs
    // on after the player has left the volume.
    ASSERT_TRUE(RunUntil([&] { return countdown->Text()->String() == "05"; }, 6 * 60));
    // The control is hidden at the end but keeps its last text, which is why "00" can still be
    // read afterwards.
    ASSERT_TRUE(RunUntil([&] { return !countdown->GetSceneObject()->ActiveSelf(); }, 6 * 60));
    EXPECT_EQ(countdown->Text()->String(), "00");
}

TEST_F(TutorialHUD, TheLootScanBoughtWithTheAdvertMarksThreePickupsAndTheKeycardCounts)
{
    Boot();
    auto* scan = Screen->GetHUDControl<HUDHintsForAds>();
    ASSERT_NE(scan, nullptr);
    // Has to exist before the scan is bought, or marks sent earlier would be missed.
    MarkLog marks;
    scan->Show();
    ASSERT_TRUE(scan->GetSceneObject()->ActiveSelf());
    // The button does not start the scan: it opens the offer, and the marks come only after the
    // advert chosen there.
    scan->Button()->Press();
    auto* offer = Front->GetView<OfferView>();
    ASSERT_TRUE(offer && offer->IsOpened());
    Engine::SceneObject* play = offer->GetSceneObject()->FindChild("ButtonPlayAd");
    ASSERT_NE(play, nullptr);
    play->GetComponent<Engine::UI::Button>()->Press();
    // Waits for at least three marks, then lets 60 more frames pass and asks for exactly three, so
    // that a late fourth one would fail the test.
    ASSERT_TRUE(RunUntil([&] { return marks.Pickups >= 3; }, 600))
        << "the local advert's finish grants the scan";
    Frames(60);
    EXPECT_EQ(marks.Pickups, 3);

    auto* counter = InScene<HUDItemCounter>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->Counter(), 0);
    Game::Gameplay::Pickup* keycard = nullptr;
    // Pickups may have no settings, hence the check before ID(). If several match, the last one is
    // taken, which serves as well because just one is picked up.
    for (Game::Gameplay::Pickup* p : Director->Pickups())
        if (p->Settings() && p->Settings()->ID() == "InventoryItem.Keycard") keycard = p;
    ASSERT_NE(keycard, nullptr);
    ASSERT_TRUE(Director->GetPlayer()->TakeItem(keycard, true));
    // Read without a frame in between: the counter has to follow the taking itself, not a later
    // update.
    EXPECT_EQ(counter->Counter(), 1);
}
