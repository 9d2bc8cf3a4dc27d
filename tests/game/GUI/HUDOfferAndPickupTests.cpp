// The loot-scan offer button against a mission with five pickups and the offer view, and the pickup
// control with its item info and hint row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/HUD/HUDHintControl.h"
#include "game/GUI/HUD/HUDHintItem.h"
#include "game/GUI/HUD/HUDPickupControl.h"
#include "game/GUI/HUD/HUDTimedControls.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Gameplay/Managers/HintManager.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/GUI/Dialogs/OfferViewBuilder.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/GUI/HUDTestSupport.h"
#include "tests/game/Hints/HintsTestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::GUI;
using Game::Localization::LocalizationManager;
using Game::Marketing::ERewardedVideoReason;

namespace
{

// Plays the scan button in a started mission, with a real hint manager and a real offer view. The
// tests press the button, choose the offer's result themselves and count the pickup marks sent to
// the radar.
class LootScanButton : public TestSupport::FixtureMission
{
protected:
    LootScanButton()
    {
        BuildFixture("LootScanLevel.json");
        Item("Item.GoldWatch");
        // The mission's prices and items are filled in before StartMission below, so that the
        // mission starts with them.
        Mission.LootPrice = {0, 100000};
        Mission.Items = {{"Item.GoldWatch", 5, 5, true, false, 0, 0, nullptr, 0}};
        Engine::SceneObject* ui = Scene->CreateObject("UI");
        Offer = GUITest::BuildOfferView(ui->CreateChild("OfferView"));
        Engine::SceneObject* o = HUDTest::ControlObject(ui, "HUDHintsForAds");
        Engine::SceneObject* button = o->CreateChild("Button");
        button->AddComponent<Engine::UI::Button>();
        // The first test expects this same sprite on the offer's ImageBoost, so the two have to
        // change together.
        HUDTest::AddImage(button, "Image")->SetSprite("Sprites/HUD/LootScan");
        Control = o->AddComponent<HUDHintsForAds>();
        Hud = ui->AddComponent<Frontend>();
        Hud->Initialize(&FakeScene);
        StartMission();
        Director->SetFrontend(Hud);
        // The control gets its director before it is first shown, and the director already knows
        // the frontend by then.
        Control->SetGameplayDirector(Director);
        Hints = Director->GetGameplayManager<Game::Gameplay::HintManager>();
        Control->Show();
    }
    // The time scale is static and outlives the fixture. Some tests end with the offer still open,
    // so it is put back to 1 for whatever runs next.
    ~LootScanButton() override { Engine::Time::SetTimeScale(1); }
    void Press() { Control->Button()->Press(); }
    static bool IsPickupMark(const std::any& param)
    {
        // The pointer form of any_cast gives null for a parameter of another type, where the value
        // form would throw.
        const auto* type = std::any_cast<ERadarItemType>(&param);
        return type && *type == ERadarItemType::Pickup;
    }
    // Counts only the pickup marks, because the log takes every show message on the bus, whatever
    // its kind.
    int Marks(const TestSupport::BusLog& log) const
    {
        int n = 0;
        for (const std::any& p : log.Params)
            n += IsPickupMark(p) ? 1 : 0;
        return n;
    }
    std::string Description() const
    {
        return Offer->GetSceneObject()
            ->FindChild("TextDescription")
            ->GetComponent<Engine::UI::Text>()
            ->String();
    }

    GUITest::FakeScene FakeScene;
    OfferView* Offer = nullptr;
    Frontend* Hud = nullptr;
    HUDHintsForAds* Control = nullptr;
    Game::Gameplay::HintManager* Hints = nullptr;
};

} // namespace

TEST_F(LootScanButton, ThePressOpensTheOfferForTheScan)
{
    ASSERT_NE(Hints, nullptr);
    ASSERT_TRUE(Control->GetSceneObject()->ActiveSelf());
    Press();
    ASSERT_TRUE(Offer->IsOpened());
    EXPECT_EQ(Offer->Reason(), ERewardedVideoReason::HintFindItems);
    // Pins the number behind the enumerator as well as its name, so that reordering the
    // enumeration shows up here.
    EXPECT_EQ(static_cast<int>(Offer->Reason()), 5);
    EXPECT_EQ(Offer->GetSceneObject()
                  ->FindChild("TextTitle")
                  ->GetComponent<Game::Localization::LocalizedText>()
                  ->TextID(),
              HUDHintsForAds::HEADER_TEXT);
    EXPECT_EQ(Offer->GetSceneObject()->FindChild("ImageBoost")->GetComponent<Engine::UI::Image>()->Sprite(),
              "Sprites/HUD/LootScan");
    // The title is checked by its text id, the description by the finished string on the screen.
    EXPECT_EQ(Description(), LocalizationManager::GetText(HUDHintsForAds::DESCRIPTION_TEXT));
    ASSERT_TRUE(Offer->OfferPrice().has_value());
    // The expected price is read from the settings instead of being written out, so new balancing
    // values do not break the test.
    const Game::Utils::Price gems =
        Game::Settings::SettingsManager::GameSettings()->PremiumCurrencysettings.AdToGemConversion;
    EXPECT_EQ(Offer->OfferPrice()->Amount, gems.Amount);
    EXPECT_EQ(Offer->OfferPrice()->ResourceID, gems.ResourceID);
    EXPECT_FALSE(Offer->IsDisabled());
}

