// The HUD's item rows over the loadout of tests/fixtures/profiles/ActivableItems.json (decoys, a sleep
// mine, night vision; medkits, a bandage, coffee and chocolate), with a button template built as the
// in-game scene's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/serialization/Json.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/GUI/HUD/HUDActivableItemControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/GUI/HUDTestSupport.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Weapons/WeaponTestSupport.h"

using namespace Game::GUI;
using Game::MessageID;
using Game::Messages;
using Game::Gameplay::EItemActivationResult;
using Game::Gameplay::IActivableItem;

namespace
{

// Runs the item rows against a real player and loadout, so amounts, cooldowns and refusals come
// from the game's equipment code and not from stubs.
class ItemRows : public TestSupport::WeaponTest
{
protected:
    // The player is spawned before any row exists. Rows therefore miss that moment, and each test
    // announces the spawn itself through Spawned once its rows are built.
    ItemRows()
    {
        LoadProfile("ActivableItems");
        SpawnPlayer();
        Ui = Scene->CreateObject("HUD");
    }

    /// A row of the item class with its button template: icon, fill, background, amount badge, tweens.
    HUDActivableItemsPanel* Row(const std::string& name, const std::string& type)
    {
        Engine::SceneObject* row = Ui->CreateChild(name);
        Engine::SceneObject* button = row->CreateChild("Item");
        button->AddComponent<Engine::UI::CanvasGroup>();
        button->AddComponent<Engine::UI::Button>();
        HUDTest::AddImage(button, "ImageBG");
        HUDTest::AddImage(button, "Image");
        HUDTest::AddImage(button, "ImageFill");
        HUDTest::AddText(button->CreateChild("RectAmount"), "Text");
        auto* control = button->AddComponent<HUDActivableItemControl>();
        // The first sequence is the ready effect, which the tests read back as TweenCooldownEnd;
        // the second is played when a use is refused.
        control->SetTweens(Tween(button, "TweenReady"), Tween(button, "TweenCanNotUse"));
        auto* panel = row->AddComponent<HUDActivableItemsPanel>();
        // The item class is a serialized field, so it is fed in as JSON, and before Initialize, as
        // it would be when a scene is loaded.
        Engine::Json::Read("{\"m_Type\": \"" + type + "\"}", *panel);
        panel->Initialize(nullptr);
        return panel;
    }
    // A sequence needs a tween that takes time, or it could not be caught playing. At 0.3 s the
    // tween is still running when a test looks right after the trigger or one frame later.
    static Engine::UI::TweenSequence* Tween(Engine::SceneObject* parent, const std::string& name)
    {
        Engine::SceneObject* o = parent->CreateChild(name);
        auto* sequence = o->AddComponent<Engine::UI::TweenSequence>();
        o->AddComponent<Engine::UI::AlphaTween>()->SetDuration(0.3f);
        return sequence;
    }
    // Rows fill themselves on this message, so it has to be sent after Row and before a test
    // touches Controls.
    void Spawned() { Messages::Send(MessageID::Player::Spawned, nullptr, Player); }
    static float Alpha(const HUDActivableItemControl* c) { return c->CanvasGroup()->Alpha(); }
    static bool Shown(const HUDActivableItemControl* c) { return c->GetSceneObject()->ActiveSelf(); }
    // A missing sequence counts as not playing, so a true result also proves that the button has
    // its tween.
    static bool Playing(Engine::UI::TweenSequence* t) { return t && t->IsPlaying(); }
    static std::string Badge(const HUDActivableItemControl* c) { return c->TextAmount()->String(); }

    Engine::SceneObject* Ui = nullptr;
};

} // namespace

