/*
 * Passes tutorial step numbers on to the AnalyticsManager, and works out once, at initialisation,
 * whether the tutorial still counts for analytics. The two are independent: SendTutorialEvent does
 * not consult the flag.
 */
#include "game/Analytics/TutorialAnalytics.h"

#include "engine/core/TypeRegistry.h"
#include "engine/wiring/Operations.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Scenes/IScene.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/UserSettings.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(TutorialAnalytics, "Game.Gameplay.TutorialAnalytics", ::Game::MissionAnalytics);
NJ_REGISTER_OPERATION(TutorialAnalytics, "SendTutorialEvent", &TutorialAnalytics::SendTutorialEvent);

void TutorialAnalytics::OnInitialize()
{
    const GameplayDirector* director = Director();
    const IScene* scene = director ? director->Scene() : nullptr;
    const SceneData* data = scene ? scene->Data() : nullptr;
    const User::User* user = data ? data->User() : nullptr;
    // A missing director, scene, data or user counts as not won, which leaves the decision to the
    // consent setting alone.
    const bool tutorialWon = user && user->Missions().IsMissionFinished(Settings::MissionSettings::Tutorial);
    m_IsAnalyticsEnabled = !tutorialWon && UserSettings::IsAnalyticsEnabled();
}

void TutorialAnalytics::SendTutorialEvent(int tutorialEvent)
{
    // The wiring passes a plain int, so its number has to be one of the ETutorialEvent values.
    Analytics::AnalyticsManager::Instance().TutorialEvent(
        static_cast<Analytics::ETutorialEvent>(tutorialEvent));
}

} // namespace Game::Gameplay
