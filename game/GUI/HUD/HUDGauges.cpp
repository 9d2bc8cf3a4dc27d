/*
 * Shows the player's condition in two stages: player messages set targets, and per-frame updates
 * move the picture towards them. The lives control pushes fills into its heart items, while the
 * stamina bar and the stealth meter take hold of a player component on the spawn message and poll
 * it from then on. The item counter works from messages alone and has no per-frame step.
 * Subscriptions are made at initialisation and dropped at deinitialisation, with m_IsSubscribed
 * keeping repeated calls from doubling either.
 */
#include "game/GUI/HUD/HUDGauges.h"

#include <algorithm>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentStamina.h"
#include "game/Components/ComponentStealthMeter.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/Controls/ProgressBarControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDLifeItem, "Game.GUI.HUDLifeItem", GUIBehaviour);
NJ_REGISTER_TYPE(HUDLivesControl, "Game.GUI.HUDLivesControl", HUDControl);
NJ_REGISTER_TYPE(HUDStamina, "Game.GUI.HUDStamina", HUDControl);
NJ_REGISTER_TYPE(HUDStealthMeter, "Game.GUI.HUDStealthMeter", HUDControl);
NJ_REGISTER_TYPE(HUDItemCounter, "Game.GUI.HUDItemCounter", HUDControl);

// ---- hearts ----

void HUDLifeItem::Reflect(Engine::FieldVisitor& v)
{
    GUIBehaviour::Reflect(v);
    NJ_FIELD(v, m_Animation);
}

void HUDLifeItem::OnInitialize()
{
    m_ImageFilled.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageFilled", true));
    m_ImageEmpty.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageEmpty", true));
}

void HUDLifeItem::SetAnimation(Engine::UI::TransformTween* tween) { m_Animation.Set(tween); }

float HUDLifeItem::ShownFill() const
{
    // Without a filled image there is nothing easing, so the target itself is reported.
    const Engine::UI::Image* filled = m_ImageFilled.Get();
    return filled ? filled->FillAmount() : m_Fill;
}

void HUDLifeItem::SetFill(float value, bool animate)
{
    // The target is stored before anything is drawn, so Fill() and IsEmpty() give the new value at
    // once while ShownFill() may still lag behind.
    m_Fill = value;
    Engine::UI::Image* filled = m_ImageFilled.Get();
    if (!animate)
    {
        if (filled) filled->SetFillAmount(value);
        return;
    }
    // The pop plays only if the picture has to change, so an animated refresh leaves unaffected
    // hearts still. The comparison is with the shown fill, not the previous target, so a refresh
    // that arrives while the heart is still easing starts the pop again. The image is not written
    // here; UpdateControl moves it.
    if (filled && filled->FillAmount() != value)
        if (Engine::UI::TransformTween* tween = m_Animation.Get())
        {
            tween->Stop();
            tween->Begin();
        }
}

void HUDLifeItem::UpdateControl(float deltaTime)
{
    Engine::UI::Image* filled = m_ImageFilled.Get();
    if (!filled || filled->FillAmount() == m_Fill) return;
    const float fill = filled->FillAmount();
    // Closes a share of the remaining gap, ten times the frame time: at 0.016 s a heart going from
    // 1 to 0.5 moves 16% of the way, to 0.92. The clamp makes frames of 0.1 s or longer land on
    // the target instead of overshooting it.
    filled->SetFillAmount(fill + Engine::Mathf::Clamp(deltaTime * 10, 0.0f, 1.0f) * (m_Fill - fill));
}

// ---- lives ----

void HUDLivesControl::OnInitialize()
{
    HUDControl::OnInitialize();
    // Emptied first so that a second initialisation does not list the same hearts twice. The order
    // in which the children are found matters, since Refresh empties hearts from the front of this
    // list.
    m_Lives.clear();
    if (Engine::SceneObject* self = GetSceneObject())
        for (HUDLifeItem* heart : self->GetComponentsInChildren<HUDLifeItem>(true))
        {
            // The frontend brings the hearts up with the other elements; a HUD without one gets them here.
            if (!heart->IsInitialized()) heart->Initialize(Frontend());
            heart->Show();
            m_Lives.emplace_back(heart);
        }
    Subscribe(true);
}

void HUDLivesControl::OnDeinitialize() { Subscribe(false); }