TEST_F(ItemRows, ButtonsComeOnSpawnAndAPickedUpGadgetJoinsAtTheEndWithTheReadyEffect)
{
    HUDActivableItemsPanel* gadgets = Row("HUDGadgets", "Game.Gameplay.GadgetEquipment");
    HUDActivableItemsPanel* consumables = Row("HUDConsumables", "Game.Gameplay.ConsumableEquipment");
    Spawned();
    ASSERT_EQ(gadgets->Controls().size(), 3u);
    ASSERT_EQ(consumables->Controls().size(), 4u);
    // The order matters: buttons follow the order of the loadout, and the other tests rely on
    // decoy, mine and night vision being at 0, 1 and 2.
    const char* ids[] = {"Gadget.Decoy", "Gadget.SleepMine", "Gadget.NightVision"};
    for (size_t i = 0; i < 3; ++i)
    {
        const HUDActivableItemControl* c = gadgets->Controls()[i];
        ASSERT_NE(c->Item(), nullptr);
        EXPECT_EQ(c->Item()->Settings()->ID(), ids[i]);
        EXPECT_TRUE(Shown(c));
        EXPECT_FALSE(Playing(c->TweenCooldownEnd())) << "no ready effect at the start";
    }
    EXPECT_EQ(Badge(gadgets->Controls()[0]), "2");
    EXPECT_TRUE(gadgets->Controls()[0]->RectAmount()->ActiveSelf()) << "SlotMax 3 shows the amount";
    EXPECT_FALSE(gadgets->Controls()[2]->RectAmount()->ActiveSelf()) << "SlotMax 1 hides it";

    // Kept to compare the pointer after the pick-up, which shows that the row is extended and not
    // rebuilt.
    IActivableItem* first = gadgets->Controls()[0]->Item();
    const auto* scan = Game::Settings::SettingsManager::GetSettings<Game::Settings::GadgetSettings>("Gadget.Scan");
    ASSERT_NE(scan, nullptr);
    // Both rows can hear this message, but a gadget belongs to one of them: the gadget row grows
    // from 3 to 4 and the consumables stay at 4. The new button plays the ready effect, which the
    // initial ones did not.
    Messages::Send(MessageID::Player::GadgetCollected, nullptr, scan);
    ASSERT_EQ(gadgets->Controls().size(), 4u);
    EXPECT_EQ(gadgets->Controls()[0]->Item(), first) << "buttons keep their items";
    const HUDActivableItemControl* added = gadgets->Controls()[3];
    EXPECT_EQ(added->Item()->Settings()->ID(), "Gadget.Scan");
    EXPECT_TRUE(Shown(added));
    EXPECT_TRUE(Playing(added->TweenCooldownEnd()));
    EXPECT_EQ(consumables->Controls().size(), 4u);
}

TEST_F(ItemRows, AButtonShowsAmountCooldownFailureAndTheToggleIcons)
{
    HUDActivableItemsPanel* gadgets = Row("HUDGadgets", "Game.Gameplay.GadgetEquipment");
    Spawned();
    HUDActivableItemControl* decoy = gadgets->Controls()[0];
    HUDActivableItemControl* mine = gadgets->Controls()[1];
    HUDActivableItemControl* vision = gadgets->Controls()[2];

    // A use: the amount drops and the fill follows the cooldown.
    decoy->Button()->Press();
    EXPECT_EQ(Badge(decoy), "1");
    EXPECT_TRUE(decoy->IsReadyNotificationArmed());
    // The time left is set by hand and OnUpdate called directly, so the fill can be checked
    // without playing through the cooldown.
    decoy->Item()->SetReuseTime(2.5f);
    decoy->OnUpdate();
    EXPECT_FLOAT_EQ(decoy->ImageCooldown()->FillAmount(), 0.25f);

    // A refused use plays the can't-use tween and changes nothing else.
    decoy->Activate();
    EXPECT_TRUE(Playing(decoy->TweenCanNotUse()));
    EXPECT_FALSE(Playing(decoy->TweenCooldownEnd()));
    EXPECT_EQ(decoy->Item()->Amount(), 1);
    EXPECT_EQ(Badge(decoy), "1");
    EXPECT_FLOAT_EQ(Alpha(decoy), 1);

    // The cooldown's end announces itself once.
    decoy->Item()->SetReuseTime(0);
    // Clearing the time does not play anything by itself; the control notices on its next frame,
    // plays the effect and disarms, so the effect is not repeated.
    Frames(1);
    EXPECT_TRUE(Playing(decoy->TweenCooldownEnd()));
    EXPECT_FALSE(decoy->IsReadyNotificationArmed());

    // A stacking item used up leaves the row; a non-stacking one at 0 stays dimmed.
    mine->Item()->SetAmount(1);
    mine->Activate();
    ASSERT_EQ(mine->Item()->Amount(), 0);
    EXPECT_FALSE(Shown(mine));
    vision->Item()->SetAmount(0);
    vision->Refresh();
    EXPECT_TRUE(Shown(vision));
    EXPECT_FLOAT_EQ(Alpha(vision), 0.2f);

    // The toggle shows its switch-off icon while on and its own icon after.
    auto* visionSettings =
        Game::Settings::SettingsManager::GetSettings<Game::Settings::GadgetSettings>("Gadget.NightVision");
    visionSettings->m_Icon.SetPath("Sprites/HUD/NightVision");
    visionSettings->m_ToggleOffIcon.SetPath("Sprites/HUD/NightVisionOff");
    // Undoes the zero amount from the step above, so there is an item to switch on.
    vision->Item()->SetAmount(1);
    vision->Activate();
    EXPECT_EQ(vision->Image()->Sprite(), "Sprites/HUD/NightVisionOff");
    // The second activation switches the item off, which brings back its own icon and arms the
    // ready notification.
    vision->Activate();
    EXPECT_EQ(vision->Image()->Sprite(), "Sprites/HUD/NightVision");
    EXPECT_TRUE(vision->IsReadyNotificationArmed());
}

