#pragma once
// A level's objectives in the order they are played. Once the mission runs, the sequence activates
// its steps one after the other, skipping a step that no longer applies (IsValid false), and moves on
// the frame after a step completed. When a step fails, the sequence raises the step's failure event on
// its own object (scene bindings wire it, e.g. to the director's tutorial-phase restart) and activates
// the step again once no tutorial-phase restart is running.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"

namespace Game::Gameplay
{
class GameplayDirector;
}

namespace Game::Gameplay::Objectives
{

class ObjectiveSequence : public BaseBehaviour
{
public:
    struct Step
    {
        Engine::ObjectRef<GameplayObjective> Objective;
        /// Raised on the sequence's object when the step fails; none when empty.
        std::string FailedEvent;
        void Reflect(Engine::FieldVisitor& v);
    };

    ObjectiveSequence() = default;
    ~ObjectiveSequence() override;
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    void OnDestroyed() override;

    void AddStep(GameplayObjective* objective, std::string failedEvent = {});
    /// The step being played, or -1 before the first and after the last.
    int CurrentStep() const { return m_Current; }
    GameplayObjective* CurrentObjective() const;
    bool IsFinished() const { return m_IsFinished; }
    void SetDirector(GameplayDirector* director);

private:
    GameplayDirector* Director() const;
    void Listen();
    void StopListening();
    void ActivateNext(int from);
    void ActivateCurrent();
    void OnStepCompleted(int step);
    void OnStepFailed(int step);

    std::vector<Step> m_Steps;
    Engine::ObjectRef<GameplayDirector> m_Director;

    int m_Current = -1;
    bool m_IsStarted = false;
    bool m_IsFinished = false;
    bool m_MoveOn = false;
    bool m_WaitForRestart = false;
    std::vector<std::pair<Engine::Ref<GameplayObjective>, std::pair<int, int>>> m_Listeners;
};

} // namespace Game::Gameplay::Objectives
