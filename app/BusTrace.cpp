#include "app/BusTrace.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/HostLog.h"
#include "engine/core/Component.h"
#include "game/Agents/Player.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

const std::array<std::string_view, BusTrace::COUNT>& BusTrace::Ids()
{
    using Game::MessageID;
    static const std::array<std::string_view, COUNT> ids = {
        MessageID::Mission::Started,   MessageID::Mission::Finished,      MessageID::Mission::Failed,
        MessageID::User::DataImported, MessageID::User::MissionsUnlocked, MessageID::Player::Spawned,
        MessageID::Player::Died,       MessageID::HUD::ScreenShade,       MessageID::Lock::LockpickingStarted,
        MessageID::Lock::LockpickingEnded, MessageID::Lock::ColumnUnlocked, MessageID::Lock::Break,
        MessageID::Lock::Collision,        MessageID::Player::WeaponAdded,    MessageID::Weapon::Arming,
        MessageID::Weapon::Armed,          MessageID::Player::CrowbarDisabledEnemy,
        MessageID::InteractiveObject::Enter, MessageID::InteractiveObject::Leave,
        MessageID::HidingPlace::PlayerEnter, MessageID::HidingPlace::PlayerLeave,
        MessageID::Pickup::Collected,        MessageID::Player::InventoryItemTaken};
    return ids;
}

template <size_t I> void BusTrace::On(Engine::Object* sender, const std::any& data)
{
    const auto* component = dynamic_cast<const Engine::Component*>(sender);
    std::string line = "nightjar: message '" + std::string(Ids()[I]) + "' from '" +
                       (component ? component->Name() : std::string("none")) + "'";
    // A yes-or-no outcome (a game won or lost) is part of what happened.
    if (const bool* flag = std::any_cast<bool>(&data)) line += *flag ? " (true)" : " (false)";
    // Where the player stands when a message names him (climbing out of a hiding place, say).
    if (Engine::Object* const* object = std::any_cast<Engine::Object*>(&data))
        if (const auto* player = dynamic_cast<const Game::Gameplay::Player*>(*object))
        {
            const Engine::Vector3 p = player->Position();
            char at[96];
            std::snprintf(at, sizeof at, " (player at %.2f %.2f %.2f)", p.x, p.y, p.z);
            line += at;
        }
    Host::Info(line);
}

template <size_t... I> void BusTrace::SubscribeAll(std::index_sequence<I...>)
{
    (Game::Messages::Subscribe(Ids()[I], this, &BusTrace::On<I>), ...);
}

void BusTrace::Poll()
{
    if (!Game::Messages::IsInitialized())
    {
        m_Subscribed = false;
        return;
    }
    if (m_Subscribed) return;
    SubscribeAll(std::make_index_sequence<COUNT>{});
    m_Subscribed = true;
}
