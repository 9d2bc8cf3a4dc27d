/*
 * Looks up each watched path after a frame and logs the difference from the state and position
 * stored at the last call. Objects are found again by path each time and no pointer is kept, so
 * one that is removed or loaded again needs no special care. The position is compared first,
 * because that step still needs the previous state.
 */
#include "app/ObjectWatch.h"

#include <cstdio>

#include "app/HostLog.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Host
{

ObjectWatch::ObjectWatch(const Engine::SceneLoader& scenes, const std::vector<std::string>& paths)
    : m_Scenes(scenes)
{
    // Starting as Missing means an object present at the first call is announced, while a path
    // that leads nowhere stays silent.
    for (const std::string& path : paths)
        m_Watched.push_back({path, EState::Missing, {}, false});
}

void ObjectWatch::AfterFrame()
{
    for (Watched& watched : m_Watched)
    {
        const Engine::SceneObject* object = nullptr;
        // The scene loaded last wins when two hold the same path, as for the input script's widgets.
        for (size_t i = m_Scenes.SceneCount(); i-- > 0 && !object;)
            if (const Engine::Scene* scene = m_Scenes.GetSceneAt(i); scene && scene->IsLoaded())
                object = scene->FindByPath(watched.Path);
        const EState state = !object                       ? EState::Missing
                             : object->ActiveInHierarchy() ? EState::Active
                                                           : EState::Inactive;
        if (object)
        {
            const Engine::Vector3 p = object->GetTransform().Position();
            // An object that was missing has no earlier position to compare with, so appearing
            // does not count as a move.
            const bool moved = watched.State != EState::Missing && !(p == watched.Position);
            // With x at 1, 2 and 2 in three successive calls, the second sets Moving and the third
            // reports the rest at 2.00.
            if (!moved && watched.Moving)
            {
                char at[96];
                std::snprintf(at, sizeof at, "%.2f %.2f %.2f", p.x, p.y, p.z);
                Info("nightjar: object '" + watched.Path + "' rests at " + at);
            }
            watched.Moving = moved;
            watched.Position = p;
        }
        // Movement is dealt with above, so an object whose state is unchanged can still report
        // where it came to rest.
        if (state == watched.State) continue;
        watched.State = state;
        const char* what = state == EState::Missing  ? "gone"
                           : state == EState::Active ? "active"
                                                     : "inactive";
        Info("nightjar: object '" + watched.Path + "' " + what);
    }
}

} // namespace Host
