/*
 * Turns the interactive object handed over as the control's context into a set of HUD buttons and
 * routes presses back to that object. ShowControls stores the object, picks the buttons and resets
 * icon and ring; the pointer handlers then start, stop or try the action, while OnUpdate copies
 * progress from the object to the ring. These steps share m_Interaction, a raw pointer, so the
 * handlers test InteractionAlive before they call through it. OnInitialize has to run first, since
 * it finds the child controls and registers the handlers.
 */
#include "game/GUI/HUD/HUDInteractionControl.h"

#include <any>

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Extensions/ImageExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/Controls/ProgressControl.h"
#include "game/GUI/HUD/HUDHintControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/HidingBox.h"
#include "game/Gameplay/InteractiveObjects/IBreakableInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/ILockpickInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Interfaces/IEnterableObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDInteractionControl, "Game.GUI.HUDInteractionControl", HUDControl);

using Gameplay::EBlockingType;

void HUDInteractionControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_SpriteAutoLockpicker);
    NJ_FIELD(v, m_PickupSound);
}

void HUDInteractionControl::SetGameplayDirector(Gameplay::GameplayDirector* director)
{
    m_Director.Reset(director);
}

// The frontend's director wins; the one given to SetGameplayDirector is asked only when the
// frontend or its director is null. The result is null when neither exists, so callers have to
// test it.
Gameplay::Player* HUDInteractionControl::DirectorPlayer() const
{
    GUI::Frontend* frontend = Frontend();
    Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    if (!director) director = m_Director.Get();
    return director ? director->GetPlayer() : nullptr;
}

// The raw pointer alone cannot tell that its object was destroyed, so the Ref beside it is tested
// too. ShowControls sets both together and OnHide clears both. An interaction that is not an
// Engine::Object leaves the Ref null and counts as not alive, which makes the buttons do nothing
// for it.
bool HUDInteractionControl::InteractionAlive() const { return m_Interaction && m_InteractionObject.Get(); }

void HUDInteractionControl::OnInitialize()
{
    HUDControl::OnInitialize();
    m_HintControl.Reset(GetSceneObject()->GetComponentInChildren<HUDHintControl>(true));
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Initialize(Frontend());
    m_ImageCrosshair.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageCrosshair", true));
    m_ProgressControl.Reset(GetSceneObject()->GetComponentInChildren<ProgressControl>(true));
    m_ButtonInteract.Reset(
        BehaviourExtensions::GetComponentInChildren<EventButton>(this, "ButtonInteract", true));
    m_ButtonBreak.Reset(BehaviourExtensions::GetComponentInChildren<EventButton>(this, "ButtonBreak", true));
    m_ButtonLockpick.Reset(
        BehaviourExtensions::GetComponentInChildren<EventButton>(this, "ButtonLockpick", true));
    if (EventButton* b = m_ButtonInteract.Get())
    {
        m_InteractionImage.Reset(
            BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(b, "ImageUse", true));
        // Rotation and icon are read here, before ShowControls can replace them for an object with
        // its own icon; ShowControls goes back to these values for each new interaction.
        m_DefaultInteractionRotation = b->GetTransform().LocalRotation();
    }
    if (EventButton* b = m_ButtonLockpick.Get())
        m_LockpickButtonImage.Reset(
            BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(b, "ImageUse", true));
    if (Engine::UI::Image* image = m_InteractionImage.Get()) m_DefaultInteractionIcon = image->Sprite();
    if (ProgressControl* progress = m_ProgressControl.Get()) progress->Initialize();

    // The ids are stored without their button, so their order is the only link: interact down,
    // interact up, break down, break up, lockpick down. OnDeinitialize reads them back in this
    // order, and a listener added here needs its matching step there.
    m_Listeners.clear();
    if (EventButton* b = m_ButtonInteract.Get())
    {
        m_Listeners.push_back(
            b->Down().AddListener(this, &HUDInteractionControl::OnButtonInteractPointerDown));
        m_Listeners.push_back(b->Up().AddListener(this, &HUDInteractionControl::OnButtonInteractPointerUp));
    }
    if (EventButton* b = m_ButtonBreak.Get())
    {
        m_Listeners.push_back(b->Down().AddListener(this, &HUDInteractionControl::OnButtonBreakPointerDown));
        m_Listeners.push_back(b->Up().AddListener(this, &HUDInteractionControl::OnButtonBreakPointerUp));
    }
    if (EventButton* b = m_ButtonLockpick.Get())
        m_Listeners.push_back(
            b->Down().AddListener(this, &HUDInteractionControl::OnButtonLockpickPointerDown));
}

