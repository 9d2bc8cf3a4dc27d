#pragma once
// A box volume that sets its hanging bodies moving while the player is inside: a collider tagged
// "Player" entering it idles every body, leaving it stops them. No agent is needed on the collider.
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/GameplayObject.h"

namespace Game::Gameplay
{

class HangingBody;

class DungeonAnimatedZone : public GameplayObject
{
public:
    DungeonAnimatedZone() { m_Bodies.reserve(4); }
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    std::vector<HangingBody*> Bodies() const;

protected:
    void OnInitialize() override;

private:
    std::vector<Engine::Ref<HangingBody>> m_Bodies;
};

} // namespace Game::Gameplay
