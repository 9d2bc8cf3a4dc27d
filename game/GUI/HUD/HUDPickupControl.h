#pragma once
// A HUD control for taking one pickup: a take button, a small crosshair, an info panel with the
// pickup's loot value (or a generic label) and the hint row when taking fails. Nothing in a mission
// shows it (pickups in reach go through the interaction control); it is complete for a HUD that does.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDGameplayLink.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class CanvasGroup;
class Image;
class Text;
class TransformTween;
class TweenSequence;
} // namespace UI
} // namespace Engine
namespace Game::Gameplay
{
class IHintItem;
class Pickup;
} // namespace Game::Gameplay
namespace Game::Settings
{
class ResourceSettings;
}

namespace Game::GUI
{

class EventButton;
class HUDHintControl;

/// A name, a description and an icon, brought in by its "InfoShow" sequence.
class HUDItemInfo : public GUIBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnHide() override;
    /// With both texts empty the panel stays up only for an icon.
    void Show(const std::string& name, const std::string& description, const std::string& icon);
    using GUIBehaviour::Show;

    bool IsShown() const { return m_IsShown; }
    Engine::UI::Text* TextName() const { return m_TextName.Get(); }
    Engine::UI::Image* Image() const { return m_Image.Get(); }

private:
    void SetText(Engine::UI::Text* text, Engine::SceneObject* holder, const std::string& value);

    Engine::AssetRef<Engine::AudioClip> m_ShowSound;
    Engine::AssetRef<Engine::AudioClip> m_HideSound;
    Engine::Ref<Engine::UI::Text> m_TextName;
    Engine::Ref<Engine::UI::Text> m_TextDescription;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    Engine::Ref<Engine::SceneObject> m_Description;
    Engine::Ref<Engine::SceneObject> m_Name;
    Engine::Ref<Engine::UI::TweenSequence> m_TwenInfoShow;
    Engine::Ref<Engine::UI::TweenSequence> m_TweenInfoHide;
    bool m_IsShown = false;
};

class HUDPickupControl : public HUDControl, public HUDGameplayLink
{
public:
    /// Alpha per second of the crosshair's fade.
    static constexpr float FADE_OUT_SPEED = 7;
    /// Text of a pickup without a loot value.
    static constexpr int NO_VALUE_TEXT = 4061;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;
    void OnHide() override;
    using GUIBehaviour::Show;
    void Show(Gameplay::Pickup* pickup);

    Gameplay::Pickup* Pickup() const { return m_Pickup.Get(); }
    EventButton* Button() const { return m_Button.Get(); }
    HUDItemInfo* ItemInfo() const { return m_ItemInfo.Get(); }
    HUDHintControl* HintControl() const { return m_HintControl.Get(); }
    Engine::UI::Image* ImageCrosshair() const { return m_ImageCrosshair.Get(); }
    const std::vector<const Gameplay::IHintItem*>& HintItems() const { return m_HintItems; }

private:
    void ProcessButtonAction(EventButton*);
    void ShowHint();
    void GetHintItems();

    Engine::AssetRef<Engine::AudioClip> m_InventoryItemSound;
    Engine::AssetRef<Engine::AudioClip> m_ItemSound;
    Engine::Ref<Gameplay::Pickup> m_Pickup;
    Engine::Ref<Engine::UI::Image> m_ImageCrosshair;
    Engine::Ref<HUDItemInfo> m_ItemInfo;
    Engine::Ref<HUDHintControl> m_HintControl;
    Engine::Ref<EventButton> m_Button;
    std::vector<const Gameplay::IHintItem*> m_HintItems;
    float m_TargetAlpha = 0;
    Engine::Ref<Engine::UI::TransformTween> m_CrosshairAnimation;
    Engine::Ref<Engine::UI::TransformTween> m_ButtonAnimation;
    const Settings::ResourceSettings* m_MoneyResources = nullptr;
    int m_DownListener = -1;
};

} // namespace Game::GUI
