#pragma once
// A level object that reacts to being stepped on (a falling floor, a creaking board).
namespace Game::Gameplay
{

class Agent;

class IFootstepReactingObject
{
public:
    virtual ~IFootstepReactingObject() = default;
    virtual void Activate(Agent* agent) = 0;
};

} // namespace Game::Gameplay
