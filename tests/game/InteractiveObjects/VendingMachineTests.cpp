// Vending machines in a small level: the player uses them, the offer dialog opens over the mission and
// its result decides what the machine grants.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentWeapons.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/OfferView.h"
#include "game/Gameplay/InteractiveObjects/VendingMachineInteractiveObject.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/GUI/Dialogs/OfferViewBuilder.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;
using Game::GUI::OfferView;
using Game::Marketing::ERewardedVideoReason;

namespace
{

// The machines, their one shared offer view, the frontend and the director live in one level that
// is built afresh for each test. A test uses a machine, sets the view's result in place of a
// player's choice, then steps frames so that the machine's routine can read it.
class VendingMachines : public TestSupport::ZoneLevel
{
protected:
    // The offer view is built under the UI object before the frontend on that object is
    // initialised, and the director gets the frontend only once it is ready.
    void SetUp() override
    {
        // A fatal failure here leaves SetUp, and the framework then skips the test body, so no
        // test runs with the null view or frontend.
        ASSERT_TRUE(LoadAndSpawn("VendingMachines.json"));
        Engine::SceneObject* ui = Scene->CreateObject("UI");
        Offer = GUITest::BuildOfferView(ui->CreateChild("OfferView"));
        Hud = ui->AddComponent<Game::GUI::Frontend>();
        Hud->Initialize(&FakeScene);
        Director->SetFrontend(Hud);
        Frames(1);
    }
    // The time scale is global and an open offer sets it to 0. Some tests end with the offer still
    // open, so without this reset the next test would start paused.
    void TearDown() override { Engine::Time::SetTimeScale(1); }
    template <class T> T* Machine(const std::string& name) { return Get<T>("Director/" + name); }
    /// Uses the machine and answers its offer with the result; then lets the routine finish.
    void Buy(InteractiveObject* machine, OfferView::EResultType result)
    {
        // A fatal failure in this helper ends only the helper, not the test that called it. The
        // result may be set only while the offer is open, and the frames after it let the routine
        // take the result and finish.
        ASSERT_TRUE(machine->Interact(Player));
        Frames(1);
        ASSERT_TRUE(Offer->IsOpened());
        Offer->SetResult(result);
        Frames(3);
    }

