#pragma once
// The HUD's row of ability buttons. The abilities are dormant, so the row switches itself off at
// initialisation and nothing calls its two handlers; a button shows its ability's cooldown as a fill
// and uses the ability when pressed.
#include <any>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine::UI
{
class Image;
} // namespace Engine::UI

namespace Game::Gameplay
{
class Ability;
}

namespace Game::GUI
{

class HUDAbilityControl : public HUDButtonControl
{
public:
    static constexpr float INACTIVE_ALPHA = 0.3f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnButtonClicked() override { ActivateAbility(); }

    void Initialize(Gameplay::Ability* ability, GUI::Frontend* frontend);
    void ActivateAbility();
    void SetImageAlpha(bool active);
    void SetTweens(Engine::UI::TweenSequence* cooldownEnd, Engine::UI::TweenSequence* canNotUse);

    Gameplay::Ability* Ability() const { return m_Ability.Get(); }
    Engine::UI::Image* ImageCooldown() const { return m_ImageCooldown.Get(); }
    bool IsReadyNotificationArmed() const { return m_IsReadyNotification; }
    Engine::UI::TweenSequence* TweenCooldownEnd() const { return m_TweenCooldownEnd.Get(); }
    Engine::UI::TweenSequence* TweenCanNotUse() const { return m_TweenCanNotUse.Get(); }

private:
    void UpdateCooldown();
    void AbilityReadyEffect();
    void PlayClip(const Game::Settings::AudioClipRef& clip);

    Game::Settings::AudioClipRef m_SoundAbilityReady;
    Game::Settings::AudioClipRef m_SoundAbilityCooldown;
    Engine::ObjectRef<Engine::UI::TweenSequence> m_TweenCooldownEnd;
    Engine::ObjectRef<Engine::UI::TweenSequence> m_TweenCanNotUse;
    Engine::Ref<Gameplay::Ability> m_Ability;
    Engine::Ref<Engine::UI::Image> m_ImageCooldown;
    bool m_IsReadyNotification = false;
};

class HUDAbilitiesControl : public GUIBehaviour
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override {}

    /// A button per ability of the player's ability manager, hidden until unlocked.
    void OnPlayerInitialized(Engine::Object* sender, const std::any& player);
    /// Shows the button of the ability unlocked.
    void OnAbilityUnlocked(Engine::Object* sender, const std::any& ability);

    std::vector<HUDAbilityControl*> Controls() const;
    HUDAbilityControl* Template() const { return m_AbilityTemplate.Get(); }

private:
    std::vector<Engine::Ref<HUDAbilityControl>> m_Controls;
    Engine::Ref<HUDAbilityControl> m_AbilityTemplate;
};

} // namespace Game::GUI
