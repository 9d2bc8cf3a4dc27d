#pragma once
// One button of the HUD's item rows: the loadout item's icon, its amount when it stacks and its
// cooldown as a fill; a press uses the item. The row (HUDActivableItemsPanel) makes and binds it.
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/HUDButtonControl.h"
#include "game/Gameplay/Items/IActivableItem.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace Engine

namespace Game::GUI
{

class Frontend;

class HUDActivableItemControl : public HUDButtonControl
{
public:
    /// Group alpha of a button whose item has no unit left.
    static constexpr float EMPTY_ALPHA = 0.2f;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnUpdate() override;
    void OnButtonClicked() override;
    Engine::UI::Image* GetImage() override;

    /// Binds the button to the item; hidden until the row shows it. Outside the game's start the
    /// button also plays its ready effect.
    void Initialize(Gameplay::IActivableItem* item, GUI::Frontend* frontend, bool isGameInitialization);
    /// Uses the item and shows what came of it.
    void Activate();
    void ActivateItem() { Activate(); }
    void Refresh();
    void SetAmount(int amount);
    void SetAlpha(bool isActive);
    void ReadyEffect(bool force);

    void SetTweens(Engine::UI::TweenSequence* cooldownEnd, Engine::UI::TweenSequence* canNotUse);
    Engine::UI::TweenSequence* TweenCooldownEnd() const { return m_TweenCooldownEnd.Get(); }
    Engine::UI::TweenSequence* TweenCanNotUse() const { return m_TweenCanNotUse.Get(); }
    Gameplay::IActivableItem* Item() const { return m_Item.Get(); }
    Engine::UI::Image* ImageCooldown() const { return m_ImageCooldown.Get(); }
    Engine::SceneObject* RectAmount() const { return m_RectAmount.Get(); }
    Engine::UI::Text* TextAmount() const { return m_TextAmount.Get(); }
    bool IsReadyNotificationArmed() const { return m_IsReadyNotification; }
    bool CanStackBadge() const { return m_CanStack; }

private:
    void UpdateVisibilityState();
    void UpdateCooldown();
    void SetIcon(const Game::Settings::SpriteRef& icon);
    void PlayClip(const Game::Settings::AudioClipRef& clip);

    Game::Settings::AudioClipRef m_ReadySound;
    Game::Settings::AudioClipRef m_CooldownSound;
    Engine::ObjectRef<Engine::UI::TweenSequence> m_TweenCooldownEnd;
    Engine::ObjectRef<Engine::UI::TweenSequence> m_TweenCanNotUse;
    Engine::Ref<Gameplay::IActivableItem> m_Item;
    Engine::Ref<Engine::UI::Image> m_ImageCooldown;
    Engine::Ref<Engine::UI::Image> m_ImageBG;
    Engine::Ref<Engine::UI::Image> m_Icon;
    bool m_IsReadyNotification = false;
    Engine::Ref<Engine::SceneObject> m_RectAmount;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    bool m_CanStack = false;
};

} // namespace Game::GUI