    // A member rather than a local of SetUp, so that the address handed to the frontend stays
    // valid for the whole test.
    GUITest::FakeScene FakeScene;
    OfferView* Offer = nullptr;
    Game::GUI::Frontend* Hud = nullptr;
    // Capturing starts when the fixture is constructed, ahead of SetUp, so messages logged while
    // the level is built can be checked too.
    TestSupport::LogCapture Log;
};

// What one machine must show in the offer. The text is a std::string because two of the cases
// fetch theirs from the localization tables at run time.
struct OfferCase
{
    const char* Machine;
    ERewardedVideoReason Reason;
    const char* Icon;
    int Header;
    std::string Text;
};

TEST_F(VendingMachines, EachKindOpensItsOfferWithReasonIconHeaderTextAndPrice)
{
    using Game::Localization::LocalizationManager;
    // A boost's text is made from its attribute and value, while ammunition and lives use a fixed
    // text. Stamina has no reason of its own, so the chocolate machine reports Unknown but still
    // opens an offer.
    const OfferCase cases[] = {
        {"Ammo", ERewardedVideoReason::VendingMachineAmmo, "Sprites/Machines/Ammo", 8004,
         LocalizationManager::GetText(1106)},
        {"Coffee", ERewardedVideoReason::VendingMachineSpeed, "", 8005, "MOVEMENT SPEED +15%"},
        {"Chocolate", ERewardedVideoReason::Unknown, "", 8005, "STAMINA +20%"},
        {"Lives", ERewardedVideoReason::VendingMachineLife, "Sprites/Machines/Lives", 8006,
         LocalizationManager::GetText(8001)},
    };
    for (const OfferCase& c : cases)
    {
        SCOPED_TRACE(c.Machine);
        auto* machine = Machine<VendingMachineInteractiveObject>(c.Machine);
        ASSERT_TRUE(machine->Interact(Player));
        // The offer is open as soon as Interact returns; no frame has to pass first.
        ASSERT_TRUE(Offer->IsOpened());
        EXPECT_EQ(Offer->Reason(), c.Reason);
        EXPECT_EQ(
            Offer->GetSceneObject()->FindChild("ImageBoost")->GetComponent<Engine::UI::Image>()->Sprite(),
            c.Icon);
        EXPECT_EQ(Offer->GetSceneObject()
                      ->FindChild("TextTitle")
                      ->GetComponent<Game::Localization::LocalizedText>()
                      ->TextID(),
                  c.Header);
        EXPECT_EQ(
            Offer->GetSceneObject()->FindChild("TextDescription")->GetComponent<Engine::UI::Text>()->String(),
            c.Text);
        ASSERT_TRUE(Offer->OfferPrice().has_value());
        EXPECT_EQ(Offer->OfferPrice()->Amount, 2);
        EXPECT_EQ(Offer->OfferPrice()->ResourceID, "Resource.Gems");
        EXPECT_EQ(Engine::Time::TimeScale(), 0) << "the offer pauses the mission";
        // The four machines share one view, so each offer is cancelled and its routine allowed to
        // end before the next machine is used. The routine gets there although the time scale was
        // 0 when the offer was answered.
        Offer->SetResult(OfferView::EResultType::Canceled);
        Frames(3);
        EXPECT_FALSE(machine->IsOfferRunning());
    }
}

TEST_F(VendingMachines, AdvertAndGemsGrantTheSameAndACancelGrantsNothing)
{
    // Speed is the running total of the statistic after the case, not what the case adds: the
    // cancel leaves 0, the advert makes it 1 and the purchase 2.
    struct PayCase
    {
        OfferView::EResultType Result;
        int Speed;
    };
    const PayCase cases[] = {
        {OfferView::EResultType::Canceled, 0},
        {OfferView::EResultType::FinishedAdd, 1},
        {OfferView::EResultType::FinishedBought, 2},
    };
    auto* coffee = Machine<BoostMachineInteractiveObject>("Coffee");
    Game::RPG::Attribute* speed = Player->Attributes()->MovementSpeed();
    ASSERT_NE(speed, nullptr);
    // Read once, before any boost, so each case is measured against the unboosted value.
    const float before = speed->Value();
    for (const PayCase& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.Result));
        // The machine is the key its boost is registered under. Taking the last case's boost off
        // keeps the expected gain at 15; the purchase would otherwise be measured on top of the
        // advert's 15.
        Player->Attributes()->Unregister(coffee);
        Buy(coffee, c.Result);
        EXPECT_EQ(Director->MissionStatistics().VendingMachineSpeedUsed, c.Speed);
        EXPECT_FLOAT_EQ(speed->Value(), before + (c.Speed > 0 ? 15 : 0));
        // The cancel case runs first, so no clip of an earlier grant can be counted against it.
        EXPECT_EQ(coffee->Audio()->OneShotCount() > 0, c.Speed > 0) << "the grant's clip";
        coffee->Audio()->Stop();
    }
    Player->Attributes()->Unregister(coffee);
}

TEST_F(VendingMachines, AnotherAttributeIsGrantedWithoutAStatistic)
{
    auto* chocolate = Machine<BoostMachineInteractiveObject>("Chocolate");
    Buy(chocolate, OfferView::EResultType::FinishedBought);
    EXPECT_GT(Player->Attributes()->Stamina()->Value(), 0);
    const auto& s = Director->MissionStatistics();
    // One sum stands for all four counters: a stamina boost belongs to none of them, though the
    // boost itself is granted.
    EXPECT_EQ(s.VendingMachineSpeedUsed + s.VendingMachineStealthUsed + s.VendingMachineAmmoUsed +
                  s.VendingMachineLifeUsed,
              0);
    Player->Attributes()->Unregister(chocolate);
}

TEST_F(VendingMachines, TheAmmunitionMachineSkipsAnUnknownRecordAndCountsItsUse)
{
    auto* ammo = Machine<AmmoMachineInteractiveObject>("Ammo");
    // The unknown record is dropped while the machine is set up, which leaves one usable entry;
    // the message about it was logged during SetUp, before this body began.
    ASSERT_EQ(ammo->AmmoSettings().size(), 1u);
    EXPECT_TRUE(Log.Contains("AmmoMachine Ammo: no ammunition record 'Ammunition.NoSuchAmmo'; skipped"));
    Buy(ammo, OfferView::EResultType::FinishedAdd);
    EXPECT_EQ(Director->MissionStatistics().VendingMachineAmmoUsed, 1);
    EXPECT_FALSE(ammo->IsOfferRunning());
    // A finished purchase does not use the machine up: the second use opens a new offer, which
    // stays open when the test ends.
    EXPECT_TRUE(ammo->Interact(Player)) << "usable again";
    EXPECT_TRUE(Offer->IsOpened());
}

