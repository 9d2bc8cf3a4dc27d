/*
 * Ties a button to a loadout item and mirrors the item's state in the icon, amount, transparency
 * and cooldown fill. Initialize must come first, since it finds the child widgets that the other
 * methods write to. Activate uses the item and turns the result into visuals, arming
 * m_IsReadyNotification when a ready effect is due. OnUpdate then follows the reuse time, and the
 * flag makes that effect fire once when the time runs out.
 */
#include "game/GUI/HUD/HUDActivableItemControl.h"

#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Settings/ItemSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDActivableItemControl, "Game.GUI.HUDActivableItemControl", HUDButtonControl);

namespace
{
// Gives null for a null root, an absent child or a child without an image.
Engine::UI::Image* ImageAt(const Engine::SceneObject* root, std::string_view name)
{
    Engine::SceneObject* o = root ? root->FindDescendant(name) : nullptr;
    return o ? o->GetComponent<Engine::UI::Image>() : nullptr;
}
} // namespace

void HUDActivableItemControl::Reflect(Engine::FieldVisitor& v)
{
    HUDButtonControl::Reflect(v);
    NJ_FIELD(v, m_ReadySound);
    NJ_FIELD(v, m_CooldownSound);
    NJ_FIELD(v, m_TweenCooldownEnd);
    NJ_FIELD(v, m_TweenCanNotUse);
}

void HUDActivableItemControl::SetTweens(Engine::UI::TweenSequence* cooldownEnd, Engine::UI::TweenSequence* canNotUse)
{
    m_TweenCooldownEnd.Set(cooldownEnd);
    m_TweenCanNotUse.Set(canNotUse);
}

Engine::UI::Image* HUDActivableItemControl::GetImage()
{
    // A descendant called "Image" takes precedence; the base class's choice is used only when
    // there is none.
    Engine::UI::Image* icon = ImageAt(GetSceneObject(), "Image");
    return icon ? icon : HUDButtonControl::GetImage();
}

void HUDActivableItemControl::Initialize(Gameplay::IActivableItem* item, GUI::Frontend* frontend,
                                         bool isGameInitialization)
{
    GUIBehaviour::Initialize(frontend);
    m_Item.Reset(item);
    // Has to precede SetIcon, which writes through m_Icon.
    m_Icon.Reset(GetImage());
    const Game::Settings::IEquipmentItem* settings = item ? item->Settings() : nullptr;
    if (settings) SetIcon(settings->Icon());
    Engine::SceneObject* self = GetSceneObject();
    Engine::SceneObject* badge = self->FindDescendant("RectAmount");
    m_RectAmount.Reset(badge);
    // With a badge only its own text counts; without one the search covers the whole button.
    m_TextAmount.Reset(badge ? badge->GetComponentInChildren<Engine::UI::Text>(true)
                             : self->GetComponentInChildren<Engine::UI::Text>(true));
    m_ImageCooldown.Reset(ImageAt(self, "ImageFill"));
    m_ImageBG.Reset(ImageAt(self, "ImageBG"));
    // Cleared here because UpdateCooldown returns early for an item without a reuse time and would
    // never reset a fill left over from the template.
    if (Engine::UI::Image* fill = m_ImageCooldown.Get()) fill->SetFillAmount(0);
    if (Engine::UI::CanvasGroup* group = CanvasGroup()) group->SetAlpha(1);
    self->SetActive(false);
    // Set before SetAmount, which switches the badge by it: a slot maximum of 1 hides the badge, 5
    // shows it.
    m_CanStack = settings && settings->SlotMax() > 1;
    SetAmount(item ? item->Amount() : 0);
    // Forced, so the effect plays even when the amount is 0, and it sets the group to full alpha.
    if (!isGameInitialization) ReadyEffect(true);
}

void HUDActivableItemControl::SetIcon(const Game::Settings::SpriteRef& icon)
{
    if (Engine::UI::Image* image = m_Icon.Get()) image->SetSprite(icon.Path());
}

void HUDActivableItemControl::PlayClip(const Game::Settings::AudioClipRef& clip)
{
    GUI::Frontend* frontend = Frontend();
    Engine::AudioSource* audio = frontend ? frontend->AudioSource() : nullptr;
    if (std::shared_ptr<Engine::AudioClip> data = clip.Shared(); data && audio) audio->PlayOneShot(data);
}

