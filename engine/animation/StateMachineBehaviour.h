#pragma once
// Behaviours attached to animator states: told when their state is entered, each frame in it, and left.
#include <string>

#include "engine/core/Object.h"

namespace Engine
{

class Animator;

/// What a state looks like to its behaviours and to the animator's users.
struct AnimatorStateInfo
{
    std::string Name;
    int NameHash = 0;
    std::string Tag;
    /// Seconds of one pass at the state's speed.
    float Length = 0;
    bool Loop = false;
    /// Passes through the state so far: 0.5 is half way through the first, 2.25 a quarter into the third.
    float NormalizedTime = 0;
    float Speed = 1;

    bool IsName(const std::string& name) const { return Name == name; }
    bool IsTag(const std::string& tag) const { return Tag == tag; }
};

/// Base of state behaviours; register derived types with NJ_REGISTER_TYPE so data can name them.
class StateMachineBehaviour : public Object
{
public:
    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layerIndex)
    {
        (void)animator, (void)state, (void)layerIndex;
    }
    /// Each frame in the state after the one it was entered in; `dt` is the animator's frame time.
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& state, int layerIndex, float dt)
    {
        (void)animator, (void)state, (void)layerIndex, (void)dt;
    }
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layerIndex)
    {
        (void)animator, (void)state, (void)layerIndex;
    }
};

} // namespace Engine