void HUDInteractionControl::OnDeinitialize()
{
    // Listeners hold this control by reference; the buttons live below it and go with it.
    size_t i = 0;
    // Consumes n ids from the shared index i, the first being the button's Down listener and the
    // second its Up listener. With all three buttons present, interact takes ids 0 and 1, break
    // takes 2 and 3, and lockpick takes 4.
    auto drop = [&](EventButton* b, int n, bool down, bool up)
    {
        for (int k = 0; k < n && i < m_Listeners.size(); ++k, ++i)
        {
            if (!b) continue;
            if (down && k == 0) b->Down().RemoveListener(m_Listeners[i]);
            if (up && k == 1) b->Up().RemoveListener(m_Listeners[i]);
        }
    };
    drop(m_ButtonInteract.Get(), m_ButtonInteract.Get() ? 2 : 0, true, true);
    drop(m_ButtonBreak.Get(), m_ButtonBreak.Get() ? 2 : 0, true, true);
    drop(m_ButtonLockpick.Get(), m_ButtonLockpick.Get() ? 1 : 0, true, false);
    m_Listeners.clear();
}

void HUDInteractionControl::OnShow()
{
    HUDControl::OnShow();
    ShowControls();
}

void HUDInteractionControl::ShowControls()
{
    const std::any& context = Context();
    Gameplay::IInteractiveObject* interaction = nullptr;
    // The pointer form of any_cast gives null for an empty context or another type instead of
    // throwing. The match is exact: the context has to hold an IInteractiveObject*, as a pointer
    // stored under a derived type would not be found.
    if (const auto* p = std::any_cast<Gameplay::IInteractiveObject*>(&context)) interaction = *p;
    m_Interaction = interaction;
    // The interface is cast across to Engine::Object so that the Ref can follow the object's
    // lifetime; a null interaction simply yields a null Ref.
    m_InteractionObject.Reset(dynamic_cast<Engine::Object*>(interaction));
    if (!interaction) return;

    auto* object = dynamic_cast<Gameplay::InteractiveObject*>(interaction);
    ProgressControl* progress = m_ProgressControl.Get();
    // Any hold still running is stopped before the progress is read, so the ring starts from the
    // value the object reports after the stop. An interaction that is not an InteractiveObject,
    // such as a pickup, starts at 0.
    if (object) object->StopInteraction();
    if (progress) progress->SetProgress(object ? object->ActivationProgress() : 0);

    EventButton* interact = m_ButtonInteract.Get();
    Engine::UI::Image* icon = m_InteractionImage.Get();
    // The button is reused from object to object, so the defaults go back first; otherwise the
    // last object's icon would stay. An object's own icon is then drawn with the identity
    // rotation, because the default rotation belongs to the default icon.
    if (interact) interact->GetTransform().SetLocalRotation(m_DefaultInteractionRotation);
    if (icon) icon->SetSprite(m_DefaultInteractionIcon);
    if (object && !object->InteractionIcon().IsEmpty())
    {
        if (icon) icon->SetSprite(object->InteractionIcon().Path());
        if (interact) interact->GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
    }

    Gameplay::Player* player = DirectorPlayer();
    m_Player.Reset(player);
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Hide();
    if (EventButton* b = m_ButtonBreak.Get()) b->Hide();
    if (EventButton* b = m_ButtonLockpick.Get()) b->Hide();

    const bool inside = player && player->InObject();
    // Interact is on unless a break or lockpick option replaces it. The lockpick branch runs
    // second and has the last word while the player is outside: for an object that can be both
    // broken and picked, Break turns Interact off, then CanLockpickOnly decides, and false brings
    // Interact back beside the other two. With the player inside an object, neither Break nor
    // Lockpick is shown.
    bool showInteract = true;
    auto* breakable = dynamic_cast<Gameplay::IBreakableInteractiveObject*>(interaction);
    if (breakable && breakable->CanBreak())
    {
        if (!inside)
            if (EventButton* b = m_ButtonBreak.Get()) b->Show();
        showInteract = false;
    }
    if (auto* lockpickable = dynamic_cast<Gameplay::ILockpickInteractiveObject*>(interaction))
    {
        const bool can = lockpickable->CanLockpick();
        showInteract = showInteract && !can;
        if (!inside && can)
        {
            const Game::Settings::GameSettings* settings = Game::Settings::SettingsManager::GameSettings();
            const Gameplay::ComponentInventory* inventory = player ? player->Inventory() : nullptr;
            if (settings && inventory && !settings->Tools.SmartAutoLockpick.empty() &&
                inventory->HasUserItem(settings->Tools.SmartAutoLockpick))
                if (Engine::UI::Image* image = m_LockpickButtonImage.Get())
                    image->SetSprite(m_SpriteAutoLockpicker.Path());
            if (EventButton* b = m_ButtonLockpick.Get()) b->Show();
            showInteract = !lockpickable->CanLockpickOnly();
        }
    }
    if (interact)
    {
        if (showInteract)
            interact->Show();
        else
            interact->Hide();
    }
    // Only raises the target; for a hidden player, or none, the crosshair keeps the target it had.
    // The fade itself happens in OnUpdate.
    if (player && !player->IsHidden()) m_TargetAlpha = 1;
    if (Engine::UI::Image* crosshair = m_ImageCrosshair.Get()) crosshair->GetSceneObject()->SetActive(true);
}