void HUDLivesControl::Subscribe(bool on)
{
    // Makes the call repeatable: asking for the state already held does nothing.
    if (on == m_IsSubscribed) return;
    m_IsSubscribed = on;
    using P = MessageID::Player;
    // Spawning, respawning and a change of lives snap the hearts to their values, while healing
    // and damage animate them. Each pair subscribed here needs its match in the unsubscribe list
    // below, or the message would keep a handler bound to this control after deinitialisation.
    if (on)
    {
        Messages::Subscribe(P::Spawned, this, &HUDLivesControl::OnRefresh);
        Messages::Subscribe(P::Respawned, this, &HUDLivesControl::OnRefresh);
        Messages::Subscribe(P::LivesChanged, this, &HUDLivesControl::OnRefresh);
        Messages::Subscribe(P::Heal, this, &HUDLivesControl::OnAnimatedRefresh);
        Messages::Subscribe(P::DamageReceived, this, &HUDLivesControl::OnAnimatedRefresh);
        return;
    }
    Messages::Unsubscribe(P::Spawned, this, &HUDLivesControl::OnRefresh);
    Messages::Unsubscribe(P::Respawned, this, &HUDLivesControl::OnRefresh);
    Messages::Unsubscribe(P::LivesChanged, this, &HUDLivesControl::OnRefresh);
    Messages::Unsubscribe(P::Heal, this, &HUDLivesControl::OnAnimatedRefresh);
    Messages::Unsubscribe(P::DamageReceived, this, &HUDLivesControl::OnAnimatedRefresh);
}

void HUDLivesControl::Refresh(bool animate)
{
    const Gameplay::GameplayDirector* director = DirectorOf(*this);
    const Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    if (!player) return;
    const float maxHealth = player->MaxHealth();
    // A maximum of 0 counts as no health, which avoids the division. The clamp keeps the share
    // within the 0 to 1 range of a fill.
    const float health = maxHealth > 0 ? Engine::Mathf::Clamp01(player->Health() / maxHealth) : 0.0f;
    const int lost = director->MaxLives() - director->Lives();
    for (size_t i = 0; i < m_Lives.size(); ++i)
    {
        HUDLifeItem* heart = m_Lives[i].Get();
        if (!heart) continue;
        const int index = static_cast<int>(i);
        // With 3 lives at most, 2 left and health 50 of 100, lost is 1 and the hearts get 0, 0.5
        // and 1. At full lives the first heart carries the health; with no lives left, lost equals
        // the maximum and those hearts are all empty.
        heart->SetFill(index < lost ? 0.0f : (index == lost ? health : 1.0f), animate);
    }
}

void HUDLivesControl::OnUpdate()
{
    const float dt = Engine::Time::DeltaTime();
    for (const Engine::Ref<HUDLifeItem>& heart : m_Lives)
        if (HUDLifeItem* h = heart.Get()) h->UpdateControl(dt);
}

// ---- stamina ----

void HUDStamina::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_ExhaustedColor);
}

void HUDStamina::OnInitialize()
{
    HUDControl::OnInitialize();
    Engine::SceneObject* self = GetSceneObject();
    m_ProgressBar.Reset(self ? self->GetComponentInChildren<ProgressBarControl>(true) : nullptr);
    m_Blink.Reset(GetComponent<Engine::UI::AlphaTween>());
    if (ProgressBarControl* bar = m_ProgressBar.Get())
    {
        bar->SetProgress(1);
        // The designed colour is remembered here because OnUpdate overwrites it while the player
        // is exhausted and has to put it back afterwards.
        if (const Engine::UI::Image* background = bar->ImageBackground())
            m_ColorBackground = background->GetColor();
    }
    // Group and target both start at 0, the state in which OnUpdate returns early, so the bar
    // stays hidden until stamina first changes.
    if (Engine::UI::CanvasGroup* group = CanvasGroup()) group->SetAlpha(0);
    m_TargetAlpha = 0;
    if (Engine::UI::AlphaTween* blink = m_Blink.Get())
    {
        blink->SetFrom(MAX_ALPHA);
        blink->SetTo(0);
    }
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::Player::Spawned, this, &HUDStamina::OnPlayerSpawned);
        m_IsSubscribed = true;
    }
}

void HUDStamina::OnDeinitialize()
{
    if (m_IsSubscribed) Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDStamina::OnPlayerSpawned);
    m_IsSubscribed = false;
    // The listener sits in the stamina component, not in the message system, so it has to be taken
    // out separately.
    ReleaseListener();
}

// Gives up the stamina component. target<Listener>() yields null if the slot is empty or holds
// another kind of callable, and the owner check tells this control's listener from that of another
// HUDStamina. The reference is dropped in every case, even when the slot is left alone.
void HUDStamina::ReleaseListener()
{
    // Another display may have taken the one slot since; only this control's listener is cleared.
    if (Gameplay::ComponentStamina* stamina = m_Stamina.Get())
        if (const Listener* l = stamina->Changed.target<Listener>(); l && l->Owner.Get() == this)
            stamina->Changed = nullptr;
    m_Stamina.Reset(nullptr);
}

void HUDStamina::Listener::operator()(float) const
{
    // Owner gives null once the control is gone, which turns a late call into a no-op. The passed
    // value is ignored because OnUpdate reads the stamina itself.
    if (HUDStamina* owner = Owner.Get()) owner->OnStaminaChanged();
}

