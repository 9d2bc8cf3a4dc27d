/*
 * Builds a row of ability buttons and keeps each in step with its ability. The row takes one child
 * button as template, clones it for each ability of the player's manager and shows a clone when
 * its ability is unlocked. A button reads the remaining cooldown at every update. A successful
 * activation arms m_IsReadyNotification, and the first update that finds the cooldown over plays
 * the ready effect and disarms it.
 */
#include "game/GUI/HUD/HUDAbilities.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Abilities/Abilities.h"
#include "game/Messages/Messages.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDAbilityControl, "Game.GUI.HUDAbilityControl", HUDButtonControl);
NJ_REGISTER_TYPE(HUDAbilitiesControl, "Game.GUI.HUDAbilitiesControl", GUIBehaviour);

// ---- one button ----

void HUDAbilityControl::Reflect(Engine::FieldVisitor& v)
{
    HUDButtonControl::Reflect(v);
    NJ_FIELD(v, m_SoundAbilityReady);
    NJ_FIELD(v, m_SoundAbilityCooldown);
    NJ_FIELD(v, m_TweenCooldownEnd);
    NJ_FIELD(v, m_TweenCanNotUse);
}

void HUDAbilityControl::SetTweens(Engine::UI::TweenSequence* cooldownEnd, Engine::UI::TweenSequence* canNotUse)
{
    m_TweenCooldownEnd.Set(cooldownEnd);
    m_TweenCanNotUse.Set(canNotUse);
}

void HUDAbilityControl::OnInitialize()
{
    HUDButtonControl::OnInitialize();
    Engine::SceneObject* fill = GetSceneObject()->FindDescendant("ImageFill");
    // Without an "ImageFill" descendant the reference is null, and UpdateCooldown skips the gauge
    // but still handles the ready effect.
    m_ImageCooldown.Reset(fill ? fill->GetComponent<Engine::UI::Image>() : nullptr);
    GetSceneObject()->SetActive(false);
}

void HUDAbilityControl::Initialize(Gameplay::Ability* ability, GUI::Frontend* frontend)
{
    m_Ability.Reset(ability);
    GUIBehaviour::Initialize(frontend);
    const Game::Settings::AbilitySettings* settings = ability ? ability->Settings() : nullptr;
    // A null ability or one without settings leaves the icon that the template came with.
    if (Engine::UI::Image* icon = Image(); icon && settings) icon->SetSprite(settings->Icon().Path());
}

void HUDAbilityControl::PlayClip(const Game::Settings::AudioClipRef& clip)
{
    GUI::Frontend* frontend = Frontend();
    Engine::AudioSource* audio = frontend ? frontend->AudioSource() : nullptr;
    if (std::shared_ptr<Engine::AudioClip> data = clip.Shared(); data && audio) audio->PlayOneShot(data);
}

void HUDAbilityControl::ActivateAbility()
{
    Gameplay::Ability* ability = m_Ability.Get();
    if (!ability) return;
    // A refused activation only plays the refusal tween and sound. The notification flag keeps its
    // value, so a press during a cooldown does not cancel the ready effect still due.
    if (!ability->Activate())
    {
        if (Engine::UI::TweenSequence* tween = m_TweenCanNotUse.Get()) tween->Begin();
        PlayClip(m_SoundAbilityCooldown);
        return;
    }
    m_IsReadyNotification = true;
}

void HUDAbilityControl::UpdateCooldown()
{
    const Gameplay::Ability* ability = m_Ability.Get();
    if (!ability) return;
    const float total = ability->Settings() ? ability->Settings()->Cooldown : 0;
    // The fill is the share of the cooldown still to run: 3 left of 12 gives 0.25. A finished
    // cooldown or a total of zero or less gives 0, which also avoids a division by zero.
    if (Engine::UI::Image* fill = m_ImageCooldown.Get())
        fill->SetFillAmount(ability->Cooldown == 0 || total <= 0 ? 0 : ability->Cooldown / total);
    // The flag limits the effect to once per activation; without it, the effect would start again
    // at every update while the ability is ready.
    if (ability->Cooldown <= 0 && m_IsReadyNotification)
    {
        AbilityReadyEffect();
        m_IsReadyNotification = false;
    }
}

void HUDAbilityControl::OnUpdate() { UpdateCooldown(); }

void HUDAbilityControl::OnShow()
{
    HUDButtonControl::OnShow();
    // Plays on every show, whatever the cooldown, and leaves the notification flag alone.
    AbilityReadyEffect();
}

void HUDAbilityControl::AbilityReadyEffect()
{
    SetImageAlpha(true);
    if (Engine::UI::TweenSequence* tween = m_TweenCooldownEnd.Get()) tween->Begin();
    PlayClip(m_SoundAbilityReady);
}

void HUDAbilityControl::SetImageAlpha(bool active)
{
    Engine::UI::Image* icon = Image();
    if (!icon) return;
    // The colour is read, changed in its alpha only and written back, so the icon's tint survives.
    Engine::Color color = icon->GetColor();
    color.a = active ? 1 : INACTIVE_ALPHA;
    icon->SetColor(color);
}

// ---- the row ----

void HUDAbilitiesControl::OnInitialize()
{
    m_Controls.reserve(4);
    // A template that is already set is kept. Otherwise the first button found below the row
    // becomes the template and is switched off, so that it serves for cloning and is not seen as a
    // button itself.
    if (!m_AbilityTemplate)
        if (auto* first = GetSceneObject()->GetComponentInChildren<HUDAbilityControl>(true))
        {
            m_AbilityTemplate.Reset(first);
            first->GetSceneObject()->SetActive(false);
        }
    // The abilities are dormant: the row stays off.
    SetActive(false);
}

std::vector<HUDAbilityControl*> HUDAbilitiesControl::Controls() const
{
    // References that no longer resolve are left out, so the result can be shorter than m_Controls
    // and its indices need not match.
    std::vector<HUDAbilityControl*> out;
    for (const Engine::Ref<HUDAbilityControl>& r : m_Controls)
        if (HUDAbilityControl* c = r.Get()) out.push_back(c);
    return out;
}

void HUDAbilitiesControl::OnPlayerInitialized(Engine::Object*, const std::any& player)
{
    const auto* owner = Messages::ParamObject<Gameplay::Player>(player);
    const auto* manager = owner ? owner->GetComponent<Gameplay::AbilityManager>() : nullptr;
    HUDAbilityControl* original = m_AbilityTemplate.Get();
    // Without an ability manager or a template no buttons are made.
    if (!manager || !original) return;
    for (const std::unique_ptr<Gameplay::Ability>& ability : manager->Abilities())
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*original->GetSceneObject(), GetSceneObject());
        auto* control = copy ? copy->GetComponent<HUDAbilityControl>() : nullptr;
        // A failed clone ends the loop; the buttons made before it stay in the row.
        if (!control) return;
        // The button gets a plain pointer: the manager's unique_ptr goes on owning the ability.
        control->Initialize(ability.get(), Frontend());
        control->Hide();
        m_Controls.emplace_back(control);
    }
}

void HUDAbilitiesControl::OnAbilityUnlocked(Engine::Object*, const std::any& ability)
{
    const auto* unlocked = Messages::ParamObject<Gameplay::Ability>(ability);
    if (!unlocked) return;
    // Matched by identity, not by settings or name. The first button bound to this very ability is
    // shown and the search stops; an ability without a button changes nothing.
    for (HUDAbilityControl* control : Controls())
        if (control->Ability() == unlocked)
        {
            control->Show();
            return;
        }
}

} // namespace Game::GUI
