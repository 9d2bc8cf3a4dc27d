/*
 * Small objectives that each wait for a simple condition and then complete. The crouch and
 * stand-up kinds poll the player's stance, while the eliminate and interact kinds subscribe to a
 * message on activation and unsubscribe on deactivation; interact also polls a distance. The
 * message handlers act only in the Active state. PlayerOf gives null when there is no director, so
 * its callers test the result before using it.
 */
#include "game/Gameplay/Objectives/ObjectiveKinds.h"

#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/MissionSettings.h"

namespace Game::Gameplay::Objectives
{

NJ_REGISTER_TYPE(ObjectiveCrouch, "Game.Gameplay.Objectives.ObjectiveCrouch", GameplayObjective);
NJ_REGISTER_TYPE(ObjectiveStandUp, "Game.Gameplay.Objectives.ObjectiveStandUp", GameplayObjective);
NJ_REGISTER_TYPE(WaitObjective, "Game.Gameplay.Objectives.WaitObjective", GameplayObjective);
NJ_REGISTER_TYPE(ObjectiveEliminateTarget, "Game.Gameplay.Objectives.ObjectiveEliminateTarget",
                 GameplayObjective);
NJ_REGISTER_TYPE(ObjectiveInteract, "Game.Gameplay.Objectives.ObjectiveInteract", GameplayObjective);

namespace
{
Player* PlayerOf(const GameplayObjective& objective)
{
    return objective.Director() ? objective.Director()->GetPlayer() : nullptr;
}
} // namespace

// ---- crouch and stand up ----

void ObjectiveCrouch::OnActivated()
{
    GameplayObjective::OnActivated();
    // The player may already be crouching at this point, for example when a sequence repeats a
    // failed step without asking IsValid again, so the stance is tested here and not left to the
    // first update.
    if (Player* player = PlayerOf(*this); player && player->IsCrouching()) Complete();
}

void ObjectiveCrouch::OnUpdate(float dt)
{
    GameplayObjective::OnUpdate(dt);
    if (Player* player = PlayerOf(*this); player && player->IsCrouching()) Complete();
}

bool ObjectiveCrouch::OnIsValid()
{
    // This is the opposite of the completing condition: a player who already crouches has nothing
    // left to do. Without a player the objective is not valid either.
    Player* player = PlayerOf(*this);
    return player && !player->IsCrouching();
}

void ObjectiveStandUp::OnActivated()
{
    GameplayObjective::OnActivated();
    if (Player* player = PlayerOf(*this); player && !player->IsCrouching()) Complete();
}

void ObjectiveStandUp::OnUpdate(float dt)
{
    GameplayObjective::OnUpdate(dt);
    if (Player* player = PlayerOf(*this); player && !player->IsCrouching()) Complete();
}

bool ObjectiveStandUp::OnIsValid()
{
    // A missing player gives false here too, so the result is not simply the negation of
    // ObjectiveCrouch::OnIsValid.
    Player* player = PlayerOf(*this);
    return player && player->IsCrouching();
}

// ---- eliminate an agent of a kind ----

void ObjectiveEliminateTarget::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_ID);
}

void ObjectiveEliminateTarget::OnActivated()
{
    GameplayObjective::OnActivated();
    Messages::Subscribe(MessageID::Agent::Dead, this, &ObjectiveEliminateTarget::OnAgentDead);
}

void ObjectiveEliminateTarget::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::Agent::Dead, this, &ObjectiveEliminateTarget::OnAgentDead);
}

void ObjectiveEliminateTarget::OnAgentDead(Engine::Object* sender, const std::any&)
{
    if (State() != EState::Active) return;
    // The dead agent is the sender. It is matched by the ID of its settings and not as an
    // individual, so with three agents sharing that ID the first death among them completes the
    // objective. The cause of death is not looked at.
    auto* agent = dynamic_cast<Agent*>(sender);
    const auto* settings = agent ? agent->Settings() : nullptr;
    if (settings && settings->ID() == m_ID) Complete();
}

// ---- interact ----

void ObjectiveInteract::Reflect(Engine::FieldVisitor& v)
{
    GameplayObjective::Reflect(v);
    NJ_FIELD(v, m_InteractiveObject);
}

GUI::ERadarItemType ObjectiveInteract::RadarItemType() const
{
    // The exit is told apart by its registered type, so objectives need not know its class.
    InteractiveObject* object = m_InteractiveObject.Get();
    // With no object set, or one without type information, the radar item is an ordinary
    // objective.
    const Engine::TypeInfo* type = object ? object->GetTypeInfo() : nullptr;
    return type && type->IsA("Game.Gameplay.ExitInteractiveObject") ? GUI::ERadarItemType::Exit
                                                                    : GUI::ERadarItemType::Objective;
}

Engine::Transform* ObjectiveInteract::GetNavigationTarget() const
{
    // When HasNavigationTarget is true, the base class's answer takes precedence over the object.
    if (InteractiveObject* object = m_InteractiveObject.Get(); object && !HasNavigationTarget())
        return &object->GetSceneObject()->GetTransform();
    return GameplayObjective::GetNavigationTarget();
}

void ObjectiveInteract::OnActivated()
{
    GameplayObjective::OnActivated();
    Messages::Subscribe(MessageID::InteractiveObject::Activated, this, &ObjectiveInteract::OnObjectActivated);
}

void ObjectiveInteract::OnDeactivated()
{
    GameplayObjective::OnDeactivated();
    Messages::Unsubscribe(MessageID::InteractiveObject::Activated, this,
                          &ObjectiveInteract::OnObjectActivated);
}

void ObjectiveInteract::OnUpdate(float dt)
{
    GameplayObjective::OnUpdate(dt);
    // The distance runs to the objective's own position, not to the object, so the objective can
    // complete without the object being used. At 0.8 or exactly 1 it completes, at 1.2 it does
    // not.
    if (Player* player = PlayerOf(*this);
        player && Engine::Vector3::Distance(player->Position(), Position()) <= REACH_DISTANCE)
        Complete();
}

void ObjectiveInteract::OnObjectActivated(Engine::Object* sender, const std::any&)
{
    // The null check matters: with no object set, m_InteractiveObject.Get() is null and would
    // equal a null sender, which would complete the objective.
    if (State() != EState::Active || !sender) return;
    if (sender == static_cast<Engine::Object*>(m_InteractiveObject.Get())) Complete();
}

} // namespace Game::Gameplay::Objectives
