#pragma once
// The HUD's interaction buttons for the interactive object or pickup in reach: Interact (use at once,
// or hold to fill the progress ring), Break (hold to force the object open) and Lockpick (start the
// minigame). Instant uses and lock-picking share one gate of half a second of level time. A refused use
// shows the reason as a row of hint icons and announces it on the bus ("player.interction.blocked",
// "player.interction.failed.item.required", "player.interction.failed.tool.required", with the object),
// where the tutorial hints pick it up. A small crosshair fades in while something is in reach. Hiding
// keeps the buttons when the player hides in the object or in a place he can get out of with them.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine::UI
{
class Image;
}
namespace Game::Gameplay
{
class GameplayDirector;
class IBreakableInteractiveObject;
class IHintItem;
class IInteractiveObject;
class InteractiveObject;
class Pickup;
class Player;
} // namespace Game::Gameplay

namespace Game::GUI
{

class EventButton;
class HUDHintControl;
class ProgressControl;

class HUDInteractionControl : public HUDControl
{
public:
    /// Crosshair fade, alpha per second.
    static constexpr float FADE_OUT_SPEED = 7;
    /// The shortest time between two instant uses or lock-pick starts.
    static constexpr float INTERACTION_GATE = 0.5f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;

    /// Decides the buttons for the object in the context.
    void ShowControls();
    /// The instant use, at most once per half second.
    void ProcessInteraction();
    /// The shared gate: true, restarted, when open.
    bool ProcessInteractionTimer();
    void ProcessLockpick();
    void StartBreak();
    void StopBreaking();
    void TryShowInteractiveObjectHint(Gameplay::InteractiveObject* object);
    void TryShowPickupHint(Gameplay::Pickup* pickup);

    Gameplay::IInteractiveObject* Interaction() const { return m_Interaction; }
    EventButton* ButtonInteract() const { return m_ButtonInteract.Get(); }
    EventButton* ButtonBreak() const { return m_ButtonBreak.Get(); }
    EventButton* ButtonLockpick() const { return m_ButtonLockpick.Get(); }
    ProgressControl* Progress() const { return m_ProgressControl.Get(); }
    HUDHintControl* HintControl() const { return m_HintControl.Get(); }
    Engine::UI::Image* ImageCrosshair() const { return m_ImageCrosshair.Get(); }
    const std::vector<const Gameplay::IHintItem*>& HintItems() const { return m_HintItems; }
    Gameplay::IBreakableInteractiveObject* BreakingObject() const { return m_BreakingObject; }
    void SetPickupSound(std::string clip) { m_PickupSound.SetPath(std::move(clip)); }
    /// The director to ask for the player when the frontend has no mission (a HUD built alone).
    void SetGameplayDirector(Gameplay::GameplayDirector* director);

private:
    void OnButtonInteractPointerDown(EventButton* button);
    void OnButtonInteractPointerUp(EventButton* button);
    void OnButtonBreakPointerDown(EventButton* button);
    void OnButtonBreakPointerUp(EventButton* button);
    void OnButtonLockpickPointerDown(EventButton* button);
    Gameplay::Player* DirectorPlayer() const;
    /// The object in reach while its component lives.
    bool InteractionAlive() const;

    Game::Settings::SpriteRef m_SpriteAutoLockpicker;
    Engine::AssetRef<Engine::AudioClip> m_PickupSound;

    // The context: a plain interface pointer, checked against its component's liveness before use.
    Gameplay::IInteractiveObject* m_Interaction = nullptr;
    Engine::Ref<Engine::Object> m_InteractionObject;
    Engine::Ref<HUDHintControl> m_HintControl;
    Engine::Ref<Engine::UI::Image> m_ImageCrosshair;
    Engine::Ref<ProgressControl> m_ProgressControl;
    Engine::Ref<EventButton> m_ButtonInteract;
    Engine::Ref<EventButton> m_ButtonBreak;
    Engine::Ref<EventButton> m_ButtonLockpick;
    std::vector<const Gameplay::IHintItem*> m_HintItems;
    float m_TargetAlpha = 0;
    Engine::Ref<Gameplay::Player> m_Player;
    Gameplay::IBreakableInteractiveObject* m_BreakingObject = nullptr;
    float m_InteractionTimer = 0;
    Engine::Ref<Engine::UI::Image> m_InteractionImage;
    Engine::Ref<Engine::UI::Image> m_LockpickButtonImage;
    std::string m_DefaultInteractionIcon;
    Engine::Quaternion m_DefaultInteractionRotation;
    std::vector<int> m_Listeners;
    Engine::Ref<Gameplay::GameplayDirector> m_Director;
};

} // namespace Game::GUI
