#pragma once
// The player's condition on the HUD: one heart per possible life (lost ones empty, the current one
// filled by the share of health, the rest full), the stamina bar that shows from a change of stamina
// until a second after the last one or while exhausted, the stealth word and colour while the player
// crouches in the open, and the count of one mission item kind.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDGameplayLink.h"

namespace Engine::UI
{
class AlphaTween;
class Image;
class Text;
class TransformTween;
} // namespace Engine::UI
namespace Game::Gameplay
{
class ComponentStamina;
class ComponentStealthMeter;
class Player;
} // namespace Game::Gameplay

namespace Game::GUI
{

class ProgressBarControl;

/// One heart.
class HUDLifeItem : public GUIBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;

    bool IsEmpty() const { return m_Fill == 0; }
    float Fill() const { return m_Fill; }
    /// The shown fill: follows the target when set with animation.
    float ShownFill() const;
    /// Without animation the heart shows the value at once; with it the pop plays and the fill follows.
    void SetFill(float value, bool animate);
    /// Moves the shown fill a tenth of a second's worth towards the target.
    void UpdateControl(float deltaTime);
    Engine::UI::TransformTween* Animation() const { return m_Animation.Get(); }
    void SetAnimation(Engine::UI::TransformTween* tween);

private:
    Engine::ObjectRef<Engine::UI::TransformTween> m_Animation;
    Engine::Ref<Engine::UI::Image> m_ImageFilled;
    Engine::Ref<Engine::UI::Image> m_ImageEmpty;
    float m_Fill = 1;
};

class HUDLivesControl : public HUDControl, public HUDGameplayLink
{
public:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;
    /// Reads the director's lives and the player's health into the hearts; nothing without either.
    void Refresh(bool animate);
    const std::vector<Engine::Ref<HUDLifeItem>>& Lives() const { return m_Lives; }

private:
    void Subscribe(bool on);
    void OnRefresh(Engine::Object*, const std::any&) { Refresh(false); }
    void OnAnimatedRefresh(Engine::Object*, const std::any&) { Refresh(true); }

    std::vector<Engine::Ref<HUDLifeItem>> m_Lives;
    bool m_IsSubscribed = false;
};

class HUDStamina : public HUDControl, public HUDGameplayLink
{
public:
    static constexpr float HIDE_TIMER = 1;
    static constexpr float MAX_ALPHA = 0.7f;
    static constexpr float MIN_ALPHA = 0;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;

    float TargetAlpha() const { return m_TargetAlpha; }
    ProgressBarControl* ProgressBar() const { return m_ProgressBar.Get(); }
    Engine::UI::AlphaTween* Blink() const { return m_Blink.Get(); }
    Gameplay::ComponentStamina* Stamina() const { return m_Stamina.Get(); }
    void SetExhaustedColor(Engine::Color color) { m_ExhaustedColor = color; }

private:
    /// The stamina component's one listener: holds the control weakly.
    struct Listener
    {
        Engine::Ref<HUDStamina> Owner;
        void operator()(float) const;
    };
    void OnStaminaChanged();
    void OnPlayerSpawned(Engine::Object*, const std::any&);
    void ReleaseListener();

    Engine::Color m_ExhaustedColor{1, 0.2f, 0.2f, 1};
    Engine::Ref<ProgressBarControl> m_ProgressBar;
    Engine::Ref<Gameplay::ComponentStamina> m_Stamina;
    Engine::Ref<Gameplay::Player> m_Player;
    float m_TargetAlpha = 0;
    float m_HideTimer = 0;
    Engine::Color m_ColorBackground = Engine::Color::White();
    Engine::Ref<Engine::UI::AlphaTween> m_Blink;
    bool m_IsSubscribed = false;
};

class HUDStealthMeter : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;
    void OnShow() override { m_TargetAlpha = 1; }
    void OnHide() override { m_TargetAlpha = 0; }

    Engine::UI::Text* Text() const { return m_Text.Get(); }
    /// The text identifiers of the three looks, localised at initialisation.
    void SetTextIDs(int hidden, int caution, int danger)
    {
        m_HiddenTextID = hidden;
        m_CautionTextID = caution;
        m_DangerTextID = danger;
    }
    void SetColors(Engine::Color hidden, Engine::Color caution, Engine::Color danger)
    {
        m_ColorHidden = hidden;
        m_ColorCaution = caution;
        m_ColorDanger = danger;
    }

private:
    void OnPlayerSpawned(Engine::Object*, const std::any& param);
    void SetAwareness();

    int m_HiddenTextID = 0;
    int m_CautionTextID = 0;
    int m_DangerTextID = 0;
    Engine::Color m_ColorHidden = Engine::Color::White();
    Engine::Color m_ColorCaution = Engine::Color::White();
    Engine::Color m_ColorDanger = Engine::Color::White();
    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Gameplay::ComponentStealthMeter> m_StealthMeter;
    float m_TargetAlpha = 0;
    std::string m_HiddenText;
    std::string m_CautionText;
    std::string m_DangerText;
    bool m_IsSubscribed = false;
};

class HUDItemCounter : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;

    const std::string& ItemID() const { return m_ItemID; }
    void SetItemID(std::string id) { m_ItemID = std::move(id); }
    int Counter() const { return m_Counter; }
    /// Never below 0.
    void SetCounter(int count);

private:
    void Subscribe(bool on);
    void OnItemTaken(Engine::Object*, const std::any& param);
    void OnItemRemoved(Engine::Object*, const std::any& param);
    bool IsCounted(const std::any& param) const;

    std::string m_ItemID;
    int m_Counter = 0;
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_Text;
    bool m_IsSubscribed = false;
};

} // namespace Game::GUI
