/*
 * Keeps the director and mission settings found by Initialize, and turns the fractions that
 * derived classes pass to ReportProgress into milestone events for the AnalyticsManager. Four
 * flags, not cleared here, remember which steps were sent. Initialize has to come first, since
 * ReportProgress returns at once without a director.
 */
#include "game/Analytics/MissionAnalytics.h"

#include "engine/core/TypeRegistry.h"
#include "game/Analytics/AnalyticsManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Scenes/IScene.h"

namespace Game
{

NJ_REGISTER_TYPE(MissionAnalytics, "Game.MissionAnalytics", BaseBehaviour);

void MissionAnalytics::Initialize(Gameplay::GameplayDirector* director)
{
    m_GameplayDirector.Reset(director);
    const IScene* scene = director ? director->Scene() : nullptr;
    const SceneData* data = scene ? scene->Data() : nullptr;
    m_MissionSettings = data ? data->Settings() : nullptr;
    // Called last, so that an override can already use Director() and MissionSettings().
    OnInitialize();
}

void MissionAnalytics::ReportProgress(float progress)
{
    Gameplay::GameplayDirector* director = m_GameplayDirector.Get();
    if (!director) return;
    Analytics::MissionStatistics& statistics = director->MissionStatistics();
    struct Step
    {
        float Threshold;
        bool* Reported;
        Analytics::EMissionEvent Event;
    };
    const Step steps[] = {{0.25f, &m_IsReported25, Analytics::EMissionEvent::Progress_25},
                          {0.5f, &m_IsReported50, Analytics::EMissionEvent::Progress_50},
                          {0.75f, &m_IsReported75, Analytics::EMissionEvent::Progress_75},
                          {1.0f, &m_IsReported100, Analytics::EMissionEvent::Progress_100}};
    // A jump sends each step it passes: a first report of 0.8 sends 25, 50 and 75 in one call.
    // Falling back and rising again repeats none of them.
    for (const Step& step : steps)
        if (progress >= step.Threshold && !*step.Reported)
        {
            Analytics::AnalyticsManager::Instance().MissionEvent(step.Event, m_MissionSettings, &statistics);
            *step.Reported = true;
        }
    // Stored even when no step fired, and it may go down again.
    statistics.Progress = progress;
}

} // namespace Game
