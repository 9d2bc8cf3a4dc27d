// The lives, stamina, stealth and item gauges against a player, its director and enemies the test sets.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Tween.h"
#include "game/Components/ComponentInventory.h"
#include "game/Components/ComponentStamina.h"
#include "game/GUI/Controls/ProgressBarControl.h"
#include "game/GUI/HUD/HUDGauges.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/GUI/HUDTestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::GUI;
using Game::MessageID;
using Game::Messages;

namespace
{

// Puts the player in the scene and adds a HUD root before a derived fixture's constructor runs, so
// Stamina and Stealth can attach their controls at once. Ui is a plain pointer to an object the
// scene created.
class Gauges : public TestSupport::PlayerTest
{
protected:
    Gauges()
    {
        SpawnPlayer();
        Ui = Scene->CreateObject("HUD");
    }
    // Builds the tree from the inside out: every heart gets its two images, its tween and its
    // HUDLifeItem first, and the director is set before Initialize, which is the last step.
    HUDLivesControl* MakeLives(int hearts)
    {
        Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDLivesControl");
        for (int i = 0; i < hearts; ++i)
        {
            Engine::SceneObject* heart = o->CreateChild("Heart");
            HUDTest::AddImage(heart, "ImageEmpty");
            HUDTest::AddImage(heart, "ImageFilled");
            auto* tween = heart->AddComponent<Engine::UI::TransformTween>();
            heart->AddComponent<HUDLifeItem>()->SetAnimation(tween);
        }
        auto* lives = o->AddComponent<HUDLivesControl>();
        lives->SetGameplayDirector(Director);
        lives->Initialize(nullptr);
        return lives;
    }
    std::vector<float> Hearts(const HUDLivesControl* lives) const
    {
        std::vector<float> fills;
        for (const Engine::Ref<HUDLifeItem>& h : lives->Lives())
            fills.push_back(h->ShownFill());
        return fills;
    }
    void Damage(float amount)
    {
        Game::Gameplay::DamageData* record = Game::Gameplay::DamageData::GetCachedDamageData();
        record->Damage = amount;
        Player->TakeDamage(*record);
        Game::Gameplay::DamageData::ReturnToCache(record);
    }
    Engine::SceneObject* Ui = nullptr;
};

} // namespace

TEST_F(Gauges, HeartsEmptyTheLostLivesAndFillTheCurrentOneByHealth)
{
    struct Case
    {
        int Lives;
        float Damage;
        // Listed by heart index, lost lives first. With 4 hearts and 3 lives, heart 0 is lost,
        // heart 1 is the current one and follows the health (50 damage gives 0.5), and hearts 2
        // and 3 stay full. With 1 life the current heart is the last.
        std::vector<float> Fills;
    } cases[] = {
        {3, 0, {0, 1, 1, 1}},
        {3, 50, {0, 0.5f, 1, 1}},
        {1, 0, {0, 0, 0, 1}},
        {4, 100, {0, 1, 1, 1}}, // dead on the first life: that heart drained, the rest full
    };
    HUDLivesControl* lives = MakeLives(4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Lives);
        // Healing first keeps one case's damage from adding to the next.
        Player->Heal();
        Damage(c.Damage);
        Director->SetLives(c.Lives, 4);
        // No frame runs between this message and the check, so LivesChanged has to bring the shown
        // fills to their targets at once, without the drain.
        Messages::Send(MessageID::Player::LivesChanged, Director);
        EXPECT_EQ(Hearts(lives), c.Fills);
    }
}

TEST_F(Gauges, ADamagedHeartDrainsATenthOfASecondsWorthAFrame)
{
    HUDLivesControl* lives = MakeLives(4);
    // All four lives left make heart 0 the current one, the heart the damage must drain.
    Director->SetLives(4, 4);
    Messages::Send(MessageID::Player::Spawned, Player);
    ASSERT_EQ(Hearts(lives), (std::vector<float>{1, 1, 1, 1}));
    Damage(50);
    const HUDLifeItem* heart = lives->Lives()[0].Get();
    EXPECT_FLOAT_EQ(heart->Fill(), 0.5f);
    EXPECT_TRUE(heart->Animation()->IsPlaying()) << "the pop plays when the heart changes";
    Runtime.Tick(0.05f);
    EXPECT_FLOAT_EQ(heart->ShownFill(), 0.75f);
    Runtime.Tick(0.05f);
    EXPECT_FLOAT_EQ(heart->ShownFill(), 0.625f);
}

