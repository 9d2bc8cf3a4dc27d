#pragma once
// A HUD button with a cooldown fill. Its owner initialises it with two callbacks: one asked on every
// press (true when the owner acted), one that tells how much of the cooldown is still to run (1 full,
// 0 ready). The end of a cooldown that followed a press, or that was running when the owner showed it,
// is announced with a tween and a sound; a refused press with another. The callbacks belong to the
// owner, which holds this button and outlives it on screen.
#include <functional>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine::UI
{
class Button;
class Image;
class TweenSequence;
} // namespace Engine::UI

namespace Game::GUI
{

class HUDAnimatedButton : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// In place of the frontend's initialisation. Initialised again, it replaces its click routing.
    void Initialize(GUI::Frontend* frontend, std::function<bool()> activate, std::function<float()> getReuseProgress);
    /// Re-arms the ready notification when a cooldown runs, disarms it otherwise; the visibility stays.
    void Show();
    /// A press: asks the owner.
    void Activate();
    void OnUpdate() override;
    void OnDeinitialize() override;

    bool IsReadyNotificationArmed() const { return m_ShowReadyNotification; }
    Engine::UI::Image* ImageCooldown() const { return m_ImageCooldown.Get(); }
    Engine::UI::Button* Button() const { return m_Button.Get(); }
    void SetTweens(Engine::UI::TweenSequence* cooldownEnd, Engine::UI::TweenSequence* canNotUse);

private:
    void UpdateCooldown();
    void ActivateReadyNotification();

    Game::Settings::AudioClipRef m_ReadySound;
    Game::Settings::AudioClipRef m_CooldownSound;
    Engine::ObjectRef<Engine::UI::TweenSequence> m_TweenCooldownEnd;
    Engine::ObjectRef<Engine::UI::TweenSequence> m_TweenCanNotUse;
    Engine::Ref<Engine::UI::Image> m_ImageCooldown;
    bool m_ShowReadyNotification = false;
    Engine::Ref<Engine::UI::Button> m_Button;
    std::function<bool()> m_Activate;
    std::function<float()> m_GetReuseProgress;
};

} // namespace Game::GUI
