#pragma once
// The tutorial's measured steps: a value grows every frame by what the step measures (turning the
// view, walking) and the step completes once it is strictly above the required value. A step the
// profile has done is no longer valid.
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay::Objectives
{

class TutorialObjective : public GameplayObjective
{
public:
    ~TutorialObjective() override = 0;
    void Reflect(Engine::FieldVisitor& v) override;

    /// Share of the required value reached: 0 before anything was measured; 1 once anything was
    /// measured against a requirement of 0 or less.
    float Progress() const;
    float Value() const { return m_Value; }
    float ValueRequired() const { return m_ValueRequired; }
    void SetValueRequired(float value) { m_ValueRequired = value; }

protected:
    void OnActivated() override;
    void OnUpdate(float dt) override;
    void OnCompleted() override;
    /// What this frame adds to the value.
    virtual float Evaluate() = 0;

    float m_ValueRequired = 0;
    float m_Value = 0;
};

/// Turn the view by more than the required degrees, in any direction; the player cannot walk
/// meanwhile, and walks again however the step ends.
class LookTutorialObjective : public TutorialObjective
{
protected:
    void OnActivated() override;
    void OnDeactivated() override;
    void OnCompleted() override;
    bool OnIsValid() override;
    float Evaluate() override;

private:
    Engine::Vector3 CameraForward() const;
    void FreeMovement();

    Engine::Vector3 m_LastLookDir;
    bool m_LockedMovement = false;
};

/// Walk more than the required metres.
class MoveTutorialObjective : public TutorialObjective
{
protected:
    void OnActivated() override;
    void OnCompleted() override;
    bool OnIsValid() override;
    float Evaluate() override;

private:
    Engine::Vector3 PlayerPosition() const;
    Engine::Vector3 m_LastPosition;
};

} // namespace Game::Gameplay::Objectives
