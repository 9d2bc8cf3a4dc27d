#include "app/BusTrace.h"

#include <string>
#include <utility>

#include "app/HostLog.h"
#include "engine/core/Component.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

const std::array<std::string_view, 11>& BusTrace::Ids()
{
    using Game::MessageID;
    static const std::array<std::string_view, 11> ids = {
        MessageID::Mission::Started,   MessageID::Mission::Finished,      MessageID::Mission::Failed,
        MessageID::User::DataImported, MessageID::User::MissionsUnlocked, MessageID::Player::Spawned,
        MessageID::Player::Died,
        MessageID::Player::WeaponAdded, MessageID::Weapon::Arming, MessageID::Weapon::Armed,
        MessageID::Player::CrowbarDisabledEnemy};
    return ids;
}

template <size_t I> void BusTrace::On(Engine::Object* sender, const std::any&)
{
    const auto* component = dynamic_cast<const Engine::Component*>(sender);
    Host::Info("nightjar: message '" + std::string(Ids()[I]) + "' from '" +
               (component ? component->Name() : std::string("none")) + "'");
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
    SubscribeAll(std::make_index_sequence<7>{});
    m_Subscribed = true;
}
