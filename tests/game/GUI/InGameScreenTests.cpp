/*
 * Builds a complete in-game screen under one scene object and checks which HUD controls and views
 * it shows or hides as game messages arrive. The fixture's constructor creates the controls and
 * the views, a test may then adjust the mission settings or add more controls, and Start wires the
 * director and initialises the frontend. After that Send posts messages on the bus, Frames or
 * Seconds let time pass where a result needs it, and Shown or IsOpened reads the outcome. The
 * tests that walk a table run its rows on a single screen without a reset, so a row depends on the
 * state the rows before it left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Components/PeekSensor.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDBoosts.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/GUI/HUD/HUDInteractionControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/HUD/HUDRadar.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/GUI/Views/LockpickingView.h"
#include "game/GUI/Views/MissionViews.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/LockItems/LockpickManager.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Input/InputController.h"
#include "game/Input/TouchJoystick.h"
#include "game/Messages/MessageID.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/Player/PlayerTestSupport.h"

using namespace Game::GUI;
using Game::MessageID;
using Game::Messages;

namespace
{

/// A weapon whose state the test sets.
class TestWeapon : public Game::Gameplay::Weapon
{
public:
    // Calls the weapon's animation-finished callbacks directly, so the armed state changes at once
    // with no animation to wait for. Neither call sends a message itself here; a test that needs
    // the screen to react sends one or calls the controller.
    void Arm(bool armed)
    {
        if (armed)
            OnArmAnimationFinished(Game::Settings::EWeaponAnimType::None);
        else
            OnDisarmAnimationFinished(Game::Settings::EWeaponAnimType::None);
    }
};

/// A HUD element no set of the controller names (the pursuit frame, an item counter).
class LooseControl : public HUDControl
{
};
// A GUI behaviour that is not derived from HUDControl. The capture test puts it under a control to
// see what happens to nested behaviours.
class InnerBehaviour : public GUIBehaviour
{
};

// The fixture has to add every control before Start, because the tests expect the screen to know
// them once the frontend is initialised.
class Screen : public TestSupport::PlayerTest
{
protected:
    Screen()
    {
        // The time scale is global, so it is set here instead of relying on what ran earlier.
        Engine::Time::SetTimeScale(1);
        SpawnPlayer();
        // The scene gets the address of Mission, so a test can still change the settings after
        // this constructor has run, as the blocked control test does before Start.
        Fake.SceneData.SetSettings(&Mission);
        Director->SetScene(&Fake);
        Ui = Scene->CreateObject("Screen");
        Controller = Ui->AddComponent<InGameScreen>();
        Front = Ui->AddComponent<Frontend>();
        Hide = Add<HUDHideControl>("Hide");
        Pause = Add<HUDPauseControl>("Pause");
        Interaction = Add<HUDInteractionControl>("Interaction");
        Attack = Add<HUDAttackControl>("Attack");
        // The attack controls get a child with an EventButton because Shown judges them by that
        // button; their own object stays active even when they are hidden.
        Add<EventButton>("Button", Attack->GetSceneObject());
        SneakAttack = Add<HUDSneakAttackControl>("SneakAttack");
        Add<EventButton>("Button", SneakAttack->GetSceneObject());
        Crosshair = Add<HUDCrosshairControl>("Crosshair");
        PlayerStatus = Add<HUDPlayerControl>("PlayerStatus");
        Lives = Add<HUDLivesControl>("Lives");
        Radar = Add<HUDRadar>("Radar");
        Boosts = Add<HUDBoostsControl>("Boosts");
        Crouch = Add<HUDCrouchControl>("Crouch");
        SnakeCam = Add<HUDSnakeCamControl>("SnakeCam");
        Joystick = Add<HUDJoystickControl>("Joystick");
        Compass = Add<HUDCompass>("Compass");
        WeaponButton = Add<HUDWeaponControl>("Weapon");
        Objectives = Add<HUDObjectives>("Objectives");
        Sprint = Add<HUDSprint>("Sprint");
        Stamina = Add<HUDStamina>("Stamina");
        Toast = Add<Game::Gameplay::HUDSimpleInfo>("Toast");
        Map = Add<HUDMapButton>("Map");
        LootScan = Add<HUDHintsForAds>("LootScan");
        Lean = Add<HUDPeakControl>("Lean");
        Countdown = Add<HUDCountdown>("Countdown");
        EnemyIndicator = Add<HUDEnemyIndicator>("EnemyIndicator");
        // Both rows are of the same class, so here only the object names differ between
        // consumables and gadgets.
        Consumables = Add<HUDActivableItemsPanel>("HUDConsumables");
        Gadgets = Add<HUDActivableItemsPanel>("HUDGadgets");
        Invisibility = Add<HUDInvisibilityShade>("Invisibility");
        Vision = Add<HUDVisionShade>("Vision");
        Fps = Add<HUDFPSCounter>("FPS");
        Options = Add<OptionsView>("Options");
        Tutorial = Add<TutorialView>("Tutorial");
        Debug = Add<DebugView>("Debug");
        Briefing = Add<MissionBriefingView>("Briefing");
        Lockpicking = Add<LockpickingView>("Lockpicking");
        Hacking = Add<HackingScreenView>("Hacking");
        Spy = Add<SpyView>("Spy");
        Shade = Add<ShadeView>("Shade");
        Hint = Add<TutorialHintView>("TutorialHint");
    }
    // Deinitialising in the destructor body matters for order: Mission, Fake and the player
    // fixture are still alive at this point, as members and bases are destroyed only afterwards.
    // In the last test this is the second Deinitialize call, so the controller has to accept being
    // ended twice.
    ~Screen() override
    {
        Controller->Deinitialize();
        // One test sets the scale to 0; putting it back to 1 keeps a stopped clock from leaking
        // into later tests.
        Engine::Time::SetTimeScale(1);
    }

    // Puts the component on a new child of the given parent, or of the screen's object when the
    // parent is null. Ui must therefore exist before the first call without a parent.
    template <class T> T* Add(const std::string& name, Engine::SceneObject* parent = nullptr)
    {
        return (parent ? parent : Ui)->CreateChild(name)->AddComponent<T>();
    }
    // The director goes to the controller before the frontend is initialised, and the controller
    // counts as initialised when this returns. Whatever must be in place at initialisation, such
    // as blocked elements or the input controller, is set before calling it.
    void Start()
    {
        Controller->SetGameplayDirector(Director);
        Front->Initialize(&Fake);
    }
    /// A shade opens out for a few frames after it is hidden: it counts as shown while it closes in. The
    /// attack buttons stay active when hidden: only their button goes.
    static bool Shown(const Engine::Component* c)
    {
        // An item row stays on and shows or hides its buttons.
        if (const auto* row = dynamic_cast<const HUDActivableItemsPanel*>(c)) return row->IsShown();
        // ActiveSelf alone would call a closing shade shown, since its object is still active; the
        // target scale tells at once which way it is heading.
        if (const auto* shade = dynamic_cast<const HUDShade*>(c))
            return c->GetSceneObject()->ActiveSelf() && shade->TargetScale() == HUDShade::SHOW_SCALE;
        // The cast gives null for a control without an event button, so the pointer is read only
        // after the check for the two attack types. An attack control with no button falls through
        // to the plain test below.
        const auto* buttons = dynamic_cast<const HUDEventButtonControl*>(c);
        if ((dynamic_cast<const HUDAttackControl*>(c) || dynamic_cast<const HUDSneakAttackControl*>(c)) && buttons->Button())
            return c->GetSceneObject()->ActiveSelf() && buttons->Button()->GetSceneObject()->ActiveSelf();
        // ActiveSelf ignores the parents: an object under a hidden control still counts as shown.
        // The capture test relies on this.
        return c->GetSceneObject()->ActiveSelf();
    }
    // The parameter travels as std::any, which is read back by exact type. A control name is
    // therefore wrapped as std::string, not passed as a literal, and a countdown as float, not
    // int.
    void Send(std::string_view id, Engine::Object* sender = nullptr, std::any param = {})
    {
        Messages::Send(id, sender, param);
    }

    // Declared before Fake, which holds its address, so it is destroyed after it.
    Game::Settings::MissionSettings Mission;
    GUITest::FakeScene Fake;
    Engine::SceneObject* Ui = nullptr;
    InGameScreen* Controller = nullptr;
    Frontend* Front = nullptr;
    // The pointers from here on have no initial value; the constructor body fills each one before
    // a test can read it.
    HUDHideControl* Hide;
    HUDPauseControl* Pause;
    HUDInteractionControl* Interaction;
    HUDAttackControl* Attack;
    HUDSneakAttackControl* SneakAttack;
    HUDCrosshairControl* Crosshair;
    HUDPlayerControl* PlayerStatus;
    HUDLivesControl* Lives;
    HUDRadar* Radar;
    HUDBoostsControl* Boosts;
    HUDCrouchControl* Crouch;
    HUDSnakeCamControl* SnakeCam;
    HUDJoystickControl* Joystick;
    HUDCompass* Compass;
    HUDWeaponControl* WeaponButton;
    HUDObjectives* Objectives;
    HUDSprint* Sprint;
    HUDStamina* Stamina;
    Game::Gameplay::HUDSimpleInfo* Toast;
    HUDMapButton* Map;
    HUDHintsForAds* LootScan;
    HUDPeakControl* Lean;
    HUDCountdown* Countdown;
    HUDEnemyIndicator* EnemyIndicator;
    HUDActivableItemsPanel* Consumables;
    HUDActivableItemsPanel* Gadgets;
    HUDInvisibilityShade* Invisibility;
    HUDVisionShade* Vision;
    HUDFPSCounter* Fps;
    OptionsView* Options;
    TutorialView* Tutorial;
    DebugView* Debug;
    MissionBriefingView* Briefing;
    LockpickingView* Lockpicking;
    HackingScreenView* Hacking;
    SpyView* Spy;
    ShadeView* Shade;
    TutorialHintView* Hint;
};

} // namespace

TEST_F(Screen, TheStartShowsTheStartSetAndKeepsTheBlockedControlHidden)
{
    // One name belongs to a control on the screen and the other to none. Only the first ends up in
    // BlockedControls, so an unknown name is skipped without failing the start.
    Mission.BlockedHUDElements = {"Game.GUI.HUDCrouchControl", "Game.GUI.NoSuchControl"};
    Start();
    ASSERT_TRUE(Controller->IsInitialized());
    EXPECT_EQ(Controller->BlockedControls(), (std::vector<HUDControl*>{Crouch}));
    EXPECT_EQ(Controller->GetHUDControlByType("Game.Gameplay.HUDSimpleInfo"), Toast);
    // The lookup goes by the exact class: the base class name finds nothing, although many
    // controls derive from it.
    EXPECT_EQ(Controller->GetHUDControlByType("Game.GUI.HUDControl"), nullptr);
    // The mission has no floor map, so the map button keeps itself hidden whatever the screen shows.
    const Engine::Component* shown[] = {Pause,      PlayerStatus, Radar,   Boosts,   Sprint,
                                        Objectives, Lives,        Stamina, LootScan, EnemyIndicator,
                                        Consumables, Gadgets};
    // The compass is asked to hide too; it shrinks away on its own frames (its own tests).
    const Engine::Component* hidden[] = {Interaction, Hide,        Attack, SnakeCam, Joystick,
                                         WeaponButton, SneakAttack, Vision, Toast,    Lean,
                                         Countdown,   Crouch,      Fps,    Map};
    for (const Engine::Component* c : shown)
        EXPECT_TRUE(Shown(c)) << c->GetSceneObject()->Name();
    for (const Engine::Component* c : hidden)
        EXPECT_FALSE(Shown(c)) << c->GetSceneObject()->Name();

    // The steps build on each other. Spawning and respawning leave the blocked crouch button
    // hidden, yet ShowMovementControls and leaving a hiding place show it in spite of the block.
    // UnlockControl lifts the block without showing anything, so the button stays hidden until the
    // next Respawned, the same message that had no effect as the second step.
    struct Step
    {
        std::string_view message;
        std::any param;
        // The state expected right after this step's message, with no frame in between.
        bool crouchShown;
    } steps[] = {
        {MessageID::Player::Spawned, {}, false},
        {MessageID::Player::Respawned, {}, false},
        {MessageID::HUD::ShowMovementControls, {}, true},
        {MessageID::HUD::HideMovementControls, {}, false},
        {MessageID::HidingPlace::PlayerLeave, {}, true},
        {MessageID::HidingPlace::PlayerEnter, {}, false},
        {MessageID::Lock::LockpickingEnded, {}, false},
        {MessageID::HUD::ShowControl, std::any(std::string("Game.GUI.NoSuchControl")), false},
        {MessageID::HUD::UnlockControl, std::any(std::string("Game.GUI.HUDCrouchControl")), false},
        {MessageID::Player::Respawned, {}, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.message);
        Send(s.message, nullptr, s.param);
        EXPECT_EQ(Shown(Crouch), s.crouchShown);
    }
    // The unlock step removed the only blocked control.
    EXPECT_TRUE(Controller->BlockedControls().empty());
}

TEST_F(Screen, EachMessageSwitchesItsControls)
{
    // A real object to act as sender: Enter must hand it on to the interaction control as its
    // context.
    Game::Gameplay::InteractiveObject* door =
        Scene->CreateObject("Door")->AddComponent<Game::Gameplay::InteractiveObject>();
    struct Row
    {
        std::string_view message;
        Engine::Object* sender;
        std::any param;
        // A control in neither list is simply not checked in that row; it does not mean its state
        // is unchanged.
        std::vector<const Engine::Component*> shown;
        std::vector<const Engine::Component*> hidden;
    };
    // The order of the rows matters. Respawned, for example, can prove that Pause comes back only
    // because Catched has just hidden it, and Leave follows Enter so that there is something to
    // take away. Armed is sent here without a sender and leaves Attack hidden; the weapon test
    // sends it with a real gun.
    const std::vector<Row> rows = {
        {MessageID::Player::Spawned,
         nullptr,
         {},
         {Pause, Crosshair, PlayerStatus, Radar, Boosts, Crouch, Objectives, Lives, Sprint, Stamina, LootScan,
          EnemyIndicator, Consumables, Gadgets, Interaction},
         {Attack, WeaponButton, Hide, Joystick, Map}},
        {MessageID::Player::Catched,
         nullptr,
         {},
         {Radar},
         {Pause, Crosshair, PlayerStatus, Boosts, Crouch, Objectives, Lives, Sprint, Stamina, Map, LootScan,
          EnemyIndicator, Consumables, Gadgets, Interaction}},
        {MessageID::Player::Respawned, nullptr, {}, {Pause, Crosshair, Lives, Consumables}, {}},
        {MessageID::Player::Died, nullptr, {}, {Radar}, {Pause, Lives, Gadgets}},
        {MessageID::Player::Spawned, nullptr, {}, {Pause}, {}},
        {MessageID::HidingPlace::AreaEnter, nullptr, {}, {Hide}, {}},
        {MessageID::HidingPlace::AreaLeave, nullptr, {}, {}, {Hide}},
        {MessageID::HidingPlace::PlayerEnter, nullptr, {}, {}, {Crouch, Sprint, WeaponButton}},
        {MessageID::HidingPlace::PlayerLeave, nullptr, {}, {Crouch, Sprint}, {WeaponButton}},
        {MessageID::InteractiveObject::Enter, door, {}, {Interaction}, {Attack, SnakeCam}},
        {MessageID::InteractiveObject::Leave, nullptr, {}, {}, {Interaction, SnakeCam}},
        {MessageID::Weapon::Armed, nullptr, {}, {}, {Attack}},
        {MessageID::Weapon::Disarming, nullptr, {}, {}, {Attack}},
        {MessageID::Weapon::Obtained, nullptr, {}, {}, {WeaponButton}},
        {MessageID::Player::SnakeCamActivated,
         nullptr,
         {},
         {Crosshair, EnemyIndicator},
         {PlayerStatus, Attack, Radar, Boosts, Crouch, Sprint, Stamina, Consumables, Gadgets, Lives,
          Interaction, Pause, WeaponButton, SneakAttack, Hide, Joystick, LootScan, Map}},
        {MessageID::Player::SnakeCamDeactivated,
         nullptr,
         {},
         {Consumables, Gadgets, Pause, PlayerStatus, Radar, Boosts, Crouch, Sprint, Stamina, Objectives,
          Lives, Compass, LootScan, Interaction},
         {Map}},
        {MessageID::Security::StartSpy, nullptr, {}, {}, {PlayerStatus, Radar}},
        {MessageID::Security::StopSpy, nullptr, {}, {PlayerStatus, Radar, Compass}, {}},
        {MessageID::Lock::LockpickingStarted, nullptr, {}, {}, {Pause, Radar}},
        {MessageID::Lock::LockpickingEnded, nullptr, {}, {Pause, Radar}, {}},
        {MessageID::Player::SneakAttackStateEnter, nullptr, {}, {SneakAttack}, {Attack, Interaction}},
        {MessageID::Player::SneakAttackStateLeave, nullptr, {}, {Interaction}, {SneakAttack, Attack}},
        {MessageID::Player::InvisibilityChanged, nullptr, std::any(true), {Invisibility}, {}},
        {MessageID::Player::InvisibilityChanged, nullptr, std::any(false), {}, {Invisibility}},
        {MessageID::Player::PulledFromObject, nullptr, {}, {Pause, Crosshair}, {}},
        {MessageID::HUD::ShowVisionShade, nullptr, {}, {Vision}, {}},
        {MessageID::HUD::HideVisionShade, nullptr, {}, {}, {Vision}},
        {MessageID::HUD::HideGadgets, nullptr, {}, {}, {Gadgets}},
        {MessageID::HUD::ShowGadgets, nullptr, {}, {Gadgets}, {}},
        {MessageID::HUD::HideMovementControls, nullptr, {}, {}, {Crouch, Sprint}},
        {MessageID::HUD::ShowMovementControls, nullptr, {}, {Crouch, Sprint}, {}},
        {MessageID::Game::ShowSimpleMessage, door, std::any(901), {Toast}, {}},
        // The toast fades out on its own frames once hidden.
        {MessageID::HUD::HideControl, nullptr, std::any(std::string("Game.Gameplay.HUDSimpleInfo")), {}, {}},
        {MessageID::HUD::ShowControl, nullptr, std::any(std::string("Game.GUI.HUDCompass")), {Compass}, {}},
        {MessageID::HUD::ShowCountdown, nullptr, std::any(30.0f), {Countdown}, {}},
        {MessageID::HUD::HideCountdown, nullptr, {}, {}, {Countdown}},
    };
    Start();
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.message);
        Send(r.message, r.sender, r.param);
        for (const Engine::Component* c : r.shown)
            EXPECT_TRUE(Shown(c)) << c->GetSceneObject()->Name();
        for (const Engine::Component* c : r.hidden)
            EXPECT_FALSE(Shown(c)) << c->GetSceneObject()->Name();
        // Being shown is not enough for the messages that carry data: the control must also have
        // received the value as its context, here the text id 901.
        if (r.message == MessageID::Game::ShowSimpleMessage)
        {
            EXPECT_EQ(std::any_cast<int>(Toast->Context()), 901);
        }
        if (r.message == MessageID::HUD::ShowCountdown)
        {
            EXPECT_EQ(std::any_cast<float>(Countdown->Context()), 30.0f);
        }
        if (r.message == MessageID::InteractiveObject::Enter)
        {
            // any_cast needs the exact stored type, so the context must hold the interface
            // pointer; a stored InteractiveObject* would throw even though it points to the same
            // door.
            EXPECT_EQ(std::any_cast<Game::Gameplay::IInteractiveObject*>(Interaction->Context()), door);
        }
    }
}

// Each row usually names as closed the view that an earlier row opened, which shows that most of
// these views replace one another instead of piling up.
TEST_F(Screen, TheViewMessagesOpenAndCloseTheirViews)
{
    struct Row
    {
        std::string_view message;
        std::any param;
        // Null in either of these two means there is nothing to check on that side, as when
        // finishing a lesson opens no view.
        const View* open;
        const View* closed;
        /// Frames before the check: the lessons' panel shuts a frame after its fade.
        int frames = 0;
    };
    Start();
    const Row rows[] = {
        {MessageID::HUD::PauseMenuRequest, {}, Options, nullptr},
        {MessageID::HUD::ScreenShade, std::any(0.5f), Shade, Options},
        {MessageID::Tutorial::Started, {}, Tutorial, Shade},
        {MessageID::Tutorial::Finished, {}, nullptr, Tutorial, 2},
        {MessageID::Input::DebugRequest, {}, Debug, nullptr},
        {MessageID::Hacking::Start, {}, Hacking, Debug},
        {MessageID::Security::StartSpy, {}, Spy, Hacking},
        {MessageID::Lock::LockpickingStarted, {}, Lockpicking, Spy},
        {MessageID::Lock::LockpickingEnded, {}, nullptr, Lockpicking},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.message);
        Send(r.message, nullptr, r.param);
        // Runs no frames for most rows, so their views must have switched during the message
        // itself. Only Tutorial::Finished waits, for 2 frames.
        Frames(r.frames);
        EXPECT_TRUE(!r.open || r.open->IsOpened());
        EXPECT_TRUE(!r.closed || !r.closed->IsOpened());
    }
    // A shade without a float opens with 0; the options open as a dialog over what is open.
    Send(MessageID::HUD::ScreenShade, nullptr, std::any(std::string("dark")));
    // A parameter of the wrong type is accepted and replaced by 0, not passed on as the string.
    EXPECT_EQ(std::any_cast<float>(Shade->Context()), 0.0f);
    Send(MessageID::HUD::PauseMenuRequest);
    // The order decides the result: the table's shade closed the options opened before it, while
    // options opened after the shade leave it open.
    EXPECT_TRUE(Shade->IsOpened());
    EXPECT_TRUE(Options->IsOpened());
    // Closes both at once, the dialog and the view beneath it.
    Send(MessageID::Player::PulledFromObject);
    EXPECT_FALSE(Front->IsAnyViewOpened());
}

TEST_F(Screen, CaughtHidesAllButTheRadarAndTheRespawnBringsBackWhatNoSetCovers)
{
    // Added before Start so that the screen finds it with the others. No message set names it, so
    // only the capture can hide it and only the matching respawn can bring it back.
    LooseControl* frame = Add<LooseControl>("PursuitFrame");
    InnerBehaviour* inner = Add<InnerBehaviour>("Counter", PlayerStatus->GetSceneObject());
    Start();
    Send(MessageID::Player::Spawned);
    ASSERT_TRUE(Shown(frame) && Shown(inner));

    Send(MessageID::Player::Catched);
    EXPECT_TRUE(Shown(Radar));
    // The casts give the braced list one common element type; the pointers are of different
    // classes and the list could not be deduced from them.
    for (const Engine::Component* c :
         {static_cast<const Engine::Component*>(frame), static_cast<const Engine::Component*>(PlayerStatus),
          static_cast<const Engine::Component*>(Pause), static_cast<const Engine::Component*>(Consumables)})
        EXPECT_FALSE(Shown(c)) << c->GetSceneObject()->Name();
    EXPECT_TRUE(Shown(inner)); // skipped: its control was hidden before it

    Send(MessageID::Player::Respawned);
    EXPECT_TRUE(Shown(frame));
    EXPECT_TRUE(Shown(PlayerStatus));
    // Its own active flag was never cleared, so it becomes visible again merely because its parent
    // control is back.
    EXPECT_TRUE(inner->GetSceneObject()->ActiveInHierarchy());
    // The next respawn without a capture changes nothing of them.
    frame->Hide();
    // The first respawn has already used up what the capture hid, so a control hidden by hand
    // since then is left alone.
    Send(MessageID::Player::Respawned);
    EXPECT_FALSE(Shown(frame));
}

TEST_F(Screen, TheBriefingWaitsForASecondOfPlayAndNoOpenView)
{
    Start();
    // With no texts there is no briefing to open, however long the mission runs; 1.5 s is past the
    // one second wait.
    Mission.BriefingTextIDs = {};
    // The parameter must be stored as exactly MissionSettings*, the type the cast spells out,
    // because std::any does not convert between pointer types.
    Send(MessageID::Mission::Started, nullptr, static_cast<Game::Settings::MissionSettings*>(&Mission));
    Seconds(1.5f);
    EXPECT_FALSE(Briefing->IsOpened());

    Mission.BriefingTextIDs = {301, 302};
    Front->Show<DebugView>(); // the start view
    Send(MessageID::Mission::Started, nullptr, static_cast<Game::Settings::MissionSettings*>(&Mission));
    // With the scale at 0 these two seconds add nothing to the wait. If real time counted, the
    // briefing would open as soon as the debug view closes.
    Engine::Time::SetTimeScale(0);
    Seconds(2);
    Engine::Time::SetTimeScale(1);
    // Play time counts even while a view is open: 0.9 s pass here behind the debug view, and the
    // later 0.2 s bring the total to about 1.1 s, just over the limit.
    Seconds(0.9f);
    Front->Close<DebugView>();
    Frames(1);
    EXPECT_FALSE(Briefing->IsOpened()); // 0.9 s of play so far
    Seconds(0.2f);
    // Asserted, not just expected, because the next line reads the context that opening the view
    // sets.
    ASSERT_TRUE(Briefing->IsOpened());
    // The context is 0, not the first text id, 301.
    EXPECT_EQ(std::any_cast<int>(Briefing->Context()), 0);
}

// An open view holds the briefing back without restarting its wait. The second is long over after
// 3 s, so two frames after the view closes are enough.
TEST_F(Screen, TheBriefingWaitsWhileAViewStaysOpen)
{
    Start();
    Mission.BriefingTextIDs = {301};
    Front->Show<DebugView>();
    Send(MessageID::Mission::Started, nullptr, static_cast<Game::Settings::MissionSettings*>(&Mission));
    Seconds(3);
    EXPECT_FALSE(Briefing->IsOpened());
    Front->Close<DebugView>();
    Frames(2);
    EXPECT_TRUE(Briefing->IsOpened());
}

TEST_F(Screen, TheLeanButtonFollowsThePeekEachFrame)
{
    Start();
    // Gives the per-frame check a chance to run before the button is shown by hand below.
    Frames(2);
    EXPECT_FALSE(Shown(Lean));
    // Showing by message works at once but lasts only until the next frame, when the peek check
    // decides again.
    Send(MessageID::HUD::ShowControl, nullptr, std::any(std::string("Game.GUI.HUDPeakControl")));
    EXPECT_TRUE(Shown(Lean));
    Frames(1);
    EXPECT_FALSE(Shown(Lean)); // no peek point: hidden again next frame

    MakeBox("Front", {-1.2f, 1.5f, 0.6f}, {3.6f, 3, 0.2f});
    // 59 degrees in radians. The forward vector below becomes about (0.86, 0, 0.52), a unit vector
    // turned from +z towards +x.
    const float r = 59 * 3.14159265f / 180;
    Player->GetTransform().SetForward({std::sin(r), 0, std::cos(r)});
    // Lets the sensor notice the new wall and facing; the assert then makes sure a missing peek
    // point is not mistaken for a fault of the button.
    Seconds(0.3f);
    ASSERT_TRUE(Player->PeakSensor()->CanPeak());
    EXPECT_TRUE(Shown(Lean));
    // Nothing asks for the button again after this Hide, so its return one frame later comes from
    // the per-frame check alone.
    Lean->Hide();
    Frames(1);
    EXPECT_TRUE(Shown(Lean)); // shown again every frame while the condition holds
}

TEST_F(Screen, TheAttackAndWeaponButtonsFollowTheWeapons)
{
    Start();
    Game::Gameplay::ComponentWeapons* weapons = Player->WeaponComponent();
    ASSERT_NE(weapons, nullptr);
    // The number of weapons the player starts with is left to the player fixture, so the checks
    // below adapt to it.
    const size_t before = weapons->Weapons().size();
    Send(MessageID::Weapon::Obtained);
    // The weapon button needs something to switch to: it shows only with more than one weapon.
    EXPECT_EQ(Shown(WeaponButton), before > 1);
    TestWeapon* gun = Add<TestWeapon>("Gun", Player->GetSceneObject());
    weapons->AddWeapon(gun);
    // Ensures at least two weapons: a player who began with one now has 1 + 1, and one who began
    // with none gets the gun and the hands.
    if (before == 0) weapons->AddWeapon(Add<TestWeapon>("Hands", Player->GetSceneObject()));
    Send(MessageID::Weapon::Obtained);
    EXPECT_TRUE(Shown(WeaponButton));

    // The gun has not been armed at this point, so the button follows the message and its sender,
    // not the weapon's state.
    Send(MessageID::Weapon::Armed, gun);
    EXPECT_TRUE(Shown(Attack)); // the message alone is enough
    Send(MessageID::Weapon::Disarming, gun);
    EXPECT_FALSE(Shown(Attack));
    // A sender that is not a weapon, here the player, must not bring up the attack button.
    Send(MessageID::Weapon::Armed, Player);
    EXPECT_FALSE(Shown(Attack));
    gun->Arm(true);
    // Unlike the message, this call goes by the weapon's own state: it shows the button for an
    // armed gun and hides it again once the gun is disarmed.
    Controller->TryShowAttackControl(gun);
    EXPECT_TRUE(Shown(Attack));
    gun->Arm(false);
    Controller->TryShowAttackControl(gun);
    EXPECT_FALSE(Shown(Attack));
}

// The input controller must be initialised and given to the scene before Start, since the joystick
// control takes its stick and settings from it during the start.
TEST_F(Screen, TheJoystickTakesTheControllerInitialisedFirst)
{
    Engine::SceneObject* inputObject = Scene->CreateObject("TouchInput");
    Game::InputModule::InputController* input =
        inputObject->AddComponent<Game::InputModule::InputController>();
    // Made a child of the input object, so that the controller can find it there when it is
    // initialised.
    auto* stick = inputObject->CreateChild("Joystick")->AddComponent<Game::InputModule::TouchJoystick>();
    Game::InputModule::InputSettings settings;
    // Not left-handed puts the stick on the left side, so IsLeft is expected to be true below.
    settings.IsLeftHanded = false;
    settings.JoystickBehaviour = Game::InputModule::EBehaviour::Static;
    input->Initialize(settings);
    Fake.Controller = input;
    Start();
    EXPECT_TRUE(Joystick->IsConfigured());
    EXPECT_EQ(Joystick->Joystick(), stick);
    EXPECT_TRUE(Joystick->IsLeft());
    EXPECT_EQ(Joystick->Behaviour(), Game::InputModule::EBehaviour::Static);
    // In the first test, which gives the scene no controller, the joystick stays hidden; here
    // being configured is what lets it show.
    EXPECT_TRUE(Shown(Joystick));
    // The snake camera must hide a configured joystick as well, and leaving the camera must bring
    // it back.
    Send(MessageID::Player::SnakeCamActivated);
    EXPECT_FALSE(Shown(Joystick));
    Send(MessageID::Player::SnakeCamDeactivated);
    EXPECT_TRUE(Shown(Joystick));
}

// ShowVisionShade is a fair probe because it shows the shade at once on a running screen, as the
// message table proves. If the shade stays hidden here, the controller no longer listens.
TEST_F(Screen, NothingIsHeardAfterTheEnd)
{
    Start();
    Controller->Deinitialize();
    Send(MessageID::HUD::ShowVisionShade);
    EXPECT_FALSE(Shown(Vision));
}
