#pragma once
// The mission's way out: usable once the player carries loot worth the mission's minimum (or always,
// when set to exit on interaction); using it ends the mission through the director, and it can be used
// again after the player returns from the mission-completed view.
#include <string>

#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Game::Gameplay
{

class ExitInteractiveObject : public InteractiveObject
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    bool ExitOnInteraction() const { return m_ExitOnInteraction; }

protected:
    bool OnCanInteract(Agent* agent) override;
    void OnInteraction(Agent* agent) override;
    void OnInteractionFinished(Agent* agent) override;
    /// "carried / minimum" loot, plain whole numbers; empty when the exit needs no loot.
    std::string GetHintText() const override;

private:
    bool m_ExitOnInteraction = false;
};

} // namespace Game::Gameplay