void HUDInteractionControl::OnHide()
{
    ProgressControl* progress = m_ProgressControl.Get();
    // Breaking is ended while m_Interaction is still set, because StopBreaking reaches the object
    // only if InteractionAlive holds. Moving this below the clearing of the pointers would leave
    // the object breaking.
    if (m_BreakingObject) StopBreaking();
    if (progress && progress->IsVisible()) progress->Hide(false);
    const bool alive = InteractionAlive();
    if (alive)
        if (auto* object = dynamic_cast<Gameplay::InteractiveObject*>(m_Interaction))
            object->StopInteraction();

    // The player hiding in a place keeps the button that leads out.
    if (alive)
        if (auto* enterable = dynamic_cast<Gameplay::IEnterableObject*>(m_Interaction);
            enterable && enterable->IsPlayerInside())
            return;
    // The cast also gives null when the player is in no object, so a hidden player who can
    // interact keeps the buttons unless he sits in a HidingBox. Both early returns leave
    // m_Interaction and m_Player in place, so the remaining buttons still work.
    if (Gameplay::Player* player = m_Player.Get(); player && player->IsHidden() &&
                                                   !dynamic_cast<Gameplay::HidingBox*>(player->InObject()) &&
                                                   player->CanInteract())
        return;

    m_TargetAlpha = 0;
    if (EventButton* b = m_ButtonInteract.Get()) b->Hide();
    if (EventButton* b = m_ButtonBreak.Get()) b->Hide();
    if (EventButton* b = m_ButtonLockpick.Get()) b->Hide();
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Hide();
    m_Interaction = nullptr;
    m_InteractionObject.Reset(nullptr);
    m_Player.Reset(nullptr);
    // With nothing left to offer the control goes too; the screen controller reads that as hidden.
    SetActive(false);
}

void HUDInteractionControl::OnUpdate()
{
    if (!IsInitialized()) return;
    // Runs before the liveness checks so that the crosshair goes on fading when the object has
    // died. At 7 alpha per second a full fade from 0 to 1 takes about 0.14 seconds.
    ImageExtensions::UpdateAlpha(m_ImageCrosshair.Get(), m_TargetAlpha, Engine::Time::DeltaTime(),
                                 FADE_OUT_SPEED);
    ProgressControl* progress = m_ProgressControl.Get();
    if (m_BreakingObject && InteractionAlive())
    {
        const float p = m_BreakingObject->Progress();
        if (progress) progress->SetProgress(p);
        // The comparison is exact, so Progress() has to report 1 itself at the end; 0.999 would
        // keep the ring open. Clearing m_BreakingObject here means that the later button release
        // no longer calls StopBreaking on an object that is already broken.
        if (p == 1)
        {
            if (progress) progress->Hide(false);
            m_BreakingObject = nullptr;
        }
    }
    if (!InteractionAlive()) return;
    if (auto* object = dynamic_cast<Gameplay::InteractiveObject*>(m_Interaction);
        object && object->IsProgressiveActivation() && progress)
        progress->SetProgress(object->ActivationProgress());
}

// ---- buttons ----

void HUDInteractionControl::OnButtonInteractPointerDown(EventButton*)
{
    if (!InteractionAlive()) return;
    auto* object = dynamic_cast<Gameplay::InteractiveObject*>(m_Interaction);
    // A progressive object is started here and runs until release, without passing the half-second
    // gate. If it refuses to start, the reason is shown and the ring stays closed. Everything else
    // is used at once through ProcessInteraction.
    if (object && object->IsProgressiveActivation())
    {
        if (object->StartInteraction(m_Player.Get()))
        {
            if (ProgressControl* progress = m_ProgressControl.Get()) progress->Show();
        }
        else
            TryShowInteractiveObjectHint(object);
        return;
    }
    ProcessInteraction();
}