TEST_F(ItemRows, HidingKeepsTheNamedButtonAndShowingBringsEveryButtonBack)
{
    HUDActivableItemsPanel* gadgets = Row("HUDGadgets", "Game.Gameplay.GadgetEquipment");
    Spawned();
    // A copy, so the loops below check the same three buttons whatever the row does to its own
    // list.
    const std::vector<HUDActivableItemControl*> buttons = gadgets->Controls();
    // The argument is the item whose button stays visible. Called without one, as further down,
    // Hide leaves no button showing.
    gadgets->Hide(buttons[2]->Item());
    EXPECT_TRUE(gadgets->GetSceneObject()->ActiveSelf()) << "the row itself stays on";
    EXPECT_FALSE(Shown(buttons[0]));
    EXPECT_FALSE(Shown(buttons[1]));
    EXPECT_TRUE(Shown(buttons[2]));
    gadgets->Show();
    for (const HUDActivableItemControl* c : buttons)
        EXPECT_TRUE(Shown(c));
    gadgets->Hide();
    for (const HUDActivableItemControl* c : buttons)
        EXPECT_FALSE(Shown(c));
}

TEST_F(ItemRows, ActivateSlotUsesOneItemPerHalfSecondAndThePastTheEndIndexTheLast)
{
    HUDActivableItemsPanel* gadgets = Row("HUDGadgets", "Game.Gameplay.GadgetEquipment");
    HUDActivableItemsPanel* unknown = Row("HUDOther", "Game.Gameplay.GearEquipment");
    Spawned();
    EXPECT_TRUE(unknown->Controls().empty()) << "a type that is no item class builds nothing";
    // The row is empty, so the call must return without indexing into it.
    unknown->ActivateSlot(0);

    HUDActivableItemControl* decoy = gadgets->Controls()[0];
    gadgets->ActivateSlot(-1);
    EXPECT_EQ(decoy->Item()->Amount(), 2) << "a negative index does nothing";
    gadgets->ActivateSlot(0);
    EXPECT_EQ(decoy->Item()->Amount(), 1);
    // Comes right after a successful use. The decoy is cooling down, so had the press reached it,
    // the refusal tween would be playing; its silence shows that the row dropped the press.
    gadgets->ActivateSlot(0);
    EXPECT_FALSE(Playing(decoy->TweenCanNotUse())) << "the second press within 0.5 s is not passed on";
    // Outlasts the half second between presses but not the decoy's cooldown, so this press gets
    // through and is refused by the item.
    Seconds(0.6f);
    gadgets->ActivateSlot(0);
    EXPECT_TRUE(Playing(decoy->TweenCanNotUse())) << "passed on, and refused by the cooldown";

    Seconds(0.6f);
    // Index 7 in a row of three falls back to the last button, index 2. Used then holds the decoy
    // and the night vision; the refused press added nothing.
    gadgets->ActivateSlot(7);
    EXPECT_EQ(Player->Gadgets()->Used().size(), 2u) << "the night vision, last of three, is on";
}
