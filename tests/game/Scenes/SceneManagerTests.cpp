/*
 * Drives scene changes through the scene manager and its loading screen, one frame at a time,
 * using scenes registered in code. Each test first brings up an old scene and a manager, asks for
 * a load, runs a number of frames and then reads the outcome. Probe roots write every call they
 * get into a log shared through the fixture, so the order of steps across two scenes can be
 * compared as text. Extra hooks on the probes start further loads from inside a running one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/GUI/Controls/ProgressBarControl.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/SceneManager.h"
#include "game/Settings/MissionSettings.h"
#include "tests/game/DeviceFixture.h"
#include "tests/game/TestSupport.h"

using Game::LoadingScreen;
using Game::SceneManager;

namespace
{

/// A scene root that records what the loading screen does with it.
class ProbeRoot : public Engine::Component, public Game::IScene
{
public:
    // The && stops the count until Initialize has run, so earlier checks do not add to it. The
    // counter is raised before the comparison: with FramesToReady 0 the first check gives 1 > 0
    // and is ready, with 5 the sixth gives 6 > 5. The counter is mutable because the interface
    // makes this method const.
    bool IsReady() const override { return m_Initialized && ++m_ReadyChecks > FramesToReady; }
    const Game::SceneData* Data() const override { return &m_Data; }
    Game::InputModule::InputController* InputController() const override { return nullptr; }
    void Initialize(const Game::SceneData* data) override
    {
        // The record is copied, so a test can still read it from the probe whatever becomes of the
        // one passed in.
        m_Data = *data;
        m_Initialized = true;
        Log->push_back(Name() + ".Initialize");
        // Called after the log entry, so a load started from the hook cannot put its own entries
        // ahead of this one.
        if (OnInitialize) OnInitialize();
    }
    void Deinitialize() override
    {
        // The state of the message bus goes into the log text, which lets a test prove that the
        // old root was taken down while the bus was still up.
        Log->push_back(Name() + ".Deinitialize bus=" + (Game::Messages::IsInitialized() ? "yes" : "no"));
    }
    void Start() override
    {
        // The number of checks is part of the entry, so a start that comes too early or too late
        // shows up as a different string.
        Log->push_back(Name() + ".Start after " + std::to_string(m_ReadyChecks) + " checks");
        if (OnStart) OnStart();
    }

    // Optional hooks that run at the end of Initialize and Start. Left empty, they are skipped.
    std::function<void()> OnInitialize;
    std::function<void()> OnStart;
    int FramesToReady = 0;
    // Borrowed from the fixture. The scene builder must set it before the root is used, since the
    // methods write through it without a null check.
    std::vector<std::string>* Log = nullptr;
    Game::SceneData m_Data;

private:
    bool m_Initialized = false;
    mutable int m_ReadyChecks = 0;
};

// Holds the runtime, one reusable mission and the shared log. Tests choose the scene to load by
// changing Mission.Scene to a registered name.
class SceneManagerTest : public ::testing::Test
{
protected:
    SceneManagerTest()
    {
        Mission.m_FullID = "Mission.Bank";
        Mission.Scene = "Bank";
        AddScene("Bank", 0);
        // This scene has an object but no scene root, which is the case of a scene that loads and
        // then cannot be started.
        Runtime.Scenes().RegisterScene("Empty", [](Engine::Scene& s) { s.CreateObject("Nothing"); });
        Runtime.Scenes().RegisterScene("Old",
                                       [this](Engine::Scene& s)
                                       {
                                           auto* probe = s.CreateObject("Old")->AddComponent<ProbeRoot>();
                                           probe->Log = &Log;
                                       });
    }
    // The bus outlives a single test, so it is closed here. The body runs before the members are
    // destroyed, while the runtime still exists.
    ~SceneManagerTest() override { Game::Messages::Deinitialize(); }

    void AddScene(const std::string& name, int framesToReady)
    {
        // The builder runs later, when the scene is loaded, so name and framesToReady are captured
        // by value; references to the parameters would be dangling by then.
        Runtime.Scenes().RegisterScene(name,
                                       [this, name, framesToReady](Engine::Scene& s)
                                       {
                                           // A plain object placed ahead of the root, so the root
                                           // has to be found by what it is and not by being first.
                                           s.CreateObject("Decor");
                                           auto* probe = s.CreateObject(name)->AddComponent<ProbeRoot>();
                                           probe->Log = &Log;
                                           probe->FramesToReady = framesToReady;
                                       });
    }
    void Frames(int n, const std::function<void()>& each = {})
    {
        for (int i = 0; i < n; ++i)
        {
            Runtime.Tick(1.0f / 60.0f);
            // The callback runs after the tick and so sees the state that frame left behind.
            if (each) each();
        }
    }
    // Brings up the "Old" scene first, so that the next load has a root to take down, and then
    // fetches the manager and gives it a frame. It can be called again within a test to return to
    // the old scene.
    SceneManager* Ready()
    {
        Runtime.Scenes().LoadSceneAsync("Old");
        Frames(5);
        SceneManager* manager = SceneManager::GetOrCreateInstance();
        Frames(1);
        return manager;
    }

    // Members are built in this order and destroyed in reverse, so the device, log capture and
    // content exist before the runtime and outlast it.
    TestSupport::DeviceFixture Device;
    TestSupport::LogCapture Logs;
    TestSupport::MemoryContent Content;
    Engine::Runtime Runtime;
    Game::Settings::MissionSettings Mission;
    std::vector<std::string> Log;
};

TEST_F(SceneManagerTest, OneManagerSurvivesLoadsAndALaterOneDestroysItself)
{
    SceneManager* manager = Ready();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(SceneManager::GetOrCreateInstance(), manager);
    ASSERT_NE(manager->LoadingScreen(), nullptr);

    // A real load is run in between, because the manager must outlive the scene it was created in.
    manager->LoadScene(&Mission, nullptr, true, nullptr, nullptr, nullptr, true, true);
    Frames(10);
    ASSERT_EQ(SceneManager::Instance(), manager);
    Engine::SceneObject* intruder = Runtime.Scenes().ActiveScene()->CreateObject("SecondManager");
    intruder->AddComponent<SceneManager>();
    // The reference turns null once the object is destroyed; the raw pointer could not be checked
    // after that.
    Engine::Ref<Engine::SceneObject> intruderRef(intruder);
    Frames(1);
    EXPECT_TRUE(intruderRef.IsNull()) << "the second manager's object is gone";
    EXPECT_EQ(SceneManager::Instance(), manager);
}

TEST_F(SceneManagerTest, OldRootGoesBeforeTheBusAndTheNewRootGetsTheRecord)
{
    SceneManager* manager = Ready();
    // The bus is opened by hand so that the old root can log "bus=yes". If it were closed from the
    // start, the order of the two steps could not be seen.
    Game::Messages::Initialize();
    manager->LoadScene(&Mission, nullptr, true, nullptr, nullptr, &Mission, true, true);
    EXPECT_TRUE(manager->LoadingScreen()->GetSceneObject()->ActiveSelf()) << "the screen covers the change";
    Frames(12);
    EXPECT_EQ(Log, (std::vector<std::string>{"Old.Deinitialize bus=yes", "Bank.Initialize",
                                             "Bank.Start after 1 checks"}));
    // A probe root does not open the bus, so it stays closed after the change.
    EXPECT_FALSE(Game::Messages::IsInitialized()) << "the new root makes the bus again";
    EXPECT_FALSE(manager->LoadingScreen()->GetSceneObject()->ActiveSelf());

    auto* root = Runtime.Scenes().ActiveScene()->FindRoot("Bank")->GetComponent<ProbeRoot>();
    const Game::SceneData& data = root->m_Data;
    EXPECT_EQ(data.Settings(), &Mission);
    EXPECT_EQ(data.SceneManager(), manager);
    EXPECT_TRUE(data.IsPracticeMode());
    EXPECT_EQ(data.PreviousMissionSettings(), &Mission);
    EXPECT_TRUE(data.PreviousMissionSuccess());
    EXPECT_TRUE(data.ShowTransitionAd());
    EXPECT_EQ(data.InputData(), nullptr);
}

TEST_F(SceneManagerTest, ARootThatNeedsFramesIsStartedOnlyWhenReady)
{
    AddScene("Slow", 5);
    Mission.Scene = "Slow";
    SceneManager* manager = Ready();
    manager->LoadScene(&Mission, nullptr, false, nullptr, nullptr, nullptr, false, false);
    Frames(30);
    // The three entries are the old root's Deinitialize, then Initialize and Start of the new one.
    // The five failed checks leave no entry of their own.
    ASSERT_EQ(Log.size(), 3u);
    EXPECT_EQ(Log[2], "Slow.Start after 6 checks");
}

TEST_F(SceneManagerTest, ProgressStaysAtMostNineTenthsUntilTheSceneActivates)
{
    SceneManager* manager = Ready();
    // The bar is added below the loading screen before the load is requested, so it can be driven
    // from the start.
    Engine::SceneObject* bar = manager->LoadingScreen()->GetSceneObject()->CreateChild("ProgressBar");
    auto* control = bar->AddComponent<Game::GUI::ProgressBarControl>();
    manager->LoadScene(&Mission, nullptr, false, nullptr, nullptr, nullptr, false, false);
    // Starts below any real progress, so if no frame is sampled the check for more than 0.5 fails.
    float highestBefore = -1;
    Frames(12,
           [&]
           {
               // Samples only while the new scene does not exist yet and the bar is showing.
               // Progress after activation may pass 0.9 and must not count.
               if (!Runtime.Scenes().GetSceneByName("Bank") && bar->ActiveInHierarchy())
                   highestBefore = std::max(highestBefore, control->Progress());
           });
    EXPECT_GT(highestBefore, 0.5f);
    EXPECT_LE(highestBefore, 0.9f);
    EXPECT_NE(Runtime.Scenes().GetSceneByName("Bank"), nullptr);
}

TEST_F(SceneManagerTest, ALoadAskedForDuringAnotherStillReachesItsScene)
{
    AddScene("Vault", 0);
    Game::Settings::MissionSettings vault;
    vault.m_FullID = "Mission.Vault";
    vault.Scene = "Vault";
    SceneManager* manager = Ready();
    manager->LoadScene(&Mission, nullptr, false, nullptr, nullptr, nullptr, false, false);
    // The first load is held back at 0.9 waiting for activation when the second one is asked for.
    Frames(3);
    // Makes sure the first load is still pending; otherwise the second request would not overlap
    // it and the test would prove nothing.
    ASSERT_EQ(Runtime.Scenes().GetSceneByName("Bank"), nullptr);
    manager->LoadScene(&vault, nullptr, false, nullptr, nullptr, nullptr, false, false);
    Frames(30);
    EXPECT_FALSE(manager->LoadingScreen()->IsLoading());
    ASSERT_NE(Runtime.Scenes().ActiveScene(), nullptr);
    EXPECT_EQ(Runtime.Scenes().ActiveScene()->Name(), "Vault");
    ASSERT_FALSE(Log.empty());
    // Only the last entry is compared, so the test leaves open whether the first scene's root was
    // ever set up.
    EXPECT_EQ(Log.back(), "Vault.Start after 1 checks");
}

TEST_F(SceneManagerTest, ARootThatLoadsAnotherSceneAtOnceHandsOverToIt)
{
    AddScene("Vault", 0);
    Game::Settings::MissionSettings vault;
    vault.m_FullID = "Mission.Vault";
    vault.Scene = "Vault";
    // Both hooks are tried because the loading screen is at a different step in each: in the first
    // round the root is not yet started, in the second it is just being started.
    for (bool fromStart : {false, true})
    {
        SCOPED_TRACE(fromStart ? "from Start" : "from Initialize");
        SceneManager* manager = Ready();
        // Registered anew in each round so that the load request moves from the Initialize hook to
        // the Start hook. Capturing vault by reference works because the frames that run the hook
        // are all run inside this function.
        Runtime.Scenes().RegisterScene("Redirect",
                                       [this, manager, &vault, fromStart](Engine::Scene& s)
                                       {
                                           auto* probe = s.CreateObject("Redirect")->AddComponent<ProbeRoot>();
                                           probe->Log = &Log;
                                           (fromStart ? probe->OnStart : probe->OnInitialize) = [manager, &vault]
                                           { manager->LoadScene(&vault, nullptr, false, nullptr, nullptr, nullptr, false, false); };
                                       });
        Mission.Scene = "Redirect";
        manager->LoadScene(&Mission, nullptr, false, nullptr, nullptr, nullptr, false, false);
        Frames(30);
        EXPECT_FALSE(manager->LoadingScreen()->IsLoading());
        EXPECT_FALSE(manager->LoadingScreen()->GetSceneObject()->ActiveSelf());
        ASSERT_NE(Runtime.Scenes().ActiveScene(), nullptr);
        EXPECT_EQ(Runtime.Scenes().ActiveScene()->Name(), "Vault");
        ASSERT_FALSE(Log.empty());
        EXPECT_EQ(Log.back(), "Vault.Start after 1 checks");
        // Without this, the entry left by the first round could satisfy the check of the second.
        Log.clear();
    }
}

TEST_F(SceneManagerTest, ASceneWithoutRootOrFileStopsTheLoadWithItsError)
{
    const struct
    {
        const char* Scene;
        std::string Error;
    } cases[] = {{"Empty", LoadingScreen::SCENE_OBJECT_NOT_FOUND},
                 {"Nowhere", "cannot load the scene 'Nowhere'"}};
    // One manager serves both cases, so the second load also shows that a failed load does not
    // block the next.
    SceneManager* manager = Ready();
    for (const auto& c : cases)
    {
        Mission.Scene = c.Scene;
        manager->LoadScene(&Mission, nullptr, false, nullptr, nullptr, nullptr, false, false);
        Frames(12);
        EXPECT_EQ(manager->LoadingScreen()->Error(), c.Error);
        // A failed load counts as ended, yet the screen stays active, so IsLoading and the
        // screen's visibility differ here on purpose.
        EXPECT_FALSE(manager->LoadingScreen()->IsLoading());
        EXPECT_TRUE(manager->LoadingScreen()->GetSceneObject()->ActiveSelf()) << "the screen stays up";
    }
}

} // namespace
