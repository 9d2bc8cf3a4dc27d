#pragma once
// An object the player breaks open by holding the HUD's break button; the HUD shows Progress.
namespace Game::Gameplay
{

class Agent;

class IBreakableInteractiveObject
{
public:
    virtual ~IBreakableInteractiveObject() = default;
    /// 0 to 1; exactly 1 once broken.
    virtual float Progress() const = 0;
    virtual bool CanBreak() const = 0;
    virtual void StartBreaking(Agent* agent) = 0;
    /// Ends a hold; an unfinished break starts again from 0 next time.
    virtual void StopBreaking() = 0;
};

} // namespace Game::Gameplay
