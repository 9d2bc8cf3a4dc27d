#pragma once
// The commands a scripted character runs, one reusable object per kind: each is activated with one
// step's data, updated every frame until it says it is finished, then deactivated. The base counts the
// step's time limit down; the kinds add their own start, update and end.
#include <memory>

#include "engine/core/Object.h"
#include "game/AI/Scripts/AIScriptCommandData.h"

namespace Game::Gameplay
{

class Agent;
class Player;

class AIScriptCommand
{
public:
    virtual ~AIScriptCommand() = default;

    bool IsFinished = false;
    /// The step being run.
    AIScriptCommandData Data;

    virtual ECommandType Type() const = 0;
    Agent* Owner() const { return m_Owner.Get(); }

    /// Binds the character and lets its navigation agent move and turn it.
    void Initialize(Agent* owner);
    /// Starts a step: its data, the time limit, the kind's start, then the step's sound.
    void Activate(const AIScriptCommandData& data);
    void Deactivate();
    void Update(float frameTime) { OnUpdate(frameTime); }

    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    /// The time limit: a negative duration never ends the step, otherwise it ends once it has run out.
    virtual void OnUpdate(float frameTime);

protected:
    Engine::Ref<Agent> m_Owner;
    float m_Duration = 0;

private:
    void PlaySound();
};

class AIScriptCommandIdle : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::Idle; }
    void OnActivate() override;
    void OnDeactivate() override;
};

class AIScriptCommandWalkTo : public AIScriptCommand
{
public:
    AIScriptCommandWalkTo();
    ECommandType Type() const override { return ECommandType::GoTo; }
    void OnActivate() override;
    void OnDeactivate() override;
    void OnUpdate(float frameTime) override;

    /// The "Walk" animation parameter.
    int AnimParam = 0;
};

class AIScriptCommandRotateTo : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::RotateTo; }
    void OnActivate() override;
    void OnUpdate(float frameTime) override;
};

class AIScriptCommandInteract : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::Interact; }
    void OnActivate() override;
};

class AIScriptCommandWait : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::Wait; }
    void OnActivate() override;
    /// A negative duration ends the step at its first update; otherwise the time limit ends it.
    void OnUpdate(float frameTime) override;

private:
    Engine::Ref<Player> m_Player;
};

class AIScriptCommandActivateObject : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::ActivateObject; }
    void OnActivate() override;
};

class AIScriptCommandDeactivateObject : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::DeactivateObject; }
    void OnActivate() override;
};

class AIScriptCommandDead : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::Dead; }
    void OnActivate() override;
};

class AIScriptCommandDespawn : public AIScriptCommand
{
public:
    ECommandType Type() const override { return ECommandType::Despawn; }
    void OnActivate() override { IsFinished = true; }
    void OnDeactivate() override;
};

} // namespace Game::Gameplay
