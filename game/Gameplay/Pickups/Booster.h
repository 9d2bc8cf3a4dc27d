#pragma once
// A booster lying in the level. Taking it registers it with the taker's attributes as a source that
// shows its item's icon and contributes nothing.
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/RPG/IAttributeModifier.h"

namespace Game::Gameplay
{

class Booster : public Pickup, public RPG::IAttributeModifier
{
public:
    // ---- IAttributeModifier ----
    const Game::Settings::SpriteRef& Icon() const override;
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override { (void)modifiers; }

protected:
    void OnTake(Agent* owner) override;
};

} // namespace Game::Gameplay
