/*
 * Manages the player's weapons, ammunition and camera-based aiming. OnInitialize puts an empty
 * entry in slot 0 and subscribes to pickup messages; the first spawn then turns the equipment into
 * weapons, and later pickups append more. Ammunition and firearms may arrive in either order,
 * since rounds nobody takes wait in a reserve that OnWeaponAssigned offers to each new weapon.
 * OnUpdate periodically casts from the camera to refresh the target and its validity, while
 * GetAttackDirection casts afresh when asked.
 */
#include "game/Components/ComponentWeaponsPlayer.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentTools.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Utils/RaycastUtils.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentWeaponsPlayer, "Game.Gameplay.ComponentWeaponsPlayer", ComponentWeapons);

namespace
{
// Guards the division by length: when the aim point practically coincides with the muzzle, the
// result is a zero vector instead of huge or undefined components.
Engine::Vector3 NormalizedOrZero(Engine::Vector3 v)
{
    return v.Magnitude() > 1e-5f ? v.Normalized() : Engine::Vector3::Zero();
}
} // namespace

ComponentWeaponsPlayer::ComponentWeaponsPlayer()
{
    m_WeaponSettings.reserve(4);
    m_AmmoReserve.reserve(4);
}

ComponentWeaponsPlayer::~ComponentWeaponsPlayer()
{
    // Covers destruction without a preceding OnDeinitialize, which clears the flag; a subscription
    // left behind would call into a destroyed object.
    if (m_IsSubscribed)
        Messages::Unsubscribe(MessageID::Player::InventoryItemTaken, this,
                              &ComponentWeaponsPlayer::OnInventoryItemTaken);
}

// ---- lifecycle ----

void ComponentWeaponsPlayer::OnInitialize(Agent* agent)
{
    ComponentWeapons::OnInitialize(agent);
    m_PlayerOwner.Reset(dynamic_cast<Player*>(agent));
    // The empty hands must be added before any weapon, because slot 0 is what each spawn selects.
    // With a loadout of two weapons, these take slots 1 and 2.
    MutableWeapons().emplace_back();
    // The flag keeps a repeated initialization from registering the handler twice.
    if (!m_IsSubscribed)
        Messages::Subscribe(MessageID::Player::InventoryItemTaken, this,
                            &ComponentWeaponsPlayer::OnInventoryItemTaken);
    m_IsSubscribed = true;
}

void ComponentWeaponsPlayer::OnDeinitialize(Agent*)
{
    if (m_IsSubscribed)
        Messages::Unsubscribe(MessageID::Player::InventoryItemTaken, this,
                              &ComponentWeaponsPlayer::OnInventoryItemTaken);
    m_IsSubscribed = false;
}

void ComponentWeaponsPlayer::OnSpawned(Agent*)
{
    // Each spawn returns the player to empty hands, but the loadout is handed out once only;
    // otherwise a later spawn would add the same weapons again.
    SetWeaponIndex(0);
    if (m_HasSpawned) return;
    m_HasSpawned = true;
    Player* player = m_PlayerOwner.Get();
    Equipment* equipment = player ? player->Equipment() : nullptr;
    if (!equipment) return;
    // The settings are gathered first, so the loop that assigns weapons and sends messages does
    // not walk the equipment's own list while other code reacts.
    std::vector<const Game::Settings::WeaponSettings*> loadout;
    for (const std::unique_ptr<WeaponEquipment>& item : equipment->Weapons())
        loadout.push_back(item->Settings());
    for (const Game::Settings::WeaponSettings* settings : loadout)
    {
        AssignWeapon(settings);
        Messages::Send(MessageID::Player::WeaponAdded, this, settings);
    }
}

// SetWeaponIndex stores the index before calling this, so listeners that ask for CurrentWeapon get
// the new one. The message also goes out when the index stays the same.
void ComponentWeaponsPlayer::OnWeaponChanging(int) { Messages::Send(MessageID::Weapon::Changing, this); }