TEST_F(Gauges, WithoutAPlayerARefreshChangesNothing)
{
    HUDLivesControl* lives = MakeLives(2);
    Director->SetPlayer(nullptr);
    // One life of two would empty heart 0 if the refresh went through; without a player on the
    // director both stay full.
    Director->SetLives(1, 2);
    lives->Refresh(false);
    EXPECT_EQ(Hearts(lives), (std::vector<float>{1, 1}));
}

namespace
{
class Stamina : public Gauges
{
protected:
    Stamina()
    {
        Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDStamina");
        Background = HUDTest::AddImage(o, "ProgressBar");
        Engine::SceneObject* bar = Background->GetSceneObject();
        HUDTest::AddImage(bar, "ImageProgressBar");
        bar->AddComponent<ProgressBarControl>();
        o->AddComponent<Engine::UI::AlphaTween>();
        Control = o->AddComponent<HUDStamina>();
        Control->SetExhaustedColor(Engine::Color::Red());
        Control->SetGameplayDirector(Director);
        Control->Initialize(nullptr);
        Messages::Send(MessageID::Player::Spawned, Player);
    }
    float Alpha() const { return HUDTest::Alpha(Control->GetSceneObject()); }
    HUDStamina* Control = nullptr;
    Engine::UI::Image* Background = nullptr;
};
} // namespace

TEST_F(Stamina, OneChangeShowsTheBarForASecondThenFadesItOut)
{
    Game::Gameplay::ComponentStamina* stamina = Player->Stamina();
    ASSERT_TRUE(stamina && stamina->Changed);
    stamina->Changed(50);
    // The value before any frame takes index 0, so alphas[n] is the alpha after frame n.
    std::vector<float> alphas{Alpha()};
    for (int frame = 1; frame <= 110; ++frame)
    {
        Frames(1);
        alphas.push_back(Alpha());
    }
    // Alpha moves 1/60 a frame: frame 41 is one step short of 0.7 and frame 42 reaches it. It
    // holds through frame 62, about one second after the change, then needs the same 42 steps
    // down: frame 103 is still above 0 and frame 104 is 0.
    EXPECT_NEAR(alphas[41], 0.7f - 1.0f / 60, 1e-4f);
    EXPECT_FLOAT_EQ(alphas[42], 0.7f);
    EXPECT_FLOAT_EQ(alphas[62], 0.7f);
    EXPECT_LT(alphas[63], 0.7f) << "falling from frame 63";
    EXPECT_GT(alphas[103], 0);
    EXPECT_EQ(alphas[104], 0);
    EXPECT_EQ(alphas[110], 0);
}

TEST_F(Stamina, ExhaustionHoldsTheBarWithTheExhaustedColourAndTheBlink)
{
    Joystick(0, 1);
    // Sprint is requested anew every frame until the stamina runs out; 600 frames is just a cap,
    // and the assertion after the loop tells running out of frames from exhaustion.
    for (int i = 0; i < 600 && !Player->Stamina()->IsExhausted(); ++i)
    {
        Controller->Sprint();
        Frames(1);
    }
    ASSERT_TRUE(Player->Stamina()->IsExhausted());
    Joystick(0, 0);
    // After these frames a single change would be close to its fade-out, yet the target stays at
    // MAX_ALPHA because exhaustion holds the bar.
    Frames(60);
    ASSERT_TRUE(Player->Stamina()->IsExhausted());
    EXPECT_FLOAT_EQ(Control->TargetAlpha(), HUDStamina::MAX_ALPHA);
    EXPECT_EQ(Background->GetColor(), Engine::Color::Red());
    EXPECT_TRUE(Control->Blink()->IsPlaying());
    Seconds(Game::Gameplay::ComponentStamina::EXHAUSTED_DURATION + 0.5f);
    EXPECT_FALSE(Control->Blink()->IsPlaying());
    EXPECT_EQ(Background->GetColor(), Engine::Color::White());
}

TEST_F(Stamina, TheControlGoneFirstLeavesTheStaminaSlotHarmless)
{
    Game::Gameplay::ComponentStamina* stamina = Player->Stamina();
    Engine::Destroy(Control->GetSceneObject());
    Frames(1);
    EXPECT_FALSE(stamina->Changed) << "de-initialisation cleared its own listener";
    stamina->Changed = [](float) {};
    Frames(2);
}

