#pragma once
// A fixture base for tests that boot the real tutorial in process: the content of the source tree, a
// data folder of its own, a device that has answered the start-up questions, and every process-wide
// manager reset before and after so that one test's boot never leaks into the next.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/serialization/SceneFile.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Selectable.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InGameViews.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Marketing/AdsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Misc/PlatformUtils.h"
#include "game/Scenes/FatalFault.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/StartScene.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/DeviceFixture.h"

namespace TestSupport
{

class TutorialBoot : public ::testing::Test
{
protected:
    TutorialBoot()
    {
        m_PreviousRoot = Engine::Resources::ContentRoot();
        Engine::Resources::SetContentRoot(std::string(NIGHTJAR_SOURCE_DIR) + "/content");
        Engine::Device::SetDataPath(Data.Path.string());
        ResetProcess();
        // Cleared, so the runtime's audio module reads the manifest afresh at start-up.
        Engine::AudioClips::Clear();
        // A device that has answered the start-up questions already.
        Game::UserSettings::SetIsLegalAccepted();
        Game::UserSettings::SetAnalyticsOffered();
        Game::UserSettings::SetQualityLevel(2);
    }
    ~TutorialBoot() override
    {
        Services.reset();
        Runtime.reset();
        ResetProcess();
        Engine::AudioClips::Clear();
        Game::GameLog::SetEnabled(true);
        Engine::Resources::SetContentRoot(m_PreviousRoot);
    }
    static void ResetProcess()
    {
        Game::StartScene::ReleaseProfile();
        Game::Marketing::AdsManager::Shutdown();
        Game::Analytics::AnalyticsManager::Shutdown();
        Game::Marketing::ServiceSettings::Reset();
        Game::Messages::Deinitialize();
        Game::Settings::SettingsManager::Shutdown();
        Game::Localization::LocalizationManager::Shutdown();
        Game::AndroidUtils::ResetCache();
        Game::FatalFault::Clear();
    }

    /// Starts the runtime and its local services (answering quickly) and loads the start scene, as the
    /// host does on launch.
    void StartAtStartScene()
    {
        Runtime = std::make_unique<Engine::Runtime>();
        Services = std::make_unique<Engine::LocalServices>(*Runtime, Data.Path, Data.Path / "cloud");
        Services->SetLatency(0.05f);
        Engine::SceneFiles::Install(Runtime->Scenes());
        Runtime->Scenes().LoadSceneAsync("Start");
    }
    /// One frame at the host's rate; a fixture that also plays input overrides it.
    virtual void Frame()
    {
        Runtime->Tick(1.0f / 60.0f);
        DismissOpenBriefing();
    }
    /// Fixtures whose player taps the mission's briefing away the moment it comes set this: its button is
    /// pressed between frames, so the run loses no frame to its pause.
    bool DismissBriefing = false;
    void DismissOpenBriefing() const
    {
        Engine::Scene* active = DismissBriefing && Runtime ? Runtime->Scenes().ActiveScene() : nullptr;
        if (!active) return;
        for (Engine::SceneObject* root : active->Roots())
            if (auto* mission = root->GetComponent<Game::GameScene>())
                if (Game::GUI::Frontend* frontend = mission->Frontend())
                    if (auto* briefing = frontend->GetView<Game::GUI::MissionBriefingView>();
                        briefing && briefing->IsOpened())
                        if (auto* button =
                                briefing->GetSceneObject()->GetComponentInChildren<Engine::UI::Button>(true))
                            button->Press();
    }
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    /// The tutorial's mission root in the active scene, or null while it is not there.
    Game::GameScene* Mission() const
    {
        Engine::Scene* active = Runtime->Scenes().ActiveScene();
        Engine::SceneObject* root = active ? active->FindRoot("Tutorial") : nullptr;
        return root ? root->GetComponent<Game::GameScene>() : nullptr;
    }
    /// Runs until the tutorial's game is running; its director then, else null.
    Game::Gameplay::GameplayDirector* RunningDirector()
    {
        Game::Gameplay::GameplayDirector* director = nullptr;
        const bool running = RunUntil(
            [&]
            {
                Game::GameScene* mission = Mission();
                director = mission ? mission->GameplayDirector() : nullptr;
                return director && director->IsGameRunning();
            });
        return running ? director : nullptr;
    }
    static Game::Gameplay::InteractiveObject* Named(Game::Gameplay::GameplayDirector* director,
                                                    const std::string& name)
    {
        for (Game::Gameplay::InteractiveObject* o : director->InteractiveObjects())
            if (o->GetSceneObject()->Name() == name) return o;
        return nullptr;
    }

    DeviceFixture Device;
    TempFolder Data;
    std::unique_ptr<Engine::Runtime> Runtime;
    std::unique_ptr<Engine::LocalServices> Services;

private:
    std::string m_PreviousRoot;
};

} // namespace TestSupport
