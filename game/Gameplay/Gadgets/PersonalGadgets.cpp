/*
 * Implements the gadgets that act on their owner instead of on the surroundings. Each kind does
 * its work in the spawn or toggle hooks, casts the owner to Player and skips the player-specific
 * steps when the cast fails. The scanner tool and invisibility start the base's despawn timer and
 * undo their state in OnDespawned, while the feigned death lasts until a toggle-off or a respawn
 * message. The teleports act once, at spawn, through the teleport manager stored at
 * initialisation.
 */
#include "game/Gameplay/Gadgets/PersonalGadgets.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Components/ComponentFootSteps.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/TeleportManager.h"
#include "game/Gameplay/Triggers/TeleportZone.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(GadgetScannerTool, "Game.Gameplay.GadgetScannerTool", GadgetBase);
NJ_REGISTER_TYPE(GadgetInvisibility, "Game.Gameplay.GadgetInvisibility", ReusableGadget);
NJ_REGISTER_TYPE(FakeDeathSimpleGadget, "Game.Gameplay.FakeDeathSimpleGadget", GadgetBase);
NJ_REGISTER_TYPE(DisguiseSelfSimpleGadget, "Game.Gameplay.DisguiseSelfSimpleGadget", GadgetBase);
NJ_REGISTER_TYPE(TeleportingGadget, "Game.Gameplay.TeleportingGadget", GadgetBase);
NJ_REGISTER_TYPE(TeleportToGadget, "Game.Gameplay.TeleportToGadget", TeleportingGadget);

// ---- scanner tool ----

void GadgetScannerTool::Reflect(Engine::FieldVisitor& v)
{
    GadgetBase::Reflect(v);
    NJ_FIELD(v, m_ResizableEffect);
    NJ_FIELD(v, m_ScanSpeed);
}

void GadgetScannerTool::ScaleEffect(float scale)
{
    if (Engine::SceneObject* effect = m_ResizableEffect.Get()) effect->GetTransform().SetLocalScale({scale, scale, scale});
}

void GadgetScannerTool::OnSpawned(Engine::Vector3)
{
    // A spawn during a running pulse leaves the pulse alone and merely restarts the despawn timer.
    if (!m_IsResizing)
    {
        m_IsResizing = true;
        m_ScanRadius = 0;
        // Shrunk before it is switched on, so the effect does not appear at the size left by the
        // last pulse.
        ScaleEffect(0);
        if (Engine::SceneObject* effect = m_ResizableEffect.Get()) effect->SetActive(true);
    }
    StartDespawnTimer();
}

void GadgetScannerTool::OnUpdate(float deltaTime)
{
    if (!m_IsResizing) return;
    // The radius doubles as the effect's scale. At speed 50 and frames of 0.1 s it grows by 5 a
    // frame, so a record radius of 20 is reached on the fourth frame.
    m_ScanRadius += m_ScanSpeed * deltaTime;
    ScaleEffect(m_ScanRadius);
    // Ends the pulse alone: the gadget stays out until its despawn timer runs down. Without
    // settings there is no limit to grow to, so the pulse stops on its first update.
    if (!Settings() || m_ScanRadius >= Settings()->Radius())
    {
        m_IsResizing = false;
        m_ScanRadius = 0;
        if (Engine::SceneObject* effect = m_ResizableEffect.Get()) effect->SetActive(false);
    }
}

void GadgetScannerTool::OnDespawned()
{
    m_IsResizing = false;
    m_ScanRadius = 0;
}

// ---- invisibility ----

void GadgetInvisibility::OnSpawned(Engine::Vector3)
{
    // For an owner that is not a player, the timer, the parenting and the message below still
    // happen.
    auto* player = dynamic_cast<Player*>(Owner());
    if (player)
    {
        if (ComponentFootSteps* steps = player->Footsteps())
            if (Engine::AudioSource* audio = steps->Audio()) audio->SetPitch(FOOTSTEP_PITCH);
        if (PlayerCamera* camera = player->PlayerCamera()) camera->SetFOV(FOV, FOV_SPEED);
        player->IsInvisible = true;
        player->IsSilent = true;
    }
    StartDespawnTimer();
    // Parented so that the gadget moves along with its owner; OnDespawned detaches it again.
    if (Agent* owner = Owner()) GetSceneObject()->SetParent(owner->GetSceneObject(), true);
    Messages::Send(MessageID::Player::InvisibilityChanged, this, std::any(true));
}

void GadgetInvisibility::OnDespawned()
{
    GetSceneObject()->SetParent(nullptr, true);
    // Mirrors OnSpawned step by step. A change to the player added there needs its reversal here,
    // or it outlasts the gadget.
    if (auto* player = dynamic_cast<Player*>(Owner()))
    {
        if (ComponentFootSteps* steps = player->Footsteps()) steps->ResetAudioSettings();
        if (PlayerCamera* camera = player->PlayerCamera()) camera->ResetFOV(FOV_SPEED);
        player->IsInvisible = false;
        player->IsSilent = false;
    }
    Messages::Send(MessageID::Player::InvisibilityChanged, this, std::any(false));
}

