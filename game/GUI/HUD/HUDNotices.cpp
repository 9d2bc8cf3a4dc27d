/*
 * Puts short texts on the screen and takes them away again without help from the caller.
 * HUDQuickInfo is driven by messages: its handlers all end in the string form of ShowTextMessage,
 * which fills the texts, restarts the tween sequence and sets a countdown that OnUpdate runs down
 * before switching the object off. HUDSimpleInfo is driven by being shown: OnShow takes the text
 * from the context and sets a target alpha, and OnUpdate fades in, holds, fades out and hides.
 * Neither keeps a queue, so a new text replaces the one on screen.
 */
#include "game/GUI/HUD/HUDNotices.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDQuickInfo, "Game.GUI.HUDQuickInfo", GUIBehaviour);

namespace
{
// Text identifiers for the localization manager, one title and one description for each of the two
// events.
constexpr int SECURITY_TITLE_TEXT = 50002;
constexpr int SECURITY_DESCRIPTION_TEXT = 50003;
constexpr int SECRET_TITLE_TEXT = 50004;
constexpr int SECRET_DESCRIPTION_TEXT = 50005;

std::string TextOf(int id)
{
    // Identifier 0 means no text and is answered here without asking the localization manager.
    return id == 0 ? std::string() : Localization::LocalizationManager::GetText(id);
}
} // namespace

void HUDQuickInfo::OnInitialize()
{
    m_Text.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "Text", true));
    m_TextDescription.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextDescription", true));
    Engine::SceneObject* self = GetSceneObject();
    Engine::UI::TweenSequence* sequence =
        self ? self->GetComponentInChildren<Engine::UI::TweenSequence>(true) : nullptr;
    m_Sequence.Reset(sequence);
    // Cleared first so that a repeated initialization does not collect the same tweens twice.
    m_TextTweens.clear();
    m_TextTweens.reserve(4);
    if (sequence)
        for (Engine::UI::TransformTween* tween :
             sequence->GetSceneObject()->GetComponentsInChildren<Engine::UI::TransformTween>(true))
        {
            // A tween without a name of its own goes by the name of its object.
            const std::string& name =
                tween->TweenName().empty() ? tween->GetSceneObject()->Name() : tween->TweenName();
            // Only the two tweens that take the texts out are kept, because ShowTextMessage sets
            // their delay to make the texts stay for the wanted time.
            if (name == "TitleTextOut" || name == "DescriptionTextOut") m_TextTweens.emplace_back(tween);
        }
    Subscribe(true);
}

void HUDQuickInfo::OnDeinitialize() { Subscribe(false); }

void HUDQuickInfo::Subscribe(bool on)
{
    // Asking for the state already in force does nothing, so repeated initialization or
    // deinitialization cannot double or miscount the registrations.
    if (on == m_IsSubscribed) return;
    m_IsSubscribed = on;
    if (on)
    {
        Messages::Subscribe(MessageID::Security::Deactivated, this, &HUDQuickInfo::OnSecurityDeactivated);
        Messages::Subscribe(MessageID::Secret::Discovered, this, &HUDQuickInfo::OnSecretDiscovered);
        Messages::Subscribe(MessageID::Game::ShowMessage, this, &HUDQuickInfo::OnShowMessage);
        return;
    }
    Messages::Unsubscribe(MessageID::Security::Deactivated, this, &HUDQuickInfo::OnSecurityDeactivated);
    Messages::Unsubscribe(MessageID::Secret::Discovered, this, &HUDQuickInfo::OnSecretDiscovered);
    Messages::Unsubscribe(MessageID::Game::ShowMessage, this, &HUDQuickInfo::OnShowMessage);
}

void HUDQuickInfo::OnSecurityDeactivated(Engine::Object*, const std::any& param)
{
    // A parameter that is not a float reads as 0. The seconds only go into the description; the
    // notice itself stays for SECURITY_DURATION whatever their value.
    const float seconds = Messages::ParamValue<float>(param, 0.0f);
    ShowTextMessage(TextOf(SECURITY_TITLE_TEXT), Utils::Format(TextOf(SECURITY_DESCRIPTION_TEXT), seconds),
                    SECURITY_DURATION);
}

void HUDQuickInfo::OnSecretDiscovered(Engine::Object*, const std::any&)
{
    ShowTextMessage(SECRET_TITLE_TEXT, SECRET_DESCRIPTION_TEXT, SECRET_DURATION);
}

void HUDQuickInfo::OnShowMessage(Engine::Object*, const std::any& param)
{
    // Anything but the data container reads as three zeros: empty texts for the usual time.
    const Messages::DataContainer* data = Messages::ParamObject<Messages::DataContainer>(param);
    using D = Messages::DataContainer;
    const int title = data ? data->GetValue(D::Title, 0) : 0;
    const int content = data ? data->GetValue(D::Conent, 0) : 0;
    const int value = data ? data->GetValue(D::Param, 0) : 0;
    std::string description = TextOf(content);
    // Value 0 counts as no parameter: the description is then shown as it stands, without
    // formatting.
    if (value != 0) description = Utils::Format(description, value);
    ShowTextMessage(TextOf(title), description, MESSAGE_DURATION);
}