// Unlike the base version, this hangs the weapon on the first-person hands and ignores the holders
// listed by ID. Null settings fail silently, missing hands are logged, and in both cases no slot
// is added.
Weapon* ComponentWeaponsPlayer::AssignWeapon(const Game::Settings::WeaponSettings* settings)
{
    Player* player = m_PlayerOwner.Get();
    ComponentPlayerController* controller = player ? player->PlayerController() : nullptr;
    Engine::Transform* holder = controller ? controller->FPSHandsController().WeaponHolder() : nullptr;
    if (!settings || !holder)
    {
        if (settings) GameLog::Error("the player has no hands to hold weapon \"" + settings->ID() + "\"");
        return nullptr;
    }
    Weapon* weapon = MakeWeapon(settings, holder->GetSceneObject());
    if (!weapon) return nullptr;
    weapon->SetActive(false);
    MutableWeapons().emplace_back(weapon);
    weapon->Assing(player);
    // Comes last because the hook loads waiting ammunition into the weapon, which by now is
    // initialized, assigned and in its slot.
    OnWeaponAssigned(weapon);
    return weapon;
}

// ---- ammunition ----

void ComponentWeaponsPlayer::OnLoadAmmo(const Game::Settings::AmmoSettings* ammoSettings)
{
    if (!ammoSettings) return;
    bool accepted = false;
    // Loops over a copy of the slots, so a change to the weapon list during loading cannot
    // invalidate the iteration.
    for (const Engine::Ref<Weapon>& w : std::vector<Engine::Ref<Weapon>>(Weapons()))
        if (auto* firearm = dynamic_cast<WeaponFirearm*>(w.Get()))
            accepted = firearm->TryLoadAmmo(ammoSettings) || accepted;
    if (!accepted) m_AmmoReserve.push_back(ammoSettings);
}

void ComponentWeaponsPlayer::OnWeaponAssigned(Weapon* weapon)
{
    auto* firearm = dynamic_cast<WeaponFirearm*>(weapon);
    if (!firearm) return;
    // Walks backwards because erasing shifts the later entries down. With 3 entries, erasing index
    // 1 moves entry 2 to index 1, which was already tried, and the loop goes on with index 0. An
    // empty reserve skips the loop.
    for (size_t i = m_AmmoReserve.size(); i-- > 0;)
        if (firearm->TryLoadAmmo(m_AmmoReserve[i]))
            m_AmmoReserve.erase(m_AmmoReserve.begin() + static_cast<long>(i));
}

// ---- pickups ----

void ComponentWeaponsPlayer::OnInventoryItemTaken(Engine::Object*, const std::any& param)
{
    const auto* item = Messages::ParamObject<const Game::Settings::InventoryItemSettings>(param);
    if (!item) return;
    // The weapon list is fetched at the first pickup and reused afterwards.
    if (m_WeaponSettings.empty())
    {
        std::vector<Game::Settings::WeaponSettings*> all;
        Game::Settings::SettingsManager::GetCategory("Weapon", all);
        m_WeaponSettings.assign(all.begin(), all.end());
    }
    const Game::Settings::WeaponSettings* settings = nullptr;
    for (const Game::Settings::WeaponSettings* s : m_WeaponSettings)
        if (s && s->InventoryItemID == item->ID())
        {
            settings = s;
            break;
        }
    // Pickups that match no weapon's InventoryItemID end here.
    if (!settings) return;
    // Has to be read before AssignWeapon, which grows the list. A player with only the empty hands
    // goes from 1 slot to 2 and is switched to index 1; one who already carries a weapon keeps the
    // current slot.
    const bool emptyHandsOnly = Weapons().size() == 1 && !Weapons()[0].Get();
    AssignWeapon(settings);
    Messages::Send(MessageID::Player::WeaponAdded, this, settings);
    if (emptyHandsOnly) SwitchWeapon(static_cast<int>(Weapons().size()) - 1);
}

void ComponentWeaponsPlayer::SneakAttack()
{
    // Goes through the tools component, so it does not depend on which weapon is in the current
    // slot.
    Player* player = m_PlayerOwner.Get();
    if (ComponentTools* tools = player ? player->Tools() : nullptr)
        tools->ActivateTool(EToolType::Crowbar, nullptr);
}

// ---- aiming ----

int ComponentWeaponsPlayer::GetTargetLayerMask() { return ComponentWeapons::GetTargetLayerMask(); }

Engine::Transform* ComponentWeaponsPlayer::CameraTransform() const
{
    Player* player = m_PlayerOwner.Get();
    PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    return camera ? &camera->GetSceneObject()->GetTransform() : nullptr;
}

