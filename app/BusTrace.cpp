#include "app/BusTrace.h"

#include <cstdio>
#include <string>
#include <utility>

#include "app/HostLog.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Damage/DamageData.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/InteractiveObjects/DoorInteractiveObject.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"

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
        // A gadget handed over (which), as a level device gives one.
        MessageID::Player::GadgetCollected,
        // Interactive objects: the volume entered and left, a use, a refused use, the text after it, and
        // an item taken that a use may need.
        MessageID::InteractiveObject::Enter, MessageID::InteractiveObject::Leave,
        MessageID::InteractiveObject::Activated, MessageID::Player::InteractionFailedItemRequired,
        MessageID::Game::ShowSimpleMessage, MessageID::Player::InventoryItemTaken, MessageID::Chest::Collected,
        MessageID::Weapon::Disarming,      MessageID::Weapon::Disarmed,       MessageID::Enemy::DizzinessStarted,
        MessageID::HidingPlace::PlayerEnter, MessageID::HidingPlace::PlayerLeave, MessageID::Pickup::Collected,
        // Security: the system switched off (for how long), a hack asked for, the spy view asked for and
        // left, an alarm (where) and the noise it makes.
        MessageID::Security::Deactivated, MessageID::Hacking::Start, MessageID::Security::StartSpy,
        MessageID::Security::StopSpy, MessageID::Security::Alarmed, MessageID::Noise::Appeared,
        // The crouch and the pause menu asked for, as the HUD's buttons and the window's keys give them.
        MessageID::Player::Crouch, MessageID::Player::StandUp, MessageID::HUD::PauseMenuRequest,
        // A timed boost taken and run out, and the lives changed (noises are listed with the security
        // messages).
        MessageID::Booster::Added, MessageID::Booster::Removed, MessageID::Player::LivesChanged,
        // The HUD's notices: a mark on the radar (of which kind), a countdown shown and hidden, a message.
        MessageID::HUD::RadarShowItem, MessageID::HUD::ShowCountdown, MessageID::HUD::HideCountdown,
        MessageID::Game::ShowMessage,
        // Firearms: a count changed (with the rounds left), the player hit (with the damage taken), an agent
        // killed.
        MessageID::Weapon::AmmoLoaded, MessageID::Player::DamageReceived, MessageID::Agent::Dead,
        // The profile's inventory changed (a purchase, a reward, an equip).
        MessageID::User::InventoryChanged};
    return ids;
}

namespace
{
/// What a weapon, gadget or dizziness message carries: the weapon's or gadget's record, the disabled
/// agent, the seconds.
std::string Detail(const std::any& data)
{
    using Game::Messages;
    if (const auto* weapon = Messages::ParamObject<Game::Settings::WeaponSettings>(data))
        return " (" + weapon->ID() + ")";
    if (const auto* gadget = Messages::ParamObject<Game::Settings::GadgetSettings>(data))
        return " (" + gadget->ID() + ")";
    if (const auto* agent = Messages::ParamObject<Game::Gameplay::Agent>(data))
        return " ('" + agent->GetSceneObject()->Name() + "')";
    if (const auto* at = std::any_cast<Engine::Vector3>(&data))
    {
        char text[96];
        std::snprintf(text, sizeof text, " (at %.2f %.2f %.2f)", static_cast<double>(at->x),
                      static_cast<double>(at->y), static_cast<double>(at->z));
        return text;
    }
    if (const auto* kind = std::any_cast<Game::GUI::ERadarItemType>(&data))
        return " (kind " + std::to_string(static_cast<int>(*kind)) + ")";
    if (const float* seconds = std::any_cast<float>(&data))
    {
        char text[32];
        std::snprintf(text, sizeof text, " (%g s)", static_cast<double>(*seconds));
        return text;
    }
    // A boost: its attribute, value and seconds.
    using Boost = Game::RPG::AttributeManager::ExpirableData;
    if (Boost* const* boost = std::any_cast<Boost*>(&data); boost && *boost && (*boost)->Data)
    {
        const Game::RPG::AttributeData& entry = *(*boost)->Data;
        char text[160];
        std::snprintf(text, sizeof text, " (%s %g for %g s)", entry.AttributeID.c_str(),
                      static_cast<double>(entry.Value), static_cast<double>((*boost)->Expiration));
        return text;
    }
    return {};
}
} // namespace

template <size_t I> void BusTrace::On(Engine::Object* sender, const std::any& data)
{
    const auto* component = dynamic_cast<const Engine::Component*>(sender);
    std::string line = "nightjar: message '" + std::string(Ids()[I]) + "' from '" +
                       (component ? component->Name() : std::string("none")) + "'";
    // A yes-or-no outcome (a game won or lost) is part of what happened.
    if (const bool* flag = std::any_cast<bool>(&data)) line += *flag ? " (true)" : " (false)";
    // An amount paid (a chest's reward) and the state a door was left in.
    if (const int* amount = std::any_cast<int>(&data)) line += " (" + std::to_string(*amount) + ")";
    if (const auto* door = dynamic_cast<const Game::Gameplay::DoorInteractiveObject*>(sender))
        line += " (state " + std::to_string(static_cast<int>(door->State())) + ")";
    if (Ids()[I] == Game::MessageID::Player::LivesChanged)
        if (const auto* director = dynamic_cast<const Game::Gameplay::GameplayDirector*>(sender))
            line += " (lives " + std::to_string(director->Lives()) + " of " + std::to_string(director->MaxLives()) +
                    ")";
    line += Detail(data);
    if (const auto* firearm = dynamic_cast<const Game::Gameplay::WeaponFirearm*>(sender))
        line += " (ammo " + std::to_string(firearm->Ammo()) + ")";
    if (const auto* const* record = std::any_cast<Game::Gameplay::DamageData*>(&data); record && *record)
    {
        const float multiplier = (*record)->Multiplier == 0 ? 1.0f : (*record)->Multiplier;
        char damage[48];
        std::snprintf(damage, sizeof damage, " (damage %g)", static_cast<double>((*record)->Damage * multiplier));
        line += damage;
    }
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