void HUDActivableItemControl::SetAmount(int amount)
{
    // The badge depends on whether the item stacks, not on the amount, so a stacking item at 0
    // still has its badge on. The text is written in both cases.
    if (Engine::SceneObject* badge = m_RectAmount.Get()) badge->SetActive(m_CanStack);
    if (Engine::UI::Text* text = m_TextAmount.Get()) text->SetString(std::to_string(amount));
}

void HUDActivableItemControl::SetAlpha(bool isActive)
{
    if (Engine::UI::CanvasGroup* group = CanvasGroup()) group->SetAlpha(isActive ? 1 : EMPTY_ALPHA);
}

void HUDActivableItemControl::Refresh()
{
    const Gameplay::IActivableItem* item = m_Item.Get();
    // A button without an item counts as empty: it shows 0 and is faded.
    const int amount = item ? item->Amount() : 0;
    SetAmount(amount);
    SetAlpha(amount > 0);
    UpdateVisibilityState();
}

void HUDActivableItemControl::UpdateVisibilityState()
{
    const Gameplay::IActivableItem* item = m_Item.Get();
    const Game::Settings::IEquipmentItem* settings = item ? item->Settings() : nullptr;
    // Only stacking items come and go with their amount. Others keep their visibility and are
    // merely faded by Refresh when none is left.
    if (!settings || !settings->CanStack()) return;
    if (item->Amount() != 0)
        GetSceneObject()->SetActive(true);
    else
        Hide(false);
}

void HUDActivableItemControl::ReadyEffect(bool force)
{
    const Gameplay::IActivableItem* item = m_Item.Get();
    // Unless forced, an item with nothing left gets no effect, since SetAlpha(true) would make an
    // empty button look usable.
    if (!force && (!item || item->Amount() == 0)) return;
    SetAlpha(true);
    if (Engine::UI::TweenSequence* tween = m_TweenCooldownEnd.Get()) tween->Begin();
    PlayClip(m_ReadySound);
}

void HUDActivableItemControl::OnButtonClicked() { Activate(); }

void HUDActivableItemControl::Activate()
{
    Gameplay::IActivableItem* item = m_Item.Get();
    if (!item) return;
    const Gameplay::EItemActivationResult result = item->Activate();
    const Game::Settings::IEquipmentItem* settings = item->Settings();
    // The normal icon is put back before the result is looked at, so only the ToggleOn case ends
    // with the other one.
    if (settings) SetIcon(settings->Icon());
    switch (result)
    {
    case Gameplay::EItemActivationResult::Activated:
        m_IsReadyNotification = true;
        Refresh();
        break;
    case Gameplay::EItemActivationResult::ToggleOn:
        // Settings that are not of the toggle kind give null and keep the normal icon. This case
        // does not arm the ready notification; ToggleOff does.
        if (const auto* toggle = dynamic_cast<const Game::Settings::IToggleEquipmentItem*>(settings))
            SetIcon(toggle->ToggleOffIcon());
        break;
    case Gameplay::EItemActivationResult::ToggleOff:
        m_IsReadyNotification = true;
        // Unlike Refresh, this leaves visibility alone: an item used up by switching it off is
        // faded but not hidden here.
        SetAmount(item->Amount());
        SetAlpha(item->Amount() > 0);
        break;
    case Gameplay::EItemActivationResult::Failed:
        if (Engine::UI::TweenSequence* tween = m_TweenCanNotUse.Get()) tween->Begin();
        PlayClip(m_CooldownSound);
        break;
    }
}

void HUDActivableItemControl::UpdateCooldown()
{
    const Gameplay::IActivableItem* item = m_Item.Get();
    // At the full reuse time nothing is drawn yet; the fill starts with the first value that
    // differs. With a maximum of 8, a reuse time of 8 is skipped, 6 gives 0.75 and 0 gives 0. The
    // test for a maximum above zero also protects the division.
    if (!item || item->MaxReuseTime() <= 0 || item->ReuseTime() == item->MaxReuseTime()) return;
    if (Engine::UI::Image* fill = m_ImageCooldown.Get())
        fill->SetFillAmount(item->ReuseTime() == 0 ? 0 : item->ReuseTime() / item->MaxReuseTime());
    if (item->ReuseTime() <= 0 && m_IsReadyNotification)
    {
        ReadyEffect(false);
        // Disarmed even when ReadyEffect did nothing because the item is used up, so units added
        // later do not set off a late effect.
        m_IsReadyNotification = false;
    }
}

void HUDActivableItemControl::OnUpdate() { UpdateCooldown(); }

} // namespace Game::GUI
