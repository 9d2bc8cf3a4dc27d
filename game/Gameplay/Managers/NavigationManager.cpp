/*
 * Turns objective messages into runs of one reusable guide object. An activated objective sets the
 * target position, and OnFrame then either sends the idle guide off from the player towards it or
 * checks that the running guide is still in view. The end of an objective clears the target, which
 * stops OnFrame's work. A zero target position stands for no target throughout.
 */
#include "game/Gameplay/Managers/NavigationManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hints/NavigationAgent.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(NavigationManager, "Game.Gameplay.NavigationManager", GameplayManager);

namespace
{

// Drops the height before normalising, so that slopes and looking up or down do not affect the
// view test.
Engine::Vector3 Flat(Engine::Vector3 v)
{
    v.y = 0;
    return v.Normalized();
}

} // namespace

void NavigationManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_NavigationAgentTemplate);
}

void NavigationManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    m_Path = Engine::NavMeshPath();
    // The guide is created only while none exists, so a second initialisation reuses it.
    if (!m_NavigationAgent.Get() && !m_NavigationAgentTemplate.IsEmpty())
    {
        Engine::SceneObject* guide =
            Engine::Templates::Instantiate(m_NavigationAgentTemplate, GetSceneObject());
        NavigationAgent* agent = guide ? guide->GetComponent<NavigationAgent>() : nullptr;
        if (agent)
        {
            agent->Initialize();
            // The guide waits switched off; OnFrame takes an inactive guide as free for the next
            // run.
            guide->SetActive(false);
            m_NavigationAgent.Reset(agent);
        }
        else
            GameLog::Error("NavigationManager: no guide in '" + m_NavigationAgentTemplate.Path() + "'");
    }
    // The flag keeps a repeated initialisation from subscribing twice, which would handle each
    // message twice.
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::Objective::Active, this, &NavigationManager::OnObjectiveActivated);
        Messages::Subscribe(MessageID::Objective::Completed, this, &NavigationManager::OnObjectiveEnded);
        Messages::Subscribe(MessageID::Objective::Failed, this, &NavigationManager::OnObjectiveEnded);
        m_IsSubscribed = true;
    }
}

void NavigationManager::OnDeinitialize()
{
    GameplayManager::OnDeinitialize();
    // These must name the same message and method pairs as the subscriptions in OnInitialize.
    Messages::Unsubscribe(MessageID::Objective::Active, this, &NavigationManager::OnObjectiveActivated);
    Messages::Unsubscribe(MessageID::Objective::Completed, this, &NavigationManager::OnObjectiveEnded);
    Messages::Unsubscribe(MessageID::Objective::Failed, this, &NavigationManager::OnObjectiveEnded);
    m_IsSubscribed = false;
}

void NavigationManager::OnObjectiveActivated(Engine::Object* sender, const std::any& param)
{
    (void)param;
    auto* objective = dynamic_cast<Objectives::GameplayObjective*>(sender);
    if (objective && objective->EnablePathNavigation()) ActivateNavigation(objective);
}

void NavigationManager::OnObjectiveEnded(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    (void)param;
    // The end of any objective clears the target, whichever objective had set it.
    DeactivateNavigation();
}

void NavigationManager::ActivateNavigation(Objectives::GameplayObjective* objective)
{
    if (!objective) return;
    Engine::SceneObject* target = objective->PathNavigationTarget();
    // The position is read once, at activation; a target that moves later is not followed.
    m_TargetPosition = target ? target->GetTransform().Position() : objective->Position();
    Engine::NavMeshHit hit;
    // The mesh check only reports: the target stays set whether or not mesh is found within 2
    // units.
    if (!Engine::Navigation::SamplePosition(m_TargetPosition, hit, TARGET_SNAP_DISTANCE,
                                            Engine::Navigation::ALL_AREAS))
        GameLog::Error("Target Not Found");
}

void NavigationManager::DeactivateNavigation()
{
    m_TargetPosition = Engine::Vector3::Zero();
    m_Path.ClearCorners();
}

bool NavigationManager::IsGuideInView() const
{
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    NavigationAgent* guide = m_NavigationAgent.Get();
    // With no player or guide there is nothing to judge, and true keeps OnFrame from switching
    // anything off.
    if (!player || !guide) return true;
    const Engine::Vector3 toGuide = Flat(guide->Position() - player->Position());
    // Both vectors have length 1, so the dot product is the cosine of the angle between them: 0.1
    // is about 84 degrees to either side of the player's forward direction.
    return Engine::Vector3::Dot(Flat(player->Forward()), toGuide) >= MIN_VIEW_DOT;
}

void NavigationManager::OnFrame(float dt)
{
    if (m_TargetPosition == Engine::Vector3::Zero()) return;
    // The timer is refilled only when a run is attempted. During a run longer than half a second
    // it falls below 0, so the view check then happens each frame and the next run can start as
    // soon as the guide is idle.
    m_RefreshTimer -= dt;
    if (m_RefreshTimer > 0) return;
    NavigationAgent* guide = m_NavigationAgent.Get();
    if (!guide) return;
    if (!guide->IsActive())
    {
        // Set before the player check, so a missing player also costs a full interval rather than
        // a retry each frame.
        m_RefreshTimer = REFRESH_INTERVAL;
        GameplayDirector* director = Director();
        Player* player = director ? director->GetPlayer() : nullptr;
        if (!player) return;
        // The run starts one unit ahead of the player, not at the player's own position.
        guide->GoToPosition(player->Position() + player->Forward().Normalized(), m_TargetPosition,
                            MIN_PATH_LENGTH);
        return;
    }
    if (!IsGuideInView()) guide->Deactivate(true);
}

} // namespace Game::Gameplay