void HUDStamina::OnStaminaChanged()
{
    // Only raises the target and restarts the countdown; fading and redrawing are left to
    // OnUpdate, so several changes within one frame cost no more than one.
    m_TargetAlpha = MAX_ALPHA;
    m_HideTimer = HIDE_TIMER;
}

void HUDStamina::OnPlayerSpawned(Engine::Object*, const std::any&)
{
    // Must run before m_Stamina is replaced, since that reference is the only way back to the old
    // component's listener.
    ReleaseListener();
    // The player comes from the director here, not from the message parameter as in
    // HUDStealthMeter, so without a director no stamina is followed.
    Gameplay::Player* player = PlayerOf(*this);
    m_Player.Reset(player);
    m_Stamina.Reset(player ? player->Stamina() : nullptr);
    if (Gameplay::ComponentStamina* stamina = m_Stamina.Get())
        stamina->Changed = Listener{Engine::Ref<HUDStamina>(this)};
}

void HUDStamina::OnUpdate()
{
    Engine::UI::CanvasGroup* group = CanvasGroup();
    if (!IsInitialized() || !group) return;
    // Fully hidden and meant to stay so: nothing below runs until OnStaminaChanged raises the
    // target.
    if (m_TargetAlpha == 0 && group->Alpha() == 0) return;
    const float dt = Engine::Time::DeltaTime();
    // Fades by one unit of alpha per second, so 0 to 0.7 takes 0.7 s. The target used is the one
    // left by the previous frame or by the listener, as this frame's is worked out further down.
    group->SetAlpha(Engine::Mathf::MoveTowards(group->Alpha(), m_TargetAlpha, dt));
    const Gameplay::ComponentStamina* stamina = m_Stamina.Get();
    if (!stamina) return;
    ProgressBarControl* bar = m_ProgressBar.Get();
    Engine::UI::Image* background = bar ? bar->ImageBackground() : nullptr;
    Engine::UI::AlphaTween* blink = m_Blink.Get();
    // Exhaustion rewinds the countdown every frame, so the last second before hiding begins only
    // once the player has recovered.
    if (stamina->IsExhausted())
    {
        m_TargetAlpha = MAX_ALPHA;
        m_HideTimer = HIDE_TIMER;
        if (background) background->SetColor(m_ExhaustedColor);
        // Begun only when idle; beginning it every frame would keep the blink from getting past
        // its start.
        if (blink && !blink->IsPlaying()) blink->Begin();
    }
    else
    {
        if (blink && blink->IsPlaying()) blink->Stop();
        if (background) background->SetColor(m_ColorBackground);
    }
    if (m_HideTimer != 0)
    {
        // Stopping at exactly 0 is what lets the test above end the countdown. After one change
        // the bar holds for about 1 s, then takes up to 0.7 s to fade out.
        m_HideTimer = std::max(0.0f, m_HideTimer - dt);
        m_TargetAlpha = MAX_ALPHA;
        const float max = stamina->MaxStamina();
        // The bar is redrawn only during the countdown and keeps its last value while fading out.
        if (bar) bar->SetProgress(max > 0 ? stamina->Stamina() / max : 0.0f);
    }
    else
        m_TargetAlpha = MIN_ALPHA;
}

// ---- stealth meter ----

void HUDStealthMeter::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_HiddenTextID);
    NJ_FIELD(v, m_CautionTextID);
    NJ_FIELD(v, m_DangerTextID);
    NJ_FIELD(v, m_ColorHidden);
    NJ_FIELD(v, m_ColorCaution);
    NJ_FIELD(v, m_ColorDanger);
}

void HUDStealthMeter::OnInitialize()
{
    HUDControl::OnInitialize();
    Engine::SceneObject* self = GetSceneObject();
    m_Text.Reset(self ? self->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    // The words are fetched once and kept, so SetTextIDs has an effect only if called before this
    // point.
    m_HiddenText = Localization::LocalizationManager::GetText(m_HiddenTextID);
    m_CautionText = Localization::LocalizationManager::GetText(m_CautionTextID);
    m_DangerText = Localization::LocalizationManager::GetText(m_DangerTextID);
    // Stays inactive until a player spawns; the subscription made below is what switches it on.
    SetActive(false);
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::Player::Spawned, this, &HUDStealthMeter::OnPlayerSpawned);
        m_IsSubscribed = true;
    }
}

void HUDStealthMeter::OnDeinitialize()
{
    if (m_IsSubscribed)
        Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDStealthMeter::OnPlayerSpawned);
    m_IsSubscribed = false;
}