TEST_F(LootScanButton, AnAdvertOrTheGemsMarkTheThreeNearestAndACancelNothing)
{
    // The cases share one mission and depend on their order. The cancel leaves all five pickups,
    // the advert marks three of them, and the gems then find only 5 - 3 = 2.
    struct Case
    {
        OfferView::EResultType Result;
        int Marks;
    } cases[] = {
        {OfferView::EResultType::Canceled, 0},
        {OfferView::EResultType::FinishedAdd, 3},
        {OfferView::EResultType::FinishedBought, 2}, // two were left
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Result));
        // A new log for each case keeps the marks of one case out of the count of the next.
        TestSupport::BusLog shown({"hud.radar.show.item"});
        Press();
        Press(); // a second press while the offer runs opens nothing more
        ASSERT_TRUE(Offer->IsOpened());
        // The result is set before the view closes, so that it is already there when the offer
        // ends.
        Offer->SetResult(c.Result);
        Offer->Close();
        // The marks are counted after two seconds of frames, not straight after the close, which
        // gives the control time to act on the result and to end its offer.
        Run(2, DT);
        EXPECT_EQ(Marks(shown), c.Marks);
        EXPECT_FALSE(Control->IsOfferRunning());
    }
    EXPECT_EQ(Hints->GetNearbyItemsCount(), 0);
}

TEST_F(LootScanButton, WithNothingLeftTheOfferIsDisabledAndTheButtonGoesWithinASecond)
{
    // Uses up the pickups through the hint manager, with no offer involved. The disabled offer and
    // the vanishing button below both rest on nothing being left.
    Hints->ShowNearbyPickups(0, 0, false);
    Press();
    ASSERT_TRUE(Offer->IsOpened());
    EXPECT_TRUE(Offer->IsDisabled());
    // The text for an empty scan has the id directly after that of the normal description.
    EXPECT_EQ(Description(), LocalizationManager::GetText(HUDHintsForAds::DESCRIPTION_TEXT + 1));
    Offer->SetResult(OfferView::EResultType::Canceled);
    Offer->Close();
    // Slightly more than the second within which the button has to notice that nothing is left.
    Run(1.05f, DT);
    EXPECT_FALSE(Control->GetSceneObject()->ActiveSelf());
    Control->Show();
    EXPECT_FALSE(Control->GetSceneObject()->ActiveSelf()) << "a later show leaves it hidden";
}

TEST_F(LootScanButton, AnOfferStoppedWithTheHiddenButtonLetsTheNextPressWork)
{
    Press();
    ASSERT_TRUE(Control->IsOfferRunning());
    // Hiding the control while its offer runs cuts off its wait for the result. If it still
    // counted the offer as running afterwards, every later press would be ignored, as a second
    // press is in the test with the three results.
    Control->Hide();
    Offer->SetResult(OfferView::EResultType::Canceled);
    Offer->Close();
    Run(0.1f, DT);
    Control->Show();
    EXPECT_FALSE(Control->IsOfferRunning());
    Press();
    EXPECT_TRUE(Offer->IsOpened());
    EXPECT_TRUE(Control->IsOfferRunning());
}

