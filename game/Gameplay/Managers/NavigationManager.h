#pragma once
// The path guide to objectives: while an objective that asks for it is active, a guide runs along the
// navigation mesh from just ahead of the player to the objective, again and again (an attempt every
// half second while it is idle), and is switched off as soon as the player turns away from it.
#include <any>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/navigation/NavMesh.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Gameplay
{

class NavigationAgent;
namespace Objectives
{
class GameplayObjective;
}

class NavigationManager : public GameplayManager
{
public:
    static constexpr float REFRESH_INTERVAL = 0.5f;
    /// Runs shorter than this along the mesh are not worth showing.
    static constexpr float MIN_PATH_LENGTH = 5;
    /// How far from its target the mesh may be before the target counts as not found.
    static constexpr float TARGET_SNAP_DISTANCE = 2;
    /// Below this the guide counts as out of the player's view.
    static constexpr float MIN_VIEW_DOT = 0.1f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// Leads the guide to the objective's path target, or to the objective itself.
    void ActivateNavigation(Objectives::GameplayObjective* objective);
    /// No new runs; a run under way ends by arriving or leaving the view.
    void DeactivateNavigation();

    Engine::Vector3 TargetPosition() const { return m_TargetPosition; }
    NavigationAgent* Guide() const { return m_NavigationAgent.Get(); }

protected:
    void OnInitialize(GameplayDirector* director) override;
    void OnDeinitialize() override;

private:
    void OnObjectiveActivated(Engine::Object* sender, const std::any& param);
    void OnObjectiveEnded(Engine::Object* sender, const std::any& param);
    bool IsGuideInView() const;

    Engine::AssetRef<Engine::SceneTemplate> m_NavigationAgentTemplate{"Templates/Hints/PathGuide"};
    Engine::NavMeshPath m_Path;
    Engine::Vector3 m_TargetPosition;
    Engine::Ref<NavigationAgent> m_NavigationAgent;
    float m_RefreshTimer = 0;
    bool m_IsSubscribed = false;
};

} // namespace Game::Gameplay