void HUDQuickInfo::ShowTextMessage(int headerID, int descriptionID, float duration)
{
    ShowTextMessage(TextOf(headerID), TextOf(descriptionID), duration);
}

// All other ways to show a notice end here. The delays are set before the sequence begins so that
// this run uses them. For a message of 3 s the out tweens are delayed by 3 s and the object goes
// off after 3.2 s, which leaves them 0.2 s to play.
void HUDQuickInfo::ShowTextMessage(const std::string& header, const std::string& description, float duration)
{
    m_SelfDeactivationTime = duration + DEACTIVATION_DELAY;
    for (const Engine::Ref<Engine::UI::TransformTween>& tween : m_TextTweens)
        if (Engine::UI::TransformTween* t = tween.Get()) t->SetDelay(duration);
    SetActive(true);
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(header);
    if (Engine::UI::Text* text = m_TextDescription.Get())
    {
        text->SetString(description);
        // Without a description its object is switched off; the next text that has one switches it
        // on again.
        text->GetSceneObject()->SetActive(!description.empty());
    }
    if (Engine::UI::TweenSequence* sequence = m_Sequence.Get())
    {
        // Stopped first so that a notice arriving during another starts its animation anew.
        sequence->Stop();
        sequence->Begin();
    }
}

void HUDQuickInfo::OnUpdate()
{
    m_SelfDeactivationTime -= Engine::Time::DeltaTime();
    // The countdown starts at 0, so a control that is updated before any notice was shown switches
    // itself off at once.
    if (m_SelfDeactivationTime <= 0) SetActive(false);
}

} // namespace Game::GUI

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HUDSimpleInfo, "Game.Gameplay.HUDSimpleInfo", GUI::HUDControl);

void HUDSimpleInfo::Reflect(Engine::FieldVisitor& v)
{
    GUI::HUDControl::Reflect(v);
    NJ_FIELD(v, m_Sound);
}

void HUDSimpleInfo::OnInitialize()
{
    GUI::HUDControl::OnInitialize();
    Engine::SceneObject* self = GetSceneObject();
    m_Text.Reset(self ? self->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    SetActive(false);
}

void HUDSimpleInfo::OnShow()
{
    SetActive(true);
    // Every show fades in from 0, even if an earlier text was still visible.
    if (Engine::UI::CanvasGroup* group = CanvasGroup()) group->SetAlpha(MIN_ALPHA);
    m_TargetAlpha = MAX_ALPHA;
    // A context that is no text identifier shows an empty line.
    const int id = Messages::ParamValue<int>(Context(), 0);
    if (Engine::UI::Text* text = m_Text.Get())
        text->SetString(id == 0 ? std::string() : Localization::LocalizationManager::GetText(id));
    if (m_Sound)
        if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(m_Sound.Shared());
}

void HUDSimpleInfo::OnHide()
{
    // The text is emptied at once, while the alpha is only given a new target. OnUpdate moves it
    // there and switches the object off at the end.
    m_TargetAlpha = MIN_ALPHA;
    m_DisplayTimer = 0;
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString({});
}

void HUDSimpleInfo::OnUpdate()
{
    Engine::UI::CanvasGroup* group = CanvasGroup();
    if (!IsInitialized() || !group) return;
    const float dt = Engine::Time::DeltaTime();
    // The step is the frame time itself, so a full fade takes one second. MoveTowards stops
    // exactly at the target, which is what makes the comparisons with MAX_ALPHA and MIN_ALPHA
    // below reliable.
    const float alpha = Engine::Mathf::MoveTowards(group->Alpha(), m_TargetAlpha, dt);
    if (alpha == MAX_ALPHA && m_DisplayTimer == 0) m_DisplayTimer = DISPLAY_TIME;
    // Only a fade-out ends the toast: one shown on a paused frame still waits at 0 to fade in.
    if (alpha == MIN_ALPHA && m_TargetAlpha == MIN_ALPHA)
    {
        // Written before the early return, as the last step to 0 would otherwise be lost.
        group->SetAlpha(alpha);
        Hide();
        SetActive(false);
        return;
    }
    if (m_DisplayTimer > 0)
    {
        // Run down to exactly 0 the hold is over too: else the next frame would start it again.
        m_DisplayTimer -= dt;
        if (m_DisplayTimer <= 0)
        {
            m_TargetAlpha = MIN_ALPHA;
            m_DisplayTimer = 0;
        }
    }
    group->SetAlpha(alpha);
}

} // namespace Game::Gameplay
