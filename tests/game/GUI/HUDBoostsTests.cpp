// The HUD's boosts column over a real attribute manager: one entry per timed contribution, the icon of
// its source or its attribute, the time left rewritten once a second of game time, entries reused from
// the cache, and the column destroyed before the manager.
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDBoosts.h"
#include "game/GUI/HUD/InGameScreen.h"
#include "game/Agents/Player.h"
#include "game/Messages/Messages.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/AttributeManager.h"
#include "game/RPG/IAttributeModifier.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/TestSupport.h"
#include "tests/game/TutorialBoot.h"

using namespace Game::GUI;
using Game::RPG::AttributeData;
using Game::RPG::AttributeManager;

namespace
{

// A boost source reduced to its icon. A test that leaves Picture unset gets a source without an
// icon, for which the entry shows the attribute's.
class Source : public Game::RPG::IAttributeModifier
{
public:
    Game::Settings::SpriteRef Picture;
    const Game::Settings::SpriteRef& Icon() const override { return Picture; }
    // Left empty because the tests hand their contributions to the manager directly.
    void GetModifiers(std::vector<AttributeData*>&) override {}
};

// Builds the column by hand under a frontend, with the manager held separately so that either one
// can be destroyed before the other.
class BoostsColumn : public ::testing::Test
{
protected:
    BoostsColumn()
    {
        Game::Messages::Initialize();
        Engine::Time::SetTimeScale(1);
        // Group and name combine into the ID "Attribute.Speed" used by the tests. Its icon is the
        // fallback for sources that have none.
        auto& speed = Content.Add<Game::Settings::AttributeSettings>("Attribute", "Speed");
        speed.m_Icon = Game::Settings::SpriteRef("Sprites/Attributes/Speed");
        Manager = std::make_unique<AttributeManager>();
        Engine::SceneObject* ui = scene->CreateObject("UI");
        Engine::SceneObject* column = ui->CreateChild("Boosts");
        Column = column->AddComponent<HUDBoostsControl>();
        Engine::SceneObject* list = column->CreateChild("List");
        list->AddComponent<Engine::UI::VerticalLayoutGroup>();
        // The entry template. It and its named children must exist before the frontend is
        // initialized, because that is when the column gets set up.
        Engine::SceneObject* entry = list->CreateChild("Boost");
        entry->AddComponent<HUDBoostItemControl>();
        entry->CreateChild("Icon")->AddComponent<Engine::UI::Image>();
        entry->CreateChild("TextDuration")->AddComponent<Engine::UI::Text>();
        entry->CreateChild("TextValue")->AddComponent<Engine::UI::Text>();
        frontend = ui->AddComponent<Frontend>();
        frontend->Initialize(&fakeScene);
    }
    // Time scale and messages are global, so both are put back for the next test, even when a
    // failed assert ends a test while it is paused.
    ~BoostsColumn() override
    {
        Engine::Time::SetTimeScale(1);
        Game::Messages::Deinitialize();
    }
    static std::string Duration(const HUDBoostItemControl* item) { return item->TextDuration()->String(); }

    TestSupport::MemoryContent Content;
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Mission");
    GUITest::FakeScene fakeScene;
    Frontend* frontend = nullptr;
    HUDBoostsControl* Column = nullptr;
    // Members are destroyed in reverse order, so the manager goes before the runtime that owns the
    // column.
    std::unique_ptr<AttributeManager> Manager;
    Source Coffee;
    Source Plain;
};

} // namespace

TEST_F(BoostsColumn, EachTimedContributionIsOneEntryWithItsSourcesIconOrItsAttributes)
{
    Coffee.Picture = Game::Settings::SpriteRef("Sprites/Items/Coffee");
    AttributeData fast{"Attribute.Speed", 15, 65};
    // The last value is the duration in seconds: 3725 = 3600 + 2 * 60 + 5 reads "1:02:05", while
    // 65 above reads "1:05" with no hour part.
    AttributeData faster{"Attribute.Speed", 25, 3725};
    Manager->AddExpirabledata(&Coffee, &fast);
    Manager->AddExpirabledata(&Plain, &faster);
    std::vector<HUDBoostItemControl*> items = Column->Items();
    ASSERT_EQ(items.size(), 2u) << "two sources of one attribute";
    EXPECT_EQ(items[0]->Image()->Sprite(), "Sprites/Items/Coffee");
    EXPECT_EQ(items[1]->Image()->Sprite(), "Sprites/Attributes/Speed") << "no own icon: the attribute's";
    EXPECT_EQ(Duration(items[0]), "1:05");
    EXPECT_EQ(Duration(items[1]), "1:02:05");
    EXPECT_EQ(items[0]->AttributeID(), "Attribute.Speed");
    EXPECT_TRUE(items[0]->GetSceneObject()->ActiveSelf());

    // The same source and data extend the running boost instead of adding a second one: 65 + 65 =
    // 130 s, shown as "2:10".
    Manager->AddExpirabledata(&Coffee, &fast);
    EXPECT_EQ(Column->Items().size(), 2u) << "the same boost again refreshes its entry";
    EXPECT_EQ(Duration(Column->Items()[0]), "2:10");
}

