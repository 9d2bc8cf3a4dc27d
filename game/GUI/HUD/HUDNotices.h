#pragma once
// Short texts during a mission: the one-line toast (fades in for a second, stays four, fades out for
// one) and the quick information, a header with an optional description that a tween sequence brings
// in and takes out, for a security switch-off, a found secret and the director's and objectives'
// messages.
#include <any>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Engine::UI
{
class Text;
class TransformTween;
class TweenSequence;
} // namespace Engine::UI

namespace Game::GUI
{

class HUDQuickInfo : public GUIBehaviour
{
public:
    static constexpr float SECURITY_DURATION = 5;
    static constexpr float SECRET_DURATION = 3;
    static constexpr float MESSAGE_DURATION = 3;
    /// The control switches off this long after its out tweens start.
    static constexpr float DEACTIVATION_DELAY = 0.2f;

    void OnInitialize() override;
    void OnUpdate() override;
    void OnDeinitialize() override;

    void ShowTextMessage(const std::string& header, const std::string& description, float duration);
    /// Identifier 0 gives an empty text.
    void ShowTextMessage(int headerID, int descriptionID, float duration);

    Engine::UI::Text* Text() const { return m_Text.Get(); }
    Engine::UI::Text* TextDescription() const { return m_TextDescription.Get(); }
    float SelfDeactivationTime() const { return m_SelfDeactivationTime; }
    const std::vector<Engine::Ref<Engine::UI::TransformTween>>& TextTweens() const { return m_TextTweens; }

private:
    void Subscribe(bool on);
    void OnSecurityDeactivated(Engine::Object*, const std::any& param);
    void OnSecretDiscovered(Engine::Object*, const std::any& param);
    void OnShowMessage(Engine::Object*, const std::any& param);

    Engine::Ref<Engine::UI::Text> m_Text;
    Engine::Ref<Engine::UI::Text> m_TextDescription;
    Engine::Ref<Engine::UI::TweenSequence> m_Sequence;
    float m_SelfDeactivationTime = 0;
    std::vector<Engine::Ref<Engine::UI::TransformTween>> m_TextTweens;
    bool m_IsSubscribed = false;
};

} // namespace Game::GUI

namespace Game::Gameplay
{

/// The one-line toast; its context is the boxed text identifier.
class HUDSimpleInfo : public GUI::HUDControl
{
public:
    static constexpr float MAX_ALPHA = 1;
    static constexpr float MIN_ALPHA = 0;
    /// Seconds at full alpha.
    static constexpr float DISPLAY_TIME = 4;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;

    float TargetAlpha() const { return m_TargetAlpha; }
    float DisplayTimer() const { return m_DisplayTimer; }
    Engine::UI::Text* Text() const { return m_Text.Get(); }

private:
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    float m_TargetAlpha = 0;
    float m_DisplayTimer = 0;
    Engine::Ref<Engine::UI::Text> m_Text;
};

} // namespace Game::Gameplay
