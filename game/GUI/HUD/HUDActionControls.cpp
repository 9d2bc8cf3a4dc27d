// The HUD's action buttons: what a press, a hold or a click of each one does to the player.
#include "engine/core/SceneObject.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/HUD/HUDControls.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/Managers/ObjectivesManager.h"
#include "game/Gameplay/Objectives/GameplayObjective.h"
#include "engine/ui/Graphic.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

namespace
{
// Goes from the frontend to its director to the player and gives null at the first link that is
// absent, so callers need a single check.
Gameplay::Player* PlayerOf(const Frontend* frontend)
{
    const Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    return director ? director->GetPlayer() : nullptr;
}
} // namespace

// ---- event-button controls ----

void HUDEventButtonControl::OnInitialize()
{
    HUDControl::OnInitialize();
    RemoveListeners(); // initialised again: the listeners are not doubled
    EventButton* button = GetComponentInChildren<EventButton>(true);
    // Replaced only after RemoveListeners, which reaches the previous button through this
    // reference. It is set before the null check, so a missing button also clears the old one.
    m_Button.Reset(button);
    if (!button) return;
    m_PressedListener = button->Pressed().AddListener(this, &HUDEventButtonControl::Pressed);
    m_DownListener = button->Down().AddListener(this, &HUDEventButtonControl::Down);
    m_ClickListener = button->Click().AddListener(this, &HUDEventButtonControl::Clicked);
}

void HUDEventButtonControl::OnDeinitialize() { RemoveListeners(); }

void HUDEventButtonControl::RemoveListeners()
{
    // The ids belong to the button held here. If it no longer exists there is nothing to
    // unsubscribe from, and the ids are simply reset.
    if (EventButton* button = m_Button.Get())
    {
        if (m_PressedListener >= 0) button->Pressed().RemoveListener(m_PressedListener);
        if (m_DownListener >= 0) button->Down().RemoveListener(m_DownListener);
        if (m_ClickListener >= 0) button->Click().RemoveListener(m_ClickListener);
    }
    // -1 means not subscribed, which makes a second call harmless.
    m_PressedListener = m_DownListener = m_ClickListener = -1;
}

Gameplay::Player* HUDEventButtonControl::DirectorPlayer() const { return PlayerOf(Frontend()); }

void HUDEventButtonControl::Pressed(EventButton*)
{
    // The player is looked up at each event and not kept, so a change of player needs no new
    // binding. With no player the event is dropped, and the OnPressed, OnDown and OnClick handlers
    // always get a valid reference.
    if (Gameplay::Player* player = DirectorPlayer()) OnPressed(*player);
}

void HUDEventButtonControl::Down(EventButton*)
{
    if (Gameplay::Player* player = DirectorPlayer()) OnDown(*player);
}

void HUDEventButtonControl::Clicked(EventButton*)
{
    if (Gameplay::Player* player = DirectorPlayer()) OnClick(*player);
}

// ---- the controls ----

void HUDAttackControl::OnPressed(Gameplay::Player& player)
{
    if (Gameplay::ComponentWeapons* weapons = player.WeaponComponent()) weapons->Attack();
}

void HUDSneakAttackControl::OnDown(Gameplay::Player& player)
{
    // SneakAttack is called on the player's own weapons type, so the general component is cast
    // down. The cast gives null for another type or for no component at all, and the press then
    // does nothing.
    if (auto* weapons = dynamic_cast<Gameplay::ComponentWeaponsPlayer*>(player.WeaponComponent()))
        weapons->SneakAttack();
}

void HUDSprint::OnPressed(Gameplay::Player& player)
{
    // A player without a controller ignores the button.
    if (Gameplay::ComponentPlayerController* controller = player.PlayerController()) controller->Sprint();
}

} // namespace Game::GUI
