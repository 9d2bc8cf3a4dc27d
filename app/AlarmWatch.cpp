/*
 * Turns the state of the active mission's alarm zones into log lines by comparing each frame with
 * the one before. AfterFrame lists the mission's zones, drops the records of zones no longer
 * listed, adds a record for each new one and reports what changed. With no active mission the list
 * is empty, so every record goes. Start times are kept per record, so the times passed in must
 * come from one clock.
 */
#include "app/AlarmWatch.h"

#include <algorithm>
#include <cstdio>

#include "app/HostLog.h"
#include "app/MissionCommands.h"
#include "engine/core/SceneObject.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Zones/AttractiveZone.h"

namespace Host
{

namespace
{
std::string Seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", s);
    return text;
}
} // namespace

void AlarmWatch::AfterFrame(double now)
{
    using Game::Gameplay::AttractiveZone;
    const Game::Gameplay::GameplayDirector* director = ActiveMission(m_Scenes);
    std::vector<AttractiveZone*> zones;
    if (director)
        for (Game::Gameplay::SecurityObject* object : director->SecurityObjects())
            if (auto* zone = dynamic_cast<AttractiveZone*>(object)) zones.push_back(zone);
    // Zones gone (or of a mission no longer on screen) are dropped without a word.
    std::erase_if(m_Zones, [&](const Zone& z)
                  { return std::find(zones.begin(), zones.end(), z.Object.Get()) == zones.end(); });
    for (AttractiveZone* zone : zones)
    {
        auto it = std::find_if(m_Zones.begin(), m_Zones.end(),
                               [&](const Zone& z) { return z.Object.Get() == zone; });
        if (it == m_Zones.end())
        {
            m_Zones.push_back({Engine::Ref<AttractiveZone>(zone), zone->GetSceneObject()->Name()});
            it = m_Zones.end() - 1;
        }
        // Taken only after the push_back, which may move the vector's elements.
        Zone& z = *it;
        const std::string name = "nightjar: alarm zone '" + z.Name + "'";
        const bool alarm = zone->IsAlarm();
        // Needs the alarm as well, so after each pass GuardAtIt is set only where Alarm is.
        const bool guard = alarm && zone->AIDeactivationTime() > 0;
        if (alarm && !z.Alarm)
        {
            Info(name + " sounds");
            z.AlarmSince = now;
        }
        if (guard && !z.GuardAtIt)
        {
            Info(name + ": a guard is at it");
            z.GuardSince = now;
        }
        // The stored flags still hold the previous frame here, so a guard is known although the
        // alarm has stopped. Sounding from 12.0, guard from 15.5, quiet at 18.0: 6.0 s and 2.5 s.
        if (!alarm && z.Alarm)
        {
            std::string line = name + " quiet after " + Seconds(now - z.AlarmSince) + " s";
            if (z.GuardAtIt) line += ", " + Seconds(now - z.GuardSince) + " s after a guard came";
            Info(line);
        }
        z.Alarm = alarm;
        z.GuardAtIt = guard;
    }
}

} // namespace Host