TEST_F(VendingMachines, BoughtAmmunitionReachesTheArmedPistol)
{
    const auto* pistolItem =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>(
            "InventoryItem.Pistol");
    ASSERT_NE(pistolItem, nullptr);
    // Adding the item to the inventory is what gives the player the weapon that the loop below
    // looks for.
    Player->Inventory()->AddGameplayItem(pistolItem);
    Game::Gameplay::WeaponFirearm* pistol = nullptr;
    for (const Engine::Ref<Game::Gameplay::Weapon>& w : Player->WeaponComponent()->Weapons())
        if (auto* firearm = dynamic_cast<Game::Gameplay::WeaponFirearm*>(w.Get())) pistol = firearm;
    ASSERT_NE(pistol, nullptr);
    const int before = pistol->Ammo();
    auto* ammo = Machine<AmmoMachineInteractiveObject>("Ammo");
    Buy(ammo, OfferView::EResultType::FinishedBought);
    // The grant is capped at the weapon's maximum. With 10 rounds, a grant of 20 and a maximum of
    // 25, the result would be 25, not 30.
    EXPECT_EQ(pistol->Ammo(), std::min(before + ammo->AmmoSettings().front()->Amount(), pistol->MaxAmmo()));
    // Needed beside the equality, which a pistol that was full from the start would meet without
    // being given anything.
    EXPECT_GT(pistol->Ammo(), before);
}

/// A boost of another attribute: content has no stealth or health booster, so the chocolate machine's
/// record is given the case's attribute before the level is built.
struct BoostCase
{
    const char* Attribute;
    ERewardedVideoReason Reason;
    const char* Text;
    // Expected value of the stealth counter after one paid use.
    int StealthUsed;
};

// Runs the vending machine level once for each BoostCase, with the case's attribute in place of
// the chocolate's own.
class BoostKinds : public VendingMachines, public ::testing::WithParamInterface<BoostCase>
{
protected:
    void SetUp() override
    {
        // The pointer leads to the settings manager's own record, so the change below is seen by
        // whoever reads that record when the level is built.
        auto* record = Game::Settings::SettingsManager::GetSettings<Game::Settings::BoosterSettings>(
            "Consumable.Chocolate");
        ASSERT_NE(record, nullptr);
        Game::RPG::AttributeData entry;
        entry.AttributeID = GetParam().Attribute;
        entry.Value = 10;
        entry.Duration = 30;
        // The whole list is replaced, so the stamina entry is gone and the case's attribute is the
        // only one the machine can offer.
        record->m_Attributes = {entry};
        VendingMachines::SetUp();
    }
};

TEST_P(BoostKinds, TheOfferNamesTheAttributeAndOnlyAStealthBoostIsCounted)
{
    const BoostCase& c = GetParam();
    auto* machine = Machine<BoostMachineInteractiveObject>("Chocolate");
    Game::RPG::Attribute* attribute = Player->Attributes()->GetAttribute(c.Attribute);
    ASSERT_NE(attribute, nullptr);
    const float before = attribute->Value();
    ASSERT_TRUE(machine->Interact(Player));
    ASSERT_TRUE(Offer->IsOpened());
    EXPECT_EQ(Offer->Reason(), c.Reason);
    EXPECT_EQ(
        Offer->GetSceneObject()->FindChild("TextDescription")->GetComponent<Engine::UI::Text>()->String(),
        c.Text);
    Offer->SetResult(OfferView::EResultType::FinishedAdd);
    Frames(3);
    // The entry's value of 10 is added to the attribute as it is, and the offer shows the same
    // number as +10%.
    EXPECT_FLOAT_EQ(attribute->Value(), before + 10);
    const auto& s = Director->MissionStatistics();
    EXPECT_EQ(s.VendingMachineStealthUsed, c.StealthUsed);
    EXPECT_EQ(s.VendingMachineSpeedUsed + s.VendingMachineAmmoUsed + s.VendingMachineLifeUsed, 0);
    Player->Attributes()->Unregister(machine);
}

// Stealth has both a reason and a counter. Health has neither: its offer reports Unknown and no
// counter moves, yet the boost is granted all the same.
INSTANTIATE_TEST_SUITE_P(
    StealthAndHealth, BoostKinds,
    ::testing::Values(BoostCase{"Attribute.Stealth", ERewardedVideoReason::VendingMachineStealth,
                                "STEALTH +10%", 1},
                      BoostCase{"Attribute.Health", ERewardedVideoReason::Unknown, "HEALTH +10%", 0}));

