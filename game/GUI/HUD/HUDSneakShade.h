#pragma once
// The shade over the view while the player crouches. The crouch control shows and hides it; after a
// respawn it follows the player's posture by itself.
#include <any>

#include "game/GUI/HUD/HUDPanels.h"

namespace Game::GUI
{

class HUDSneakShade : public HUDShade
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;

private:
    void OnRespawned(Engine::Object* sender, const std::any& param);

    bool m_Subscribed = false;
};

} // namespace Game::GUI
