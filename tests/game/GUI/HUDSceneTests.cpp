// The HUD scene's gauges, notices, lists and trackers as the frontend brings them up: their parts are
// found by name, the pools are filled and every text they show is legible.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDCompass.h"
#include "game/GUI/HUD/HUDEnemyIndicator.h"
#include "game/GUI/HUD/HUDGauges.h"
#include "game/GUI/HUD/HUDNotices.h"
#include "game/GUI/HUD/HUDObjectives.h"
#include "game/GUI/HUD/HUDPickupControl.h"
#include "game/GUI/HUD/HUDTimedControls.h"
#include "game/Messages/Messages.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/Gameplay/GameplayTestSupport.h"

using namespace Game::GUI;

namespace
{

// Builds the InGameScreen scene from its data and starts its frontend, so these tests check the
// scene file and the lookup of parts together, not objects made by hand.
class HUDScene : public TestSupport::MissionTest
{
protected:
    HUDScene()
    {
        Game::Messages::Initialize();
        // The base fixture has been constructed by now. Shutting the settings down first drops
        // what was loaded, so the scene meets freshly loaded settings.
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::Initialize();
        std::vector<std::string> problems;
        Built = Engine::SceneFiles::Build("InGameScreen", *Scene, &problems);
        // Only the first problem is kept, as the text that the tests print when the build has
        // failed.
        Problem = problems.empty() ? "" : problems.front();
        Engine::SceneObject* canvas = Scene->FindRoot("Screen")->FindChild("Canvas");
        // A missing canvas or frontend leaves Front null instead of stopping here, and the first
        // test then reports it.
        Front = canvas ? canvas->GetComponent<Frontend>() : nullptr;
        if (Front) Front->Initialize(&Fake);
    }
    ~HUDScene() override
    {
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
    }
    // Looks through the whole screen, inactive objects included, since many controls are hidden
    // until they are needed. It gives the first match, or null.
    template <class T> T* Control() const
    {
        Engine::SceneObject* screen = Scene->FindRoot("Screen");
        return screen ? screen->GetComponentInChildren<T>(true) : nullptr;
    }
    bool Built = false;
    std::string Problem;
    GUITest::FakeScene Fake;
    Frontend* Front = nullptr;
};

} // namespace

TEST_F(HUDScene, TheGaugesNoticesAndTrackersComeUpWithTheirParts)
{
    ASSERT_TRUE(Built) << Problem;
    ASSERT_NE(Front, nullptr);
    // The checks for null are fatal because the lines after them use the pointer.
    const auto* lives = Control<HUDLivesControl>();
    ASSERT_NE(lives, nullptr);
    // The number of hearts follows the settings, so changing MaxLives changes the expectation too.
    // The cast avoids comparing signed with unsigned.
    EXPECT_EQ(static_cast<int>(lives->Lives().size()),
              Game::Settings::SettingsManager::GameSettings()->MaxLives)
        << "one heart per possible life";
    for (const auto& heart : lives->Lives())
        EXPECT_NE(heart->Animation(), nullptr);

    const auto* stamina = Control<HUDStamina>();
    ASSERT_NE(stamina, nullptr);
    EXPECT_NE(stamina->ProgressBar(), nullptr);
    EXPECT_NE(stamina->Blink(), nullptr);

    const auto* objectives = Control<HUDObjectives>();
    ASSERT_NE(objectives, nullptr);
    // One row from the scene and two copies, the same count as with the hand-built list of the
    // objectives tests.
    ASSERT_EQ(objectives->Controls().size(), 3u);
    for (const auto& row : objectives->Controls())
    {
        EXPECT_NE(row->ImageCheckMark(), nullptr);
        EXPECT_NE(row->Composer(), nullptr);
        EXPECT_NE(row->CanvasGroup(), nullptr);
    }

    const auto* indicator = Control<HUDEnemyIndicator>();
    ASSERT_NE(indicator, nullptr);
    // The pool is filled with copies of the arrow, so five entries show that the template
    // reference in the scene was resolved.
    EXPECT_EQ(indicator->Cache().size(), 5u) << "the arrow template is bound";

    const auto* compass = Control<HUDCompass>();
    ASSERT_NE(compass, nullptr);
    // 3 + 6 + 6 = 15 markers are made in advance. This count, the scale and the gadget id all
    // depend on the scene data, so an edit there can fail these lines without any change in code.
    EXPECT_EQ(compass->CachedItems().size(), 15u) << "3 enemies, 6 loot items, 6 mission items";
    EXPECT_FLOAT_EQ(compass->PointerScale(), 400);
    EXPECT_FALSE(compass->GadgetID().empty());

    const auto* quick = Control<HUDQuickInfo>();
    ASSERT_NE(quick, nullptr);
    EXPECT_NE(quick->Text(), nullptr);
    EXPECT_NE(quick->TextDescription(), nullptr);
    EXPECT_EQ(quick->TextTweens().size(), 2u);

    EXPECT_NE(Control<Game::Gameplay::HUDSimpleInfo>()->Text(), nullptr);
    EXPECT_NE(Control<HUDCountdown>()->FrameAlarm(), nullptr);
    EXPECT_NE(Control<HUDHintsForAds>()->Image(), nullptr);
    // The item id is a value stored in the scene, so this shows that plain fields are read as well
    // as references.
    EXPECT_EQ(Control<HUDItemCounter>()->ItemID(), "InventoryItem.Keycard");
    EXPECT_NE(Control<HUDStealthMeter>()->Text(), nullptr);

    const auto* pickup = Control<HUDPickupControl>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_NE(pickup->Button(), nullptr);
    EXPECT_NE(pickup->ItemInfo(), nullptr);
    EXPECT_NE(pickup->HintControl(), nullptr);
    EXPECT_NE(pickup->ImageCrosshair(), nullptr);
    EXPECT_NE(pickup->ItemInfo()->TextName(), nullptr);
}

TEST_F(HUDScene, EveryTextOfTheseControlsHasAFontASizeAndAVisibleColour)
{
    ASSERT_TRUE(Built) << Problem;
    // A control that is not found goes into the list as null, and the loop stops the test there
    // instead of skipping it.
    const std::vector<Engine::Component*> controls = {
        Control<HUDLivesControl>(),
        Control<HUDStamina>(),
        Control<HUDStealthMeter>(),
        Control<HUDItemCounter>(),
        Control<Game::Gameplay::HUDSimpleInfo>(),
        Control<HUDQuickInfo>(),
        Control<HUDObjectives>(),
        Control<HUDEnemyIndicator>(),
        Control<HUDCompass>(),
        Control<HUDHintsForAds>(),
        Control<HUDCountdown>(),
        Control<HUDPickupControl>(),
    };
    for (const Engine::Component* control : controls)
    {
        ASSERT_NE(control, nullptr);
        // Inactive texts are included, because many of them only appear later in play and a
        // mistake in them would otherwise go unnoticed.
        for (const Engine::UI::Text* text :
             control->GetSceneObject()->GetComponentsInChildren<Engine::UI::Text>(true))
        {
            // Adds the object's path to a failure; without it one could not tell which of the many
            // texts is meant.
            SCOPED_TRACE(text->GetSceneObject()->Path());
            EXPECT_FALSE(text->Font().empty());
            EXPECT_GT(text->FontSize(), 0);
            // Only a fully transparent colour fails. Whether the text stands out from its
            // background is not tested.
            EXPECT_GT(text->GetColor().a, 0);
        }
    }
}
