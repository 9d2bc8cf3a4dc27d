#pragma once
// An extra component on a pickup's object that the pickup brings up from its own initialisation.
namespace Game::Gameplay
{

class GameplayDirector;

class IGameplayComponent
{
public:
    virtual ~IGameplayComponent() = default;
    virtual void Initialize(GameplayDirector* director) = 0;
};

} // namespace Game::Gameplay