namespace
{
class Stealth : public Gauges
{
protected:
    Stealth()
    {
        Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDStealthMeter");
        Word = HUDTest::AddText(o, "Text");
        Meter = o->AddComponent<HUDStealthMeter>();
        // Both calls take their values in the order Hidden, Warning, Danger, as the awareness test
        // below shows.
        Meter->SetTextIDs(50006, 50007, 50008);
        Meter->SetColors(Engine::Color::Green(), Engine::Color::Yellow(), Engine::Color::Red());
        // The spawn message is left to the tests, because one of them checks that the meter is off
        // before it.
        Meter->Initialize(nullptr);
    }
    float Alpha() const { return HUDTest::Alpha(Meter->GetSceneObject()); }
    HUDStealthMeter* Meter = nullptr;
    Engine::UI::Text* Word = nullptr;
};
} // namespace

TEST_F(Stealth, TheMeterShowsWhileCrouchingAndGoesWithinHalfASecondOfStandingUp)
{
    EXPECT_FALSE(Meter->GetSceneObject()->ActiveSelf()) << "off until the player spawns";
    Messages::Send(MessageID::Player::Spawned, Player, Player);
    EXPECT_TRUE(Meter->GetSceneObject()->ActiveSelf());
    Controller->Crouch();
    Seconds(0.6f);
    EXPECT_EQ(Alpha(), 1);
    Controller->StandUp();
    Meter->Show(); // a show request is overridden by the next frame
    Seconds(0.5f);
    EXPECT_EQ(Alpha(), 0);
}

TEST_F(Stealth, EachAwarenessHasItsWordAndColour)
{
    Messages::Send(MessageID::Player::Spawned, Player, Player);
    TestSupport::StubEnemy* enemy = MakeEnemy({0, 0, 8}, {0, 0, -1});
    Controller->Crouch();
    using A = Game::Gameplay::SensorEyes::EAwareness;
    const A looks[] = {A::Danger, A::Warning, A::Hidden};
    std::vector<Engine::Color> colours;
    std::vector<std::string> words;
    for (A look : looks)
    {
        enemy->Eyes()->Answer = look;
        Seconds(0.5f);
        colours.push_back(Word->GetColor());
        words.push_back(Word->String());
    }
    using Game::Localization::LocalizationManager;
    EXPECT_EQ(colours, (std::vector<Engine::Color>{Engine::Color::Red(), Engine::Color::Yellow(),
                                                   Engine::Color::Green()}));
    EXPECT_EQ(words, (std::vector<std::string>{LocalizationManager::GetText(50008),
                                               LocalizationManager::GetText(50007),
                                               LocalizationManager::GetText(50006)}));
    // The expected words come from the same lookup as the shown ones, so a lookup giving one text
    // for every ID would pass above; this comparison catches it.
    EXPECT_NE(words[0], words[1]);
}

TEST_F(Gauges, TheItemCounterCountsItsKindAndNeverGoesBelowZero)
{
    Engine::SceneObject* o = HUDTest::ControlObject(Ui, "HUDItemCounter");
    HUDTest::AddImage(o, "Image");
    Engine::UI::Text* text = HUDTest::AddText(o, "Text");
    auto* counter = o->AddComponent<HUDItemCounter>();
    counter->SetItemID("InventoryItem.Keycard");
    counter->Initialize(nullptr);
    EXPECT_EQ(text->String(), "0");
    using Game::Settings::InventoryItemSettings;
    using Game::Settings::SettingsManager;
    auto* keycard = SettingsManager::GetSettings<InventoryItemSettings>("InventoryItem.Keycard");
    ASSERT_NE(keycard, nullptr);
    EXPECT_EQ(o->GetComponentInChildren<Engine::UI::Image>()->Sprite(), keycard->Icon().Path());
    Game::Gameplay::ComponentInventory* inventory = Player->Inventory();
    inventory->RemoveGameplayItem("InventoryItem.Keycard", 1);
    // Sent by hand, with the keycard passed as its ItemSettings base, so that a removal arrives
    // while the count is 0; the count must not turn negative.
    Messages::Send(MessageID::Player::InventoryItemRemoved, inventory,
                   static_cast<const Game::Settings::ItemSettings*>(keycard));
    EXPECT_EQ(counter->Counter(), 0) << "a removal never counted stays at 0";
    inventory->AddGameplayItem(keycard);
    inventory->AddGameplayItem(keycard);
    std::vector<const InventoryItemSettings*> others;
    SettingsManager::GetCategory("InventoryItem", others);
    // One item of every other kind in the category is added too; the count staying at 2 shows that
    // they are ignored.
    for (const InventoryItemSettings* other : others)
        if (other != keycard) inventory->AddGameplayItem(other);
    EXPECT_EQ(counter->Counter(), 2);
    // Here no message is sent by hand: the inventory's own removal has to reach the counter.
    inventory->RemoveGameplayItem("InventoryItem.Keycard", 1);
    EXPECT_EQ(text->String(), "1");
}