void HUDStealthMeter::OnPlayerSpawned(Engine::Object*, const std::any& param)
{
    const Gameplay::Player* player = Messages::ParamObject<Gameplay::Player>(param);
    // A respawned player may bring a new component, so the reference is replaced on every spawn.
    // With no player it becomes empty and OnUpdate does nothing.
    m_StealthMeter.Reset(player ? player->StealthMeter() : nullptr);
    SetActive(true);
    // Starts transparent so that the meter fades in if needed instead of flashing up on
    // activation.
    if (Engine::UI::CanvasGroup* group = CanvasGroup()) group->SetAlpha(0);
}

void HUDStealthMeter::OnUpdate()
{
    const Gameplay::ComponentStealthMeter* meter = m_StealthMeter.Get();
    Engine::UI::CanvasGroup* group = CanvasGroup();
    if (!meter) return;
    // Overwritten each frame from the component, so values set by OnShow and OnHide last only
    // until the next update that has a meter.
    m_TargetAlpha = meter->IsActive() ? 1.0f : 0.0f;
    if (!group) return;
    // At two units per second a full fade takes half a second.
    const float alpha = Engine::Mathf::Clamp01(
        Engine::Mathf::MoveTowards(group->Alpha(), m_TargetAlpha, 2 * Engine::Time::DeltaTime()));
    group->SetAlpha(alpha);
    // Still runs while fading out, so the word stays current until the meter is invisible.
    if (alpha != 0) SetAwareness();
}

void HUDStealthMeter::SetAwareness()
{
    Engine::UI::Text* text = m_Text.Get();
    const Gameplay::ComponentStealthMeter* meter = m_StealthMeter.Get();
    if (!text || !meter) return;
    using A = Gameplay::SensorEyes::EAwareness;
    const A awareness = meter->Awareness();
    // Every awareness other than danger and warning reads as hidden; the colour below follows the
    // same order of cases and must be changed along with it.
    const std::string& word =
        awareness == A::Danger ? m_DangerText : (awareness == A::Warning ? m_CautionText : m_HiddenText);
    if (text->String() != word) text->SetString(word);
    text->SetColor(awareness == A::Danger ? m_ColorDanger
                                          : (awareness == A::Warning ? m_ColorCaution : m_ColorHidden));
}

// ---- item counter ----

void HUDItemCounter::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_ItemID);
}

void HUDItemCounter::OnInitialize()
{
    HUDControl::OnInitialize();
    Engine::SceneObject* self = GetSceneObject();
    m_Image.Reset(self ? self->GetComponentInChildren<Engine::UI::Image>(true) : nullptr);
    m_Text.Reset(self ? self->GetComponentInChildren<Engine::UI::Text>(true) : nullptr);
    // The icon is looked up once, so the item identifier has to be set before initialisation. An
    // unknown identifier only costs the picture; counting still works.
    const auto* item = Settings::SettingsManager::GetSettings<Settings::InventoryItemSettings>(m_ItemID);
    if (!item)
        GameLog::Warning("HUDItemCounter: no inventory item \"" + m_ItemID + "\"; its picture stays");
    else if (Engine::UI::Image* image = m_Image.Get())
        image->SetSprite(item->Icon().Path());
    // The count starts at 0 and then follows messages; the inventory itself is not read, so items
    // taken earlier are not included.
    SetCounter(0);
    Subscribe(true);
}

void HUDItemCounter::OnDeinitialize() { Subscribe(false); }

void HUDItemCounter::Subscribe(bool on)
{
    if (on == m_IsSubscribed) return;
    m_IsSubscribed = on;
    using P = MessageID::Player;
    if (on)
    {
        Messages::Subscribe(P::InventoryItemTaken, this, &HUDItemCounter::OnItemTaken);
        Messages::Subscribe(P::InventoryItemRemoved, this, &HUDItemCounter::OnItemRemoved);
        return;
    }
    Messages::Unsubscribe(P::InventoryItemTaken, this, &HUDItemCounter::OnItemTaken);
    Messages::Unsubscribe(P::InventoryItemRemoved, this, &HUDItemCounter::OnItemRemoved);
}

bool HUDItemCounter::IsCounted(const std::any& param) const
{
    const auto* item = Messages::ParamObject<Settings::ItemSettings>(param);
    // Items are matched by identifier, not by object; a parameter that yields no item settings is
    // not counted.
    return item && item->ID() == m_ItemID;
}

void HUDItemCounter::OnItemTaken(Engine::Object*, const std::any& param)
{
    if (IsCounted(param)) SetCounter(m_Counter + 1);
}

void HUDItemCounter::OnItemRemoved(Engine::Object*, const std::any& param)
{
    if (IsCounted(param)) SetCounter(m_Counter - 1);
}

void HUDItemCounter::SetCounter(int count)
{
    // A removal at 0 leaves 0 and no hidden debt, so the next item taken shows 1.
    m_Counter = std::max(count, 0);
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(std::to_string(m_Counter));
}

} // namespace Game::GUI