TEST_F(BoostsColumn, TheTimeLeftIsRewrittenOnceASecondOfGameTimeAndNotWhilePaused)
{
    AttributeData fast{"Attribute.Speed", 15, 65};
    Manager->AddExpirabledata(&Coffee, &fast);
    HUDBoostItemControl* item = Column->Items().at(0);
    // Advances manager and interface together in frames of 0.05 s. The manager is updated by hand,
    // so it needs the time scale applied here; at scale 0 it receives no time. Adding 0.5 rounds
    // the frame count, so 0.9 s gives 18 frames even if the product falls just short.
    const auto step = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 20 + 0.5f); ++i)
        {
            Manager->Update(Engine::Time::TimeScale() * 0.05f);
            GUITest::Step(runtime, 1, 0.05f);
        }
    };
    step(0.9f);
    EXPECT_EQ(Duration(item), "1:05") << "not rewritten before a second has passed";
    // Brings the total to 1.1 s, which passes the one-second mark once, so 65 becomes 64.
    step(0.2f);
    EXPECT_EQ(Duration(item), "1:04");
    Engine::Time::SetTimeScale(0);
    // Three seconds of frames would allow several rewrites, so an unchanged text shows that the
    // column counts game time and not frames.
    step(3);
    EXPECT_EQ(Duration(item), "1:04") << "paused";
    Engine::Time::SetTimeScale(1);
    // The total is now 2.1 s of game time, which allows exactly one more rewrite.
    step(1);
    EXPECT_EQ(Duration(item), "1:03");
}

TEST_F(BoostsColumn, AnExpiredEntryGoesBackToTheCacheAndIsReusedWithoutANewCopy)
{
    AttributeData fast{"Attribute.Speed", 15, 2};
    Manager->AddExpirabledata(&Coffee, &fast);
    ASSERT_EQ(Column->Items().size(), 1u);
    HUDBoostItemControl* entry = Column->Items()[0];
    // Taken after the first entry is in use, so any copy made for the second boost would raise it.
    const int created = Column->Created();
    // Passes the 2 s duration without running a frame: the column takes the entry out as soon as
    // the manager expires the boost.
    Manager->Update(2.5f);
    EXPECT_TRUE(Column->Items().empty());
    EXPECT_EQ(Column->CacheSize(), 1u);
    EXPECT_FALSE(entry->GetSceneObject()->ActiveSelf());
    AttributeData again{"Attribute.Speed", 30, 10};
    Manager->AddExpirabledata(&Coffee, &again);
    ASSERT_EQ(Column->Items().size(), 1u);
    // The same pointer comes back although the new boost has another value and duration, so the
    // entry is refilled and not replaced.
    EXPECT_EQ(Column->Items()[0], entry);
    EXPECT_EQ(Column->Created(), created);
}

TEST_F(BoostsColumn, AnEntryWhoseManagerWentHidesItselfAndAColumnDestroyedFirstHearsNothing)
{
    AttributeData fast{"Attribute.Speed", 15, 30};
    Manager->AddExpirabledata(&Coffee, &fast);
    HUDBoostItemControl* entry = Column->Items().at(0);
    // The entry must let go of its data at once, as the manager that supplied it no longer exists.
    Manager.reset();
    EXPECT_EQ(entry->Data(), nullptr);
    // 80 frames of 1/64 s make 1.25 s, enough to pass the once-a-second update in which the entry
    // hides itself.
    GUITest::Step(runtime, 80, 1.0f / 64);
    EXPECT_FALSE(entry->GetSceneObject()->ActiveSelf());

    Manager = std::make_unique<AttributeManager>();
    // The opposite order: the column goes first and the new manager then adds and expires a boost,
    // 31 s being past its 30. There is nothing left to check, so the test passes by getting
    // through both calls without touching the destroyed column.
    Engine::DestroyImmediate(Column->GetSceneObject());
    Manager->AddExpirabledata(&Coffee, &fast);
    Manager->Update(31);
}

namespace
{
// Boots the real tutorial mission instead of the hand-built column, so the scene's own entry
// template and the player's own attributes are used.
class BoostsInTheTutorial : public TestSupport::TutorialBoot
{
};
} // namespace

TEST_F(BoostsInTheTutorial, TheHUDSceneListsThePlayersTimedBoostWithItsTimeUntilItEnds)
{
    StartAtStartScene();
    Game::Gameplay::GameplayDirector* director = RunningDirector();
    ASSERT_NE(director, nullptr);
    AttributeManager* attributes = director->GetPlayer()->Attributes();
    ASSERT_NE(attributes, nullptr);
    auto* screen = dynamic_cast<Game::GUI::InGameScreen*>(Mission()->Frontend()->ScreenController());
    ASSERT_NE(screen, nullptr);
    auto* column = screen->GetHUDControl<HUDBoostsControl>();
    ASSERT_NE(column, nullptr);
    // Checked before any boost is added, since the first one takes this entry out of the cache.
    EXPECT_EQ(column->CacheSize(), 1u) << "the scene's entry template made the first cached entry";

    Source coffee;
    AttributeData fast{"Attribute.MovementSpeed", 15, 30};
    attributes->AddExpirabledata(&coffee, &fast);
    ASSERT_EQ(column->Items().size(), 1u);
    HUDBoostItemControl* entry = column->Items()[0];
    EXPECT_TRUE(entry->GetSceneObject()->ActiveInHierarchy());
    // Below a minute the time is shown as bare seconds.
    EXPECT_EQ(entry->TextDuration()->String(), "30");
    // Lets the mission itself run the boost down; the limit makes a boost that does not end fail
    // the test instead of hanging it.
    ASSERT_TRUE(RunUntil([&] { return column->Items().empty(); }, 31 * 60)) << "gone once the boost ends";
    EXPECT_FALSE(entry->GetSceneObject()->ActiveSelf());
}