TEST_F(VendingMachines, ABoostWithoutARecordOpensNoOffer)
{
    auto* broken = Machine<BoostMachineInteractiveObject>("Broken");
    // What Interact returns is left open here; the test holds only that no offer and no running
    // routine follow from it.
    broken->Interact(Player);
    Frames(1);
    EXPECT_FALSE(Offer->IsOpened());
    EXPECT_FALSE(broken->IsOfferRunning());
    EXPECT_TRUE(
        Log.Contains("BoostMachine Broken: booster 'Consumable.NoSuchBooster' has no record or no attribute "
                     "entry; no offer"));
}

TEST_F(VendingMachines, ASecondUseWhileTheOfferRunsStartsNoSecondRoutine)
{
    auto* coffee = Machine<BoostMachineInteractiveObject>("Coffee");
    ASSERT_TRUE(coffee->Interact(Player));
    Frames(1);
    // The second use comes while the first routine still waits for the result. Had it started
    // another routine, both would read the one answer and the counter would reach 2.
    coffee->Interact(Player);
    Offer->SetResult(OfferView::EResultType::FinishedBought);
    Frames(4);
    EXPECT_EQ(Director->MissionStatistics().VendingMachineSpeedUsed, 1) << "granted once";
    Player->Attributes()->Unregister(coffee);
}

TEST_F(VendingMachines, ABoughtLifeFillsThemAndTheMachineIsGoneUntilTheNextRespawn)
{
    auto* lives = Machine<LivesMachineInteractiveObject>("Lives");
    // The level starts one life short of the maximum, so the machine has something to sell and a
    // single purchase fills the lives.
    ASSERT_EQ(Director->Lives(), 3);
    ASSERT_EQ(Director->MaxLives(), 4);
    ASSERT_TRUE(lives->Interact(Player));
    Frames(1);
    Offer->SetResult(OfferView::EResultType::FinishedBought);
    // The grant and the machine's disappearance fall in different frames: two frames after the
    // result the lives are full, and one more frame hides the object.
    Frames(2);
    EXPECT_EQ(Director->Lives(), 4);
    EXPECT_EQ(Director->MissionStatistics().VendingMachineLifeUsed, 1);
    EXPECT_TRUE(lives->GetSceneObject()->ActiveSelf()) << "still there in the frame of the grant";
    Frames(1);
    EXPECT_FALSE(lives->GetSceneObject()->ActiveSelf()) << "gone the frame after";
    // The machine comes back inside the send itself, with no frame between. It is there again but
    // refuses to be used, as the player already has 4 of 4 lives.
    Game::Messages::Send(Game::MessageID::Player::Respawned, nullptr);
    EXPECT_TRUE(lives->GetSceneObject()->ActiveSelf());
    EXPECT_FALSE(lives->Interact(Player)) << "refused at full lives";
    EXPECT_FALSE(Offer->IsOpened());
}

struct GlowCase
{
    const char* What;
    Engine::Vector3 PlayerAt;
    Engine::Vector3 Facing;
    bool Shown;
};

TEST_F(VendingMachines, TheGlowShowsWithinRangeInFrontOfThePlayerAndIsTestedEveryThirdOfASecond)
{
    auto* ammo = Machine<AmmoMachineInteractiveObject>("Ammo");
    Engine::SceneObject* glow = ammo->Effect();
    ASSERT_NE(glow, nullptr);
    // The labels and positions put the machine at z = 5: from z = -14.5 it is 19.5 m away and from
    // -15.5 it is 20.5 m, so the limit lies between the two. In the last case the machine is
    // exactly at right angles to the player's facing, and that still counts as in front.
    const GlowCase cases[] = {
        {"near, facing it", {0, 0, 0}, {0, 0, 1}, true},
        {"near, back to it", {0, 0, 0}, {0, 0, -1}, false},
        {"19.5 m off, facing it", {0, 0, -14.5f}, {0, 0, 1}, true},
        {"20.5 m off", {0, 0, -15.5f}, {0, 0, 1}, false},
        {"beside it", {-5, 0, 5}, {0, 0, 1}, true},
    };
    for (const GlowCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        Player->GetTransform().SetPosition(c.PlayerAt);
        Player->GetTransform().SetForward(c.Facing);
        // Longer than a third of a second, so at least one test of the glow falls after the player
        // has been moved.
        Run(0.4f, DT);
        EXPECT_EQ(glow->ActiveSelf(), c.Shown);
    }
    Player->GetTransform().SetPosition({0, 0, 0});
    Player->GetTransform().SetForward({0, 0, -1});
    Run(0.4f, DT);
    ASSERT_FALSE(glow->ActiveSelf());
    // From a hidden glow, only the facing changes. The frames until the glow appears measure how
    // long a change can wait for the next test.
    Player->GetTransform().SetForward({0, 0, 1});
    Frames(1);
    int frames = 1;
    // The cap of 20 frames makes a glow that never appears fail the check below instead of looping
    // forever.
    while (!glow->ActiveSelf() && frames < 20)
    {
        Frames(1);
        ++frames;
    }
    EXPECT_LE(frames, 11) << "within 0.34 s";
    EXPECT_GE(frames, 1);
}