void HUDInteractionControl::OnButtonInteractPointerUp(EventButton*)
{
    if (!InteractionAlive()) return;
    auto* object = dynamic_cast<Gameplay::InteractiveObject*>(m_Interaction);
    // An instant use was already completed on the press, so its release has nothing to stop.
    if (!object || !object->IsProgressiveActivation()) return;
    object->StopInteraction();
    if (ProgressControl* progress = m_ProgressControl.Get()) progress->Hide(false);
}

void HUDInteractionControl::OnButtonBreakPointerDown(EventButton*) { StartBreak(); }

void HUDInteractionControl::OnButtonBreakPointerUp(EventButton*) { StopBreaking(); }

void HUDInteractionControl::OnButtonLockpickPointerDown(EventButton*) { ProcessLockpick(); }

bool HUDInteractionControl::ProcessInteractionTimer()
{
    const float now = Engine::Time::TimeSinceLevelLoad();
    if (now < m_InteractionTimer) return false;
    m_InteractionTimer = now + INTERACTION_GATE;
    return true;
}

void HUDInteractionControl::ProcessInteraction()
{
    // Liveness is tested before the gate, so a press on a dead object does not use up the half
    // second.
    if (!InteractionAlive() || !ProcessInteractionTimer()) return;
    // Interact runs game code that can end with this control destroyed or its interaction cleared,
    // for example through OnHide. The Ref is therefore tested before any member is read again, and
    // the pointer is kept in a local.
    Engine::Ref<HUDInteractionControl> self(this);
    Gameplay::IInteractiveObject* interaction = m_Interaction;
    const bool ok = interaction->Interact(m_Player.Get());
    if (!self || !InteractionAlive()) return;
    if (auto* object = dynamic_cast<Gameplay::InteractiveObject*>(interaction))
    {
        if (!ok) TryShowInteractiveObjectHint(object);
        // Comes after the hint, since a finished object has nothing more to offer and hiding the
        // control may clear its interaction.
        if (object->IsFinished()) Hide();
        return;
    }
    auto* pickup = dynamic_cast<Gameplay::Pickup*>(interaction);
    if (!pickup) return;
    if (!ok)
    {
        TryShowPickupHint(pickup);
        return;
    }
    GUI::Frontend* frontend = Frontend();
    if (frontend && m_PickupSound) frontend->PlayOneShot(m_PickupSound.Shared());
    Gameplay::Player* player = m_Player.Get();
    if (!player) return;
    const Gameplay::Player::CustomSounds& sounds = player->Sounds();
    if (sounds.PickupSounds.empty()) return;
    // The roll lies between 0 and 1 and a value above the chance ends here, so a chance of 0.3
    // lets about three pickups in ten go on to a voice line. The empty list was ruled out before,
    // as there would be no index to draw.
    if (Engine::Random::Range(0.0f, 1.0f) > sounds.PickupSoundChance) return;
    const auto& line = sounds.PickupSounds[static_cast<size_t>(
        Engine::Random::Range(0, static_cast<int>(sounds.PickupSounds.size())))];
    if (frontend && line) frontend->PlayOneShot(line.Shared());
}

void HUDInteractionControl::ProcessLockpick()
{
    if (!ProcessInteractionTimer() || !InteractionAlive()) return;
    auto* lockpickable = dynamic_cast<Gameplay::ILockpickInteractiveObject*>(m_Interaction);
    if (!lockpickable || !lockpickable->CanLockpick()) return;
    Engine::Ref<HUDInteractionControl> self(this);
    lockpickable->Lockpick();
    // If the object can no longer be picked after the call, the buttons are chosen again from the
    // same context, which removes Lockpick and can bring Interact back. Control and object are
    // tested first because Lockpick may have ended either.
    if (self && InteractionAlive() && !lockpickable->CanLockpick()) ShowControls();
}

void HUDInteractionControl::StartBreak()
{
    if (!InteractionAlive()) return;
    auto* breakable = dynamic_cast<Gameplay::IBreakableInteractiveObject*>(m_Interaction);
    if (!breakable || !breakable->CanBreak()) return;
    if (auto* object = dynamic_cast<Gameplay::InteractiveObject*>(m_Interaction))
    {
        // These four reasons are the ones TryShowInteractiveObjectHint can explain, so the break
        // is refused with a hint. Other reasons, such as Attempts or ReadOnly, do not stop a break
        // here. A new blocking type needs a decision in both places.
        const EBlockingType reason = object->GetBlockingReason();
        if (reason == EBlockingType::OtherObjects || reason == EBlockingType::ActivationItems ||
            reason == EBlockingType::WaitingForFinish || reason == EBlockingType::Tool)
        {
            TryShowInteractiveObjectHint(object);
            return;
        }
    }
    // From here OnUpdate feeds the ring from this pointer until progress reaches 1 or StopBreaking
    // clears it.
    m_BreakingObject = breakable;
    breakable->StartBreaking(m_Player.Get());
    if (ProgressControl* progress = m_ProgressControl.Get()) progress->Show();
}