namespace
{

// Builds the pickup control by hand with the parts it works with: crosshair, button, hint row and
// item info. No frontend takes part, so the fixture does the initialising itself.
class PickupControl : public TestSupport::PlayerTest
{
protected:
    PickupControl()
    {
        SpawnPlayer();
        Engine::SceneObject* o = HUDTest::ControlObject(Scene->CreateObject("HUD"), "HUDPickupControl");
        HUDTest::AddImage(o, "ImageCrosshair")->GetSceneObject()->AddComponent<Engine::UI::TransformTween>();
        Engine::SceneObject* button = o->CreateChild("Button");
        button->AddComponent<EventButton>();
        button->AddComponent<Engine::UI::TransformTween>();
        Engine::SceneObject* hint = HUDTest::ControlObject(o, "HUDHintControl");
        hint->AddComponent<HUDHintControl>();
        Engine::SceneObject* item = hint->CreateChild("HUDHintItem");
        HUDTest::AddImage(item, "Icon");
        item->AddComponent<HUDHintItem>();
        Engine::SceneObject* info = HUDTest::ControlObject(o, "HUDItemInfo");
        HUDTest::AddText(info->CreateChild("Name"), "TextName");
        HUDTest::AddText(info->CreateChild("Description"), "TextDescription");
        HUDTest::AddImage(info, "Image");
        info->CreateChild("InfoShow")->AddComponent<Engine::UI::TweenSequence>();
        info->CreateChild("InfoHide")->AddComponent<Engine::UI::TweenSequence>();
        info->AddComponent<HUDItemInfo>();
        // The parts are initialised first, inactive ones included, and the control itself last.
        // The check on the scene object leaves out behaviours on the control's own object.
        for (Game::GUI::GUIBehaviour* b : o->GetComponentsInChildren<Game::GUI::GUIBehaviour>(true))
            if (b->GetSceneObject() != o) b->Initialize(nullptr);
        Control = o->AddComponent<HUDPickupControl>();
        Control->SetGameplayDirector(Director);
        Control->Initialize(nullptr);
    }
    // Puts a new pickup one unit in front of the origin with the settings of the given item. Each
    // call adds another object to the scene, and the earlier ones stay.
    Game::Gameplay::Pickup* MakePickup(const std::string& id)
    {
        Engine::SceneObject* o = Scene->CreateObject("Pickup");
        o->GetTransform().SetPosition({0, 0, 1});
        auto* pickup = o->AddComponent<Game::Gameplay::Pickup>();
        pickup->SetSettings(Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>(id));
        return pickup;
    }
    HUDPickupControl* Control = nullptr;
};

} // namespace

TEST_F(PickupControl, AListedItemShowsItsPriceAndTheMoneyIconAnyOtherTheLabel)
{
    Game::Settings::LootItem watch;
    watch.ItemID = "Item.GoldWatch";
    watch.RealPrice = 1234;
    // Only the watch is on the loot list. The jewels are a real item but not listed, which is what
    // sends them down the other path.
    SetLoot({watch});
    const auto* money =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ResourceSettings>("Resource.Money");
    ASSERT_NE(money, nullptr);
    struct Case
    {
        const char* Item;
        std::string Name;
        std::string Icon;
    } cases[] = {
        {"Item.GoldWatch", "1.234", money->Icon().Path()},
        {"Item.Jewels", LocalizationManager::GetText(4061), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Item);
        Control->Show(MakePickup(c.Item));
        EXPECT_TRUE(Control->Button()->GetSceneObject()->ActiveSelf());
        EXPECT_TRUE(Control->ItemInfo()->IsShown());
        EXPECT_EQ(Control->ItemInfo()->TextName()->String(), c.Name);
        EXPECT_EQ(Control->ItemInfo()->Image()->Sprite(), c.Icon);
        // With an empty icon the image object has to be switched off, not just left without a
        // sprite.
        EXPECT_EQ(Control->ItemInfo()->Image()->GetSceneObject()->ActiveSelf(), !c.Icon.empty());
        // Hiding also lets go of the pickup, so the second case starts with nothing from the
        // first.
        Control->Hide();
        EXPECT_FALSE(Control->Button()->GetSceneObject()->ActiveSelf());
        EXPECT_EQ(Control->Pickup(), nullptr);
    }
    // If the label were empty, the name check for the jewels would pass on a blank text and prove
    // nothing.
    EXPECT_NE(LocalizationManager::GetText(4061), "");
}

TEST_F(PickupControl, ARefusedTakeShowsWhatIsMissing)
{
    Game::Gameplay::Pickup* pickup = MakePickup("Item.GoldWatch");
    // One known item, one empty id and one id without settings: only the first can become a hint.
    pickup->SetRequiredItems({"InventoryItem.Keycard", "", "InventoryItem.NoSuchThing"});
    Control->Show(pickup);
    // Raises the button's down event directly, with the button as its argument, so no pointer
    // input is needed.
    Control->Button()->Down().Invoke(Control->Button());
    EXPECT_FALSE(pickup->IsTaken());
    ASSERT_EQ(Control->HintItems().size(), 1u) << "the keycard; the empty and unknown entries are skipped";
    // Compares pointers: the hint has to be the very settings object that the settings manager
    // hands out.
    EXPECT_EQ(
        Control->HintItems()[0],
        Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>("InventoryItem.Keycard"));
    EXPECT_TRUE(Control->HintControl()->GetSceneObject()->ActiveSelf());
}

TEST_F(PickupControl, AnEmptyItemInfoStaysInactiveAndAPressWithoutAPickupDoesNothing)
{
    HUDItemInfo* info = Control->ItemInfo();
    info->Show("", "", "");
    EXPECT_FALSE(info->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(info->IsShown());
    // An icon alone is enough to bring the info up; only when all three strings are empty does it
    // stay hidden.
    info->Show("", "", "Sprites/HUD/Icon");
    EXPECT_TRUE(info->GetSceneObject()->ActiveSelf());
    // Nothing was shown on the control before this, so the handler runs with a null pickup and
    // must leave the hint list empty.
    Control->Button()->Down().Invoke(Control->Button());
    EXPECT_TRUE(Control->HintItems().empty());
}
