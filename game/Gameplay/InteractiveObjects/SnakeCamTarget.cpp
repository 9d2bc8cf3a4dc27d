/*
 * Lends its own transform to the player's camera and takes it back afterwards. Initialize records
 * the resting pose and the tool's identifier, Activate moves the transform to the side the player
 * is looking towards and enters the player into this object, and Deactivate undoes both.
 * Initialize has to run first, because without a tool identifier CanActivate refuses.
 */
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/InteractiveObjects/ISnakeCamTarget.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(SnakeCamTarget, "Game.Gameplay.SnakeCamTarget", BaseBehaviour);

namespace
{
Engine::Vector3 FlatDirection(Engine::Vector3 v)
{
    v = v.Normalized();
    return {v.x, 0, v.z};
}
} // namespace

void SnakeCamTarget::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_VerticalLookMax);
    NJ_FIELD(v, m_Offset);
}

void SnakeCamTarget::Initialize()
{
    m_Position = GetTransform().Position();
    m_Direction = GetTransform().Forward();
    if (const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings())
        m_SnakeCamToolID = game->Tools.SnakeCamID;
}

bool SnakeCamTarget::CanActivate(Player* player) const
{
    if (!player) return false;
    // Being inside this very target is no obstacle; being inside another object is.
    if (IEnterableObject* inside = player->InObject(); inside && inside != this) return false;
    const ComponentInventory* inventory = player->Inventory();
    return inventory && !m_SnakeCamToolID.empty() && inventory->HasUserItem(m_SnakeCamToolID);
}

void SnakeCamTarget::Activate(Player* player)
{
    if (!CanActivate(player)) return;
    const Engine::Vector3 d = FlatDirection(m_Direction);
    const Engine::Vector3 e = FlatDirection(player->Forward());
    // Only the sign counts. With a resting direction of (0, 0, 1) and an offset of 0.5, a player
    // facing +z moves the camera point by +0.5 in z and keeps its forward; one facing -z gets -0.5
    // and a reversed forward.
    if (Engine::Vector3::Dot(d, e) > 0)
        GetTransform().SetPosition(m_Position + d * m_Offset);
    else
    {
        GetTransform().SetPosition(m_Position - d * m_Offset);
        GetTransform().SetForward(-d);
    }
    m_IsActive = true;
    player->SetCameraParent(&GetTransform(), 90, 150);
    player->EnterObject(this);
    Messages::Send(MessageID::HUD::ScreenShade, this);
    Messages::Send(MessageID::Player::SnakeCamActivated, this);
}

void SnakeCamTarget::Deactivate(Player* player)
{
    // Keeps a call without a matching Activate from returning a camera that was not taken or
    // sending the messages.
    if (!m_IsActive) return;
    // The recorded pose is written back rather than the shift subtracted, so repeated use adds up
    // no error.
    GetTransform().SetPosition(m_Position);
    GetTransform().SetForward(m_Direction);
    if (player)
    {
        player->ReturnCamera();
        player->ExitObject(this);
    }
    m_IsActive = false;
    Messages::Send(MessageID::HUD::ScreenShade, this);
    Messages::Send(MessageID::Player::SnakeCamDeactivated, this);
}

} // namespace Game::Gameplay