// Also runs on a release whose press was refused, and from OnHide. With no breaking object it only
// closes the ring, so repeated calls do no harm to the object.
void HUDInteractionControl::StopBreaking()
{
    if (m_BreakingObject && InteractionAlive()) m_BreakingObject->StopBreaking();
    m_BreakingObject = nullptr;
    if (ProgressControl* progress = m_ProgressControl.Get()) progress->Hide(false);
}

// ---- hints ----

void HUDInteractionControl::TryShowInteractiveObjectHint(Gameplay::InteractiveObject* object)
{
    if (!object || object->IsHintHidden()) return;
    const char* message = nullptr;
    switch (object->GetBlockingReason())
    {
    case EBlockingType::None:
    case EBlockingType::Attempts:
    // Nothing explains these; a stale row from an earlier refusal would mislead.
    case EBlockingType::ReadOnly:
    case EBlockingType::RemotelyControlled:
    case EBlockingType::Script:
        return;
    case EBlockingType::OtherObjects:
        m_HintItems.clear();
        // Blockers that are already finished no longer stand in the way and are left out, as are
        // destroyed ones.
        for (const Engine::ObjectRef<Gameplay::InteractiveObject>& o : object->BlockersInfo().Objects)
            if (Gameplay::InteractiveObject* blocker = o.Get(); blocker && !blocker->IsFinished())
                m_HintItems.push_back(blocker);
        message = MessageID::Player::InteractionBlocked.data();
        break;
    case EBlockingType::ActivationItems:
    {
        m_HintItems.clear();
        Gameplay::Player* player = m_Player.Get();
        const Gameplay::ComponentInventory* inventory = player ? player->Inventory() : nullptr;
        for (const std::string& id : object->ActivationItems())
        {
            // Only items the player lacks are listed: if two are needed and one is carried, the
            // row shows the other. Without an inventory every item counts as lacking; an id with
            // no settings has nothing to show and is skipped.
            if (inventory && inventory->HasGameplayInventoryItem(id)) continue;
            if (const auto* settings =
                    Game::Settings::SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>(id))
                m_HintItems.push_back(settings);
        }
        message = MessageID::Player::InteractionFailedItemRequired.data();
        break;
    }
    case EBlockingType::WaitingForFinish:
        m_HintItems.clear();
        m_HintItems.push_back(object);
        break;
    case EBlockingType::Tool:
    {
        m_HintItems.clear();
        const auto* tool = Game::Settings::SettingsManager::GetSettings<Game::Settings::ToolSettings>(
            object->ActivationTool());
        if (!tool) return;
        m_HintItems.push_back(tool);
        message = MessageID::Player::InteractionFailedToolRequired.data();
        break;
    }
    }
    if (message) Messages::Send(message, this, object);
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Show(m_HintItems);
}

// Collects the row from three sources in turn: required items the player lacks, objects in the
// mission that block this item, and the pickup itself when it cannot be taken. The row is shown
// and the message sent even if none of them adds an entry.
void HUDInteractionControl::TryShowPickupHint(Gameplay::Pickup* pickup)
{
    if (!pickup) return;
    m_HintItems.clear();
    Gameplay::Player* player = m_Player.Get();
    const Gameplay::ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    for (const std::string& id : pickup->RequiredItems())
    {
        if (id.empty() || (inventory && inventory->HasGameplayInventoryItem(id))) continue;
        if (const auto* settings =
                Game::Settings::SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>(id))
            m_HintItems.push_back(settings);
    }
    GUI::Frontend* frontend = Frontend();
    Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    if (!director) director = m_Director.Get();
    if (director)
        for (Gameplay::InteractiveObject* object : director->InteractiveObjects())
            if (object && object->IsBlockingItem(pickup->Settings())) m_HintItems.push_back(object);
    if (!pickup->CanTake()) m_HintItems.push_back(pickup);
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Show(m_HintItems);
    Messages::Send(MessageID::Player::InteractionBlocked, this, pickup);
}

} // namespace Game::GUI
