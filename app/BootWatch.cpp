/*
 * Judges the progress of a boot from a one-line description of where it stands. After each frame
 * AfterFrame first tests whether the loading screen's target scene is up; if not, it compares the
 * text from Where with the last one and restarts the stall clock on a difference. Whatever Where
 * puts into its text therefore counts as progress when it changes, and a value that changed every
 * frame would keep a stall from being seen.
 */
#include "app/BootWatch.h"

#include <cstdio>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/input/InputScript.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Scenes/LoadingScreen.h"
#include "game/Scenes/SceneManager.h"
#include "game/Scenes/StartScene.h"

namespace Host
{

void BootWatch::AfterFrame(double now)
{
    // The end is final: later scene changes alter neither EndedIn nor the stall flag.
    if (m_Ended) return;
    Game::SceneManager* manager = Game::SceneManager::Instance();
    const Game::LoadingScreen* loading = manager ? manager->LoadingScreen() : nullptr;
    const Engine::Scene* active = m_Scenes.ActiveScene();
    // The names must match and the load be over, and the scene must have its root; an empty
    // desired name means there is no target to compare with.
    if (loading && active && !loading->DesiredScene().empty() && active->Name() == loading->DesiredScene() &&
        !loading->IsLoading() && Game::LoadingScreen::FindSceneRoot(active))
    {
        m_Ended = true;
        m_EndedIn = active->Name();
        return;
    }
    std::string where = Where();
    if (where != m_LastWhere)
    {
        m_LastWhere = std::move(where);
        m_LastChange = now;
        return;
    }
    // A script still playing holds off the stall. When it finishes, the text from Where changes
    // too, so the full wait starts from that frame: finished at 4.0, stalled from 14.0 on.
    const bool inputLeft = m_Input && !m_Input->Finished();
    if (!inputLeft && now - m_LastChange >= STALL_SECONDS) m_Stalled = true;
}

std::string BootWatch::Where() const
{
    const Engine::Scene* active = m_Scenes.ActiveScene();
    std::string out = "in scene '" + (active ? active->Name() : std::string("none")) + "'";

    std::vector<std::string> views;
    for (size_t i = 0; i < m_Scenes.SceneCount(); ++i)
    {
        const Engine::Scene* scene = m_Scenes.GetSceneAt(i);
        if (!scene || !scene->IsLoaded()) continue;
        for (Engine::SceneObject* root : scene->Roots())
            for (Game::GUI::Frontend* frontend : root->GetComponentsInChildren<Game::GUI::Frontend>(true))
                for (Game::GUI::View* view : frontend->OpenedViews())
                    if (view) views.push_back(view->GetSceneObject()->Name());
    }
    if (views.empty())
        out += ", no view open";
    else
    {
        out += views.size() == 1 ? ", view " : ", views ";
        // One view gives ", view 'A' open", two give ", views 'A', 'B' open".
        for (size_t i = 0; i < views.size(); ++i)
            out += (i ? ", '" : "'") + views[i] + "'";
        out += " open";
    }

    if (auto* start = dynamic_cast<Game::StartScene*>(Game::LoadingScreen::FindSceneRoot(active)))
    {
        // Tests the first character, so an empty text means that nothing is awaited; the pointer
        // itself must not be null.
        if (*start->WaitingFor())
            out += ", start-up waiting for " + std::string(start->WaitingFor());
        else if (!start->IsInitialized())
            out += ", start-up running";
        else
            out += ", start-up done";
    }

    Game::SceneManager* manager = Game::SceneManager::Instance();
    if (const Game::LoadingScreen* loading = manager ? manager->LoadingScreen() : nullptr;
        loading && loading->IsLoading())
    {
        out += ", loading screen loading '" + loading->DesiredScene() + "'";
        if (loading->IsSceneInitialized()) out += " (waiting for it to be ready)";
    }

    if (m_Input)
    {
        out += m_Input->Finished() ? ", input script played" : ", input script playing";
        if (!m_Input->Errors().empty())
        {
            // Only the latest error is shown, but a new one with another line or message changes
            // the text and so restarts the stall clock.
            const Engine::ScriptError& last = m_Input->Errors().back();
            out += " (" + m_Input->Script().SourceName + ":" + std::to_string(last.Line) + ": " +
                   last.Message + ")";
        }
    }
    return out;
}

} // namespace Host