// Shared by the target check and the attack direction, so both follow the same ray. Its length is
// the weapon's range, or 0 with empty hands. A hit counts only if it has a collider; on false the
// caller must not use the hit.
bool ComponentWeaponsPlayer::CastFromCamera(Engine::RaycastHit& hit) const
{
    Engine::Transform* camera = CameraTransform();
    Weapon* weapon = CurrentWeapon();
    if (!camera) return false;
    Utils::RaycastUtils::HitBuffer& hits = Utils::RaycastUtils::RaycastHits();
    // The mask getter is virtual and not const, hence the const_cast.
    const int count = Engine::Physics::SphereCastAll(
        camera->Position(), AIM_RAY_RADIUS, camera->Forward(), hits, weapon ? weapon->Range() : 0.0f,
        const_cast<ComponentWeaponsPlayer*>(this)->GetTargetLayerMask(),
        Engine::EQueryTriggerInteraction::Ignore);
    if (count <= 0) return false;
    // Copied out because the buffer belongs to RaycastUtils, and another cast may reuse it.
    hit = Utils::RaycastUtils::GetFirstHitInfo(hits, count);
    return hit.GetCollider() != nullptr;
}

void ComponentWeaponsPlayer::OnUpdate(float dt)
{
    ComponentWeapons::OnUpdate(dt);
    // The timer starts at 0, so the first frame with a positive dt casts at once. At 0.016 s a
    // frame, the next cast comes on the 13th frame, when 0.2 has dropped to -0.008. The overshoot
    // is discarded, so a long frame causes one cast, not several.
    m_TestRaycastTimer -= dt;
    if (m_TestRaycastTimer < 0)
    {
        WeaponRaycast();
        m_TestRaycastTimer = TEST_RAYCAST_INTERVAL;
    }
}

void ComponentWeaponsPlayer::WeaponRaycast()
{
    // Cleared first, so that each early return below leaves no target and no leftover invalid
    // mark, which GetIsValidTarget would otherwise keep reporting.
    m_CurrentTarget.Reset();
    m_IsInvalidTarget = false;
    if (!CurrentWeapon()) return;
    Engine::RaycastHit hit;
    if (!CastFromCamera(hit)) return;
    HitZone* zone = hit.GetSceneObject()->GetComponent<HitZone>();
    m_CurrentTarget.Reset(zone);
    if (!zone) return;
    IAttackableObject* owner = zone->Owner();
    if (auto* agent = dynamic_cast<Agent*>(owner))
    {
        const Game::Settings::WeaponSettings* settings = CurrentWeapon()->Settings();
        const Game::Settings::AgentSettings* agentSettings = agent->Settings();
        // Only an exact match of damage type and immunity marks the target invalid. If either
        // settings record is absent, it stays valid.
        if (settings && agentSettings) m_IsInvalidTarget = settings->DamageType == agentSettings->Immunity;
    }
    // Applies to any attackable owner, not just agents. The cast goes across to the engine object
    // that the message needs as its sender.
    if (owner && owner->CanBeAttacked())
        Messages::Send(MessageID::HUD::RadarShowItem, dynamic_cast<Engine::Object*>(owner),
                       GUI::ERadarItemType::Health);
}

Engine::Vector3 ComponentWeaponsPlayer::GetAttackPosition()
{
    Weapon* weapon = CurrentWeapon();
    Player* player = m_PlayerOwner.Get();
    const Engine::Vector3 base = weapon ? weapon->AttackPosition()->Position() : Engine::Vector3::Zero();
    // Shifts the muzzle by the distance the player covers in one frame: at 5 m/s and 0.02 s that
    // is 0.1 m along the movement.
    return base + (player ? player->Velocity() : Engine::Vector3::Zero()) * Engine::Time::DeltaTime();
}

// Aims from the muzzle at the point the camera looks at, so shots meet the crosshair although the
// muzzle sits beside the camera. With the camera at the origin facing +z, the muzzle at (0.3,0,0)
// and no hit, the aim point is (0,0,50) and the direction is (-0.3,0,50) normalized. Without a
// camera the result is zero, which callers must expect.
Engine::Vector3 ComponentWeaponsPlayer::GetAttackDirection()
{
    Engine::Transform* camera = CameraTransform();
    const Engine::Vector3 from = GetAttackPosition();
    if (!camera) return Engine::Vector3::Zero();
    const Engine::Vector3 aimPoint = camera->Position() + camera->Forward().Normalized() * AIM_DISTANCE;
    Engine::RaycastHit hit;
    // A hit at the start of the cast carries no point: the default aim point stands.
    if (CastFromCamera(hit) && hit.Distance() > 0) return NormalizedOrZero(hit.Point() - from);
    return NormalizedOrZero(aimPoint - from);
}

} // namespace Game::Gameplay
