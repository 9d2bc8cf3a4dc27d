/*
 * Runs an offer view in a hand-built UI over the engine's local advert service, and checks how an
 * offer ends, what it costs and how long the mission stays paused. The fixture joins service,
 * frontend and user; a test then calls AdvertReady if it wants a video, Open to show the offer,
 * presses buttons and lets time pass with Run. The advert manager, the service registry and the
 * service settings are shared by the whole process, so the destructor resets them for the next
 * test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/services/LocalAdvertService.h"
#include "engine/services/ServiceRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameShopView.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Localization/LocalizedText.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "tests/game/GUI/Dialogs/OfferViewBuilder.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/User/ProfileFixture.h"

using namespace Game::GUI;
using Game::Marketing::AdsManager;
using Game::Marketing::ERewardedVideoReason;
using Result = OfferView::EResultType;

namespace
{

/// Steps the advert service on real time, as the host does: a paused mission keeps adverts going.
struct AdvertStepper : Engine::ISystem
{
    // Not owned, and used without a null test, so it has to be set before the first frame.
    Engine::LocalAdvertService* Service = nullptr;
    // The frame time passed in is ignored: an open offer sets the time scale to 0, and a video
    // timed on scaled time would never end.
    void OnFrame(float) override { Service->Update(Engine::Time::UnscaledDeltaTime()); }
};

Game::Utils::Price Gems(int amount) { return {"Resource.Gems", amount}; }

class OfferViewTest : public ProfileTest::ProfileFixture
{
protected:
    OfferViewTest()
    {
        Game::Marketing::ServiceSettings settings;
        settings.GameID = "1234567";
        Game::Marketing::ServiceSettings::Reset(&settings);
        Content.GameAsset().PremiumCurrencysettings.InGameGemsVendor = "Vendor.Gems";
        // Without latency a short run is enough for the service to answer, while half a second of
        // video leaves time to close or destroy the offer during playback.
        Service.SetLatency(0);
        Service.SetVideoLength(0.5f);
        Stepper.Service = &Service;
        Runtime.AddSystem(&Stepper);
        Engine::ServiceRegistry::SetAdverts(&Service);
        // Clears what an earlier test may have left, so each test decides for itself when adverts
        // start.
        AdsManager::Shutdown();

        root = scene->CreateObject("UI");
        view = GUITest::BuildOfferView(root->CreateChild("Offer"));
        shop = root->CreateChild("Shop")->AddComponent<InGameShopView>();
        // Added after both views, so they are already in the tree when Initialize runs.
        frontend = root->AddComponent<Frontend>();
        fakeScene.SceneData.SetUser(&user);
        frontend->Initialize(&fakeScene);
    }
    ~OfferViewTest() override
    {
        // The service and the stepper are members registered by pointer, so both are taken out
        // here, before the members are destroyed.
        AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        Runtime.RemoveSystem(&Stepper);
        Engine::ServiceRegistry::Clear();
        Game::Marketing::ServiceSettings::Reset();
    }

    /// Opens the offer the way every opener does.
    void Open(std::optional<Game::Utils::Price> price = Gems(10), bool disabled = false)
    {
        // Showing takes two steps: the frontend opens the view, then the view's own Show fills in
        // the offer.
        OfferView* v = frontend->Show<OfferView>();
        ASSERT_EQ(v, view);
        v->Show(ERewardedVideoReason::FreeLockpicks, "Icons/Lockpick", 8002, "three picks", price, disabled);
    }
    /// Lets the advert service start and load a video.
    void AdvertReady()
    {
        AdsManager::Initialize(true);
        // Starting and loading happen over frames, so the video is not there until some time has
        // run.
        Run(0.05f);
        ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable());
    }
    Engine::UI::Button* Button(const char* name) const
    {
        // The name has to be one that BuildOfferView creates, since the result is used without a
        // null test.
        return view->GetSceneObject()->FindDescendant(name)->GetComponent<Engine::UI::Button>();
    }
    Engine::SceneObject* Object(const char* name) const
    {
        // Searches below the direct children too, which ImageDisabled under the play button needs.
        return view->GetSceneObject()->FindDescendant(name);
    }
    int GemsOwned() const { return user.Inventory().GetAmount("Resource.Gems"); }

    Engine::LocalAdvertService Service;
    AdvertStepper Stepper;
    // Created as a member initialiser, so the scene exists when the constructor body builds the UI
    // in it.
    Engine::Scene* scene = Runtime.Scenes().CreateScene("Mission");
    GUITest::FakeScene fakeScene;
    Game::User::User user;
    Engine::SceneObject* root = nullptr;
    OfferView* view = nullptr;
    InGameShopView* shop = nullptr;
    Frontend* frontend = nullptr;
};

} // namespace

TEST_F(OfferViewTest, ShowFillsTheOfferPausesTheMissionAndIsActive)
{
    AdvertReady();
    EXPECT_EQ(view->Result(), Result::None);
    // 1234 gems don't cover the price of 1500, yet the pay button must still be shown: a shortage
    // is dealt with at the press.
    user.Inventory().Add("Resource.Gems", 1234);
    Open(Gems(1500));

    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(view->Result(), Result::Active);
    EXPECT_TRUE(view->IsOpened());
    EXPECT_EQ(Object("TextDescription")->GetComponent<Engine::UI::Text>()->String(), "three picks");
    EXPECT_EQ(Object("TextTitle")->GetComponent<Game::Localization::LocalizedText>()->TextID(), 8002);
    EXPECT_EQ(Object("ImageBoost")->GetComponent<Engine::UI::Image>()->Sprite(), "Icons/Lockpick");
    // The amount is grouped by thousands with a dot.
    EXPECT_EQ(Object("TextCurrencyAmount")->GetComponent<Engine::UI::Text>()->String(), "1.500");
    EXPECT_TRUE(Object("ButtonPayCurrency")->ActiveSelf());
    EXPECT_TRUE(Button("ButtonPlayAd")->Interactable());
    EXPECT_FALSE(Object("ImageDisabled")->ActiveSelf());
    EXPECT_FALSE(Object("TextAdNotAvailable")->ActiveSelf());
}

TEST_F(OfferViewTest, EachWayOutSetsItsResultAndResumesTheMission)
{
    struct Case
    {
        const char* name;
        // Plays a part only where the button starts a video; in the cancel and paid rows it is
        // just filled in.
        Engine::EAdShowOutcome outcome;
        const char* button;
        Result expected;
    };
    // Only a completed video earns the reward. Skipped, unknown and failed ones end the offer like
    // the cancel button.
    const Case cases[] = {
        {"cancel", Engine::EAdShowOutcome::Completed, "ButtonCancel", Result::Canceled},
        {"advert watched", Engine::EAdShowOutcome::Completed, "ButtonPlayAd", Result::FinishedAdd},
        {"advert skipped", Engine::EAdShowOutcome::Skipped, "ButtonPlayAd", Result::Canceled},
        {"advert unknown", Engine::EAdShowOutcome::Unknown, "ButtonPlayAd", Result::Canceled},
        {"advert failed", Engine::EAdShowOutcome::Failed, "ButtonPlayAd", Result::Canceled},
        {"paid", Engine::EAdShowOutcome::Completed, "ButtonPayCurrency", Result::FinishedBought},
    };
    AdvertReady();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Adds the price of one offer, so the paid case can pay whatever the cases before it left.
        user.Inventory().Add("Resource.Gems", 10);
        Service.SetShowOutcome(c.outcome);
        Open(Gems(10));
        Button(c.button)->Press();
        // The paused mission stays paused while the video plays.
        for (int i = 0; i < 60 && view->IsOpened(); ++i)
        {
            // The loop ends once the view closes. A video of half a second takes about 30 of the
            // 60 frames, while a case that closes the view at the press skips the loop.
            EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
            EXPECT_EQ(view->Result(), Result::Active);
            Run(1.0f / 60.0f);
        }
        EXPECT_FALSE(view->IsOpened());
        EXPECT_EQ(view->Result(), c.expected);
        EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
        // A video that was not watched is not loaded again: start the adverts afresh, once the
        // service has answered every request of the old provider.
        Run(0.05f);
        AdsManager::Shutdown();
        AdvertReady();
        user.Inventory().Remove("Resource.Gems", 1000);
    }
}

TEST_F(OfferViewTest, ExactPaymentLeavesNothingAndTooFewGemsOpenTheShopAndStayActive)
{
    // One gem short of the price.
    user.Inventory().Add("Resource.Gems", 9);
    Open(Gems(10));
    Button("ButtonPayCurrency")->Press();
    // Opening the shop is no way out of the offer: it stays open and active with nothing taken, so
    // the player can get gems and press again.
    EXPECT_EQ(view->Result(), Result::Active);
    EXPECT_TRUE(view->IsOpened());
    EXPECT_TRUE(shop->IsOpened());
    // The context has to hold a std::string itself; any_cast throws if it holds a const char*.
    EXPECT_EQ(std::any_cast<std::string>(shop->Context()), "Vendor.Gems");
    EXPECT_EQ(GemsOwned(), 9);

    // Gems got in the shop; pay again.
    shop->Close();
    // 9 + 1 = 10 equals the price, which is enough to pay and leaves 0.
    user.Inventory().Add("Resource.Gems", 1);
    Button("ButtonPayCurrency")->Press();
    EXPECT_EQ(view->Result(), Result::FinishedBought);
    EXPECT_EQ(GemsOwned(), 0);
    EXPECT_FALSE(view->IsOpened());
}

TEST_F(OfferViewTest, AdvertAvailabilityIsCheckedOnceASecondOfRealTime)
{
    // Opened before adverts are started, so the first check finds no video.
    Open();
    EXPECT_FALSE(Button("ButtonPlayAd")->Interactable());
    EXPECT_TRUE(Object("ImageDisabled")->ActiveSelf());
    EXPECT_TRUE(Object("TextAdNotAvailable")->ActiveSelf());
    // Forced on so that the press can reach the click handler, then off again so that the later
    // checks see the view's own change.
    Button("ButtonPlayAd")->SetInteractable(true);
    Button("ButtonPlayAd")->Press();
    Button("ButtonPlayAd")->SetInteractable(false);
    EXPECT_EQ(view->Result(), Result::Active) << "no advert to show: the click does nothing";

    Run(0.1f); // the first frame's check has run; time scale is 0, real time goes on
    AdsManager::Initialize(true);
    Run(0.05f);
    ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable());
    // A video is ready, but about 0.15 seconds have passed since the first check and the next is
    // not due yet.
    EXPECT_FALSE(Button("ButtonPlayAd")->Interactable()) << "not before the second is over";
    // Brings the total to about 1.05 seconds, just past the next check.
    Run(0.9f);
    EXPECT_TRUE(Button("ButtonPlayAd")->Interactable());
    EXPECT_FALSE(Object("ImageDisabled")->ActiveSelf());
    EXPECT_FALSE(Object("TextAdNotAvailable")->ActiveSelf());
}

TEST_F(OfferViewTest, ADisabledOfferNeverChangesItsButtons)
{
    AdvertReady();
    // A video is ready and a price is given, so the flag alone keeps the buttons off.
    Open(Gems(10), true);
    // Long enough for two of the once-a-second checks, so one that ignored the flag would show.
    Run(2.5f);
    EXPECT_FALSE(Button("ButtonPlayAd")->Interactable());
    EXPECT_FALSE(Button("ButtonPayCurrency")->Interactable());
    EXPECT_TRUE(Object("ImageDisabled")->ActiveSelf());
    EXPECT_EQ(view->Result(), Result::Active);
}

TEST_F(OfferViewTest, ThePayButtonIsHiddenWithoutACurrencyRecord)
{
    for (const std::optional<Game::Utils::Price>& price :
         {std::optional<Game::Utils::Price>{}, std::optional<Game::Utils::Price>{{"Resource.Pearls", 5}}})
    {
        // The first round has no price at all, the second a price in a resource for which no
        // record is found; both must look the same.
        Open(price);
        EXPECT_FALSE(Object("ButtonPayCurrency")->ActiveSelf());
        auto* amount = Object("TextCurrencyAmount")->GetComponent<Engine::UI::Text>();
        // Text, colour and icon have to be neutral, so that nothing of another offer shows.
        EXPECT_EQ(amount->String(), "");
        EXPECT_EQ(amount->GetColor(), Engine::Color::White());
        EXPECT_EQ(Object("ImageCurrency")->GetComponent<Engine::UI::Image>()->Sprite(), "");
        view->Close();
    }
}

TEST_F(OfferViewTest, AnAdvertResultAfterTheOfferClosedOrReopenedIsDropped)
{
    AdvertReady();
    Open();
    Button("ButtonPlayAd")->Press();
    view->Close(); // the opener gave up while the video played
    // Closing from outside sets no result, so an opener can tell it from the player's own choice.
    EXPECT_EQ(view->Result(), Result::Active);
    // The first offer's video is still playing here and ends within the next second. Its result
    // belongs to the closed offer; taken for the new one, it would end that with a reward nobody
    // earned.
    Open();
    Run(1.0f);
    EXPECT_TRUE(view->IsOpened());
    EXPECT_EQ(view->Result(), Result::Active);
    // The second offer is still open, so the mission has to stay paused.
    EXPECT_EQ(Engine::Time::TimeScale(), 0.0f);
}

TEST_F(OfferViewTest, AnOfferGoneBeforeItsAdvertEndsIsLeftAlone)
{
    AdvertReady();
    Open();
    Button("ButtonPlayAd")->Press();
    // The view goes while the service still owes it an answer, so the answer must not touch the
    // destroyed object.
    Engine::Destroy(view->GetSceneObject());
    // One second outlasts the video and leaves time to load the next, which shows that the advert
    // side finished its work without the view.
    Run(1.0f);
    EXPECT_TRUE(AdsManager::IsRewardedVideoAvailable()) << "the watched video was answered and reloaded";
}
