#pragma once
// The small objective kinds: crouch, stand up, wait out a time limit, eliminate an agent of a kind,
// interact with an object (or walk up to the objective).
#include <string>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay::Objectives
{

/// Completes once the player crouches; valid while he stands.
class ObjectiveCrouch : public GameplayObjective
{
protected:
    void OnActivated() override;
    void OnUpdate(float dt) override;
    bool OnIsValid() override;
};

/// Completes once the player stands; valid while he crouches.
class ObjectiveStandUp : public GameplayObjective
{
protected:
    void OnActivated() override;
    void OnUpdate(float dt) override;
    bool OnIsValid() override;
};

/// Completes when its time limit runs out.
class WaitObjective : public GameplayObjective
{
protected:
    void OnTimeIsUp() override { Complete(); }
};

/// Completes when an agent of the given settings dies.
class ObjectiveEliminateTarget : public GameplayObjective
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void SetID(std::string id) { m_ID = std::move(id); }

protected:
    void OnActivated() override;
    void OnDeactivated() override;

private:
    void OnAgentDead(Engine::Object* sender, const std::any& param);
    std::string m_ID;
};

/// Completes when its object is used, or when the player comes within 1 m of the objective.
class ObjectiveInteract : public GameplayObjective
{
public:
    static constexpr float REACH_DISTANCE = 1;

    void Reflect(Engine::FieldVisitor& v) override;
    GUI::ERadarItemType RadarItemType() const override;
    Engine::Transform* GetNavigationTarget() const override;
    void SetInteractiveObject(InteractiveObject* object) { m_InteractiveObject.Set(object); }

protected:
    void OnActivated() override;
    void OnDeactivated() override;
    void OnUpdate(float dt) override;

private:
    void OnObjectActivated(Engine::Object* sender, const std::any& param);
    Engine::ObjectRef<InteractiveObject> m_InteractiveObject;
};

} // namespace Game::Gameplay::Objectives
