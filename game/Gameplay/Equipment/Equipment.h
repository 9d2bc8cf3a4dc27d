#pragma once
// The player's mission loadout, built from the profile's equipment when the player initialises. It
// contributes the gear's attributes; until the gear is read it contributes none.
#include "game/RPG/IAttributeModifier.h"

namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

class Player;

class Equipment : public RPG::IAttributeModifier
{
public:
    void Initialize(Player* player, Game::User::User* user)
    {
        m_Player = player;
        m_User = user;
    }
    const Settings::SpriteRef& Icon() const override { return m_Icon; }
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override { (void)modifiers; }

private:
    Settings::SpriteRef m_Icon;
    Player* m_Player = nullptr;
    Game::User::User* m_User = nullptr;
};

} // namespace Game::Gameplay