// ---- fake death ----

void FakeDeathSimpleGadget::Listen(bool on)
{
    // Makes repeated calls harmless: switching on twice subscribes once, and the toggle-off,
    // respawn and destroy paths can each call Listen(false) without knowing which came first.
    if (on == m_Listening) return;
    m_Listening = on;
    if (on)
        Messages::Subscribe(MessageID::Player::Respawned, this, &FakeDeathSimpleGadget::OnPlayerRespawned);
    else
        Messages::Unsubscribe(MessageID::Player::Respawned, this, &FakeDeathSimpleGadget::OnPlayerRespawned);
}

EItemActivationResult FakeDeathSimpleGadget::OnToggleOn()
{
    if (auto* player = dynamic_cast<Player*>(Owner()))
    {
        player->SetDeathCamera(true, true);
        player->IsInvisible = true;
    }
    Messages::Send(MessageID::HUD::ShowVisionShade, this);
    // Passes the activating item along so that the HUD can tell this gadget's button from the ones
    // it hides.
    Messages::Send(MessageID::HUD::HideGadgets, this, ActivatingItem());
    Messages::Send(MessageID::HUD::HideMovementControls, this);
    Listen(true);
    return EItemActivationResult::ToggleOn;
}

EItemActivationResult FakeDeathSimpleGadget::OnToggleOff()
{
    // Fetched before Despawn, so restoring the camera and visibility does not depend on what the
    // despawn leaves in Owner().
    auto* player = dynamic_cast<Player*>(Owner());
    Despawn();
    if (player)
    {
        player->ReturnDeathCamera();
        player->IsInvisible = false;
    }
    Messages::Send(MessageID::HUD::HideVisionShade, this);
    Messages::Send(MessageID::HUD::ShowGadgets, this);
    Messages::Send(MessageID::HUD::ShowMovementControls, this);
    Listen(false);
    return EItemActivationResult::ToggleOff;
}

void FakeDeathSimpleGadget::OnPlayerRespawned(Engine::Object*, const std::any&)
{
    // Unsubscribes before the despawn, so the handler is off by the time the gadget goes back to
    // the pool.
    Listen(false);
    // The respawn ends the death camera and the invisibility and shows the default controls, but
    // nothing else lowers the vision shade.
    Messages::Send(MessageID::HUD::HideVisionShade, this);
    Despawn();
}

void FakeDeathSimpleGadget::OnDestroyed()
{
    // Covers destruction while toggled on: a subscription left behind would still point at this
    // object.
    Listen(false);
    Gadget<Game::Settings::SimpleGadgetSettings>::OnDestroyed();
}

// ---- disguise ----

const Game::Settings::SpriteRef& DisguiseSelfSimpleGadget::GetAttributeIcon() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const Game::Settings::SpriteRef none;
    return none;
}

// ---- teleports ----

void TeleportingGadget::OnInitialize()
{
    const Gameplay::GameplayDirector* director = GameplayDirector();
    // Without a director the manager stays null, and spawning then does nothing until SetManager
    // supplies one.
    m_Manager.Reset(director ? director->GetGameplayManager<TeleportManager>() : nullptr);
}

void TeleportingGadget::SetManager(TeleportManager* manager) { m_Manager.Reset(manager); }

Gameplay::Player* TeleportingGadget::PlayerOwner() const { return dynamic_cast<Player*>(Owner()); }

void TeleportingGadget::OnSpawned(Engine::Vector3)
{
    TeleportManager* manager = m_Manager.Get();
    Player* player = PlayerOwner();
    if (!manager || !player) return;
    // The zone wins over the safe points; the return below keeps the player from being teleported
    // twice.
    if (TeleportZone* zone = manager->GetTeleportZone())
    {
        zone->TeleportToRandomDestination();
        return;
    }
    if (TeleportPoint* point = manager->GetRandomSafeZoneDestination()) player->TeleportTo(point, true, true);
}

void TeleportToGadget::Reflect(Engine::FieldVisitor& v)
{
    TeleportingGadget::Reflect(v);
    NJ_FIELD(v, m_Types);
}

void TeleportToGadget::OnSpawned(Engine::Vector3)
{
    // Replaces the parent's OnSpawned without calling it, so a zone the player stands in plays no
    // part here.
    TeleportManager* manager = Manager();
    Player* player = PlayerOwner();
    if (!manager || !player) return;
    std::vector<TeleportPoint*> matching;
    // Null points are skipped, and an empty type list matches nothing, which leaves the player
    // where he is.
    for (TeleportPoint* point : manager->TeleportPoints())
        if (point && std::find(m_Types.begin(), m_Types.end(), point->Type()) != m_Types.end())
            matching.push_back(point);
    if (matching.empty()) return;
    // A lone match takes index 0 without a random draw.
    const size_t pick = matching.size() == 1 ? 0 : static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(matching.size())));
    player->TeleportTo(matching[pick], true, true);
}

} // namespace Game::Gameplay