TEST(BoostOfferText, TheNameIsInCapitalsOverTheWholeTextAndTheValueRoundedHalfAwayFromZero)
{
    struct TextCase
    {
        const char* Name;
        float Value;
        const char* Text;
    };
    // The plus sign is put before every value, so -2.5 becomes -3 and reads "+-3%". 12.5 goes up
    // to 13 and 2.4 down to 2. Accented letters are raised as well, while ß stays as it is.
    const TextCase cases[] = {
        {"Movement speed", 15, "MOVEMENT SPEED +15%"},
        {"Betäubungsdauer", 12.5f, "BETÄUBUNGSDAUER +13%"},
        {"Straße", 2.4f, "STRAßE +2%"},
        {"élan", -2.5f, "ÉLAN +-3%"},
        {"x", 0.5f, "X +1%"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(BoostMachineInteractiveObject::OfferText(c.Name, c.Value), c.Text) << c.Name;
}

/// "interactiveObject.activated" senders' names.
class Activations : public Engine::Object
{
public:
    // Listens for as long as the object lives, so a test sets the counted span by where it
    // declares it.
    Activations()
    {
        Game::Messages::Subscribe(Game::MessageID::InteractiveObject::Activated, this, &Activations::On);
    }
    // Takes back the same message, object and method that were subscribed, so the bus keeps no
    // pointer to a destroyed listener.
    ~Activations() override
    {
        Game::Messages::Unsubscribe(Game::MessageID::InteractiveObject::Activated, this, &Activations::On);
    }
    int Count = 0;

private:
    // Sender and payload are ignored: an activation by any object counts, not only one by the
    // machine under test.
    void On(Engine::Object*, const std::any&) { ++Count; }
};

TEST_F(VendingMachines, TheUseSideEffectsComeWhenTheOfferOpensBeforeThePlayerPays)
{
    // Declared after SetUp has run, so messages from building the level are not counted.
    Activations activated;
    auto* ammo = Machine<AmmoMachineInteractiveObject>("Ammo");
    ASSERT_TRUE(ammo->Interact(Player));
    Frames(1);
    // Active is the result while the offer still waits for an answer, so the activation counted
    // next cannot come from a payment.
    EXPECT_EQ(Offer->Result(), OfferView::EResultType::Active);
    EXPECT_EQ(activated.Count, 1) << "before any payment";
    Offer->SetResult(OfferView::EResultType::Canceled);
    Frames(3);
    EXPECT_EQ(activated.Count, 1);
    EXPECT_EQ(Director->MissionStatistics().VendingMachineAmmoUsed, 0);
}

TEST_F(VendingMachines, AMachineRemovedWhileItsOfferIsOpenGrantsNothing)
{
    auto* ammo = Machine<AmmoMachineInteractiveObject>("Ammo");
    ASSERT_TRUE(ammo->Interact(Player));
    Frames(1);
    // The pointer to the machine must not be used after this. The view belongs to the UI object
    // and outlives it, so it can still be answered, with no machine left to act on the answer.
    Engine::DestroyImmediate(ammo->GetSceneObject());
    Offer->SetResult(OfferView::EResultType::FinishedBought);
    Frames(3);
    EXPECT_EQ(Director->MissionStatistics().VendingMachineAmmoUsed, 0);
}

TEST_F(VendingMachines, ABoostLeavesItsBuyerWhenTheMachineGoes)
{
    auto* coffee = Machine<BoostMachineInteractiveObject>("Coffee");
    Game::RPG::Attribute* speed = Player->Attributes()->MovementSpeed();
    const float before = speed->Value();
    Buy(coffee, OfferView::EResultType::FinishedAdd);
    ASSERT_FLOAT_EQ(speed->Value(), before + 15);
    // The machine is the key of its boost, so the entry has to go with it. The attribute belongs
    // to the player and stays readable afterwards.
    Engine::DestroyImmediate(coffee->GetSceneObject());
    Frames(2);
    EXPECT_FLOAT_EQ(speed->Value(), before) << "no entry of a destroyed machine stays registered";
}

} // namespace
