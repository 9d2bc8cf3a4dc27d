/*
 * Takes pooled radar markers through setup, showing, hiding and their return to the pool. The base
 * class runs these steps and calls the On... hooks, where the derived kinds bind and fill their
 * own bar, text or image. Initialize has to come first, because it stores the frontend that runs
 * the tween routines, and the owner has to be set before Activate, because the hooks read it
 * there. A kind's OnFrame may end its own marker by calling Deactivate, which leads back through
 * the same hooks.
 */
#include "game/GUI/HUD/HUDRadarItem.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Tween.h"
#include "game/AI/Blackboard.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/PromoInteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Utils/Format.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDRadarItem, "Game.GUI.HUDRadarItem", BaseBehaviour);
NJ_REGISTER_TYPE(HUDHealthRadarItem, "Game.GUI.HUDHealthRadarItem", HUDRadarItem);
NJ_REGISTER_TYPE(HUDNavigatedRadarItem, "Game.GUI.HUDNavigatedRadarItem", HUDRadarItem);
NJ_REGISTER_TYPE(HUDPickupRadarItem, "Game.GUI.HUDPickupRadarItem", HUDRadarItem);
NJ_REGISTER_TYPE(HUDPromoRadarItem, "Game.GUI.HUDPromoRadarItem", HUDRadarItem);
NJ_REGISTER_TYPE(HUDSuspicionRadarItem, "Game.GUI.HUDSuspicionRadarItem", HUDRadarItem);
NJ_REGISTER_TYPE(HUDHealthBar, "Game.GUI.HUDHealthBar", GUIBehaviour);

// ---- the marker base ----

void HUDRadarItem::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Type);
    NJ_FIELD(v, m_Sound);
    NJ_FIELD(v, m_TweenStart);
    NJ_FIELD(v, m_TweenEnd);
}

void HUDRadarItem::SetItemOwner(IRadarItem* owner)
{
    m_ItemOwner.Reset(owner);
    // Remembered apart from the reference, so that IsOwnerGone can tell a destroyed owner from one
    // that was never set.
    m_HasOwner = owner != nullptr;
}

void HUDRadarItem::Initialize(GUI::Frontend* frontend, ReturnToCacheCallback returnToCache)
{
    m_Frontend.Reset(frontend);
    m_ReturnToCache = std::move(returnToCache);
    m_Rect.Reset(GetComponent<Engine::UI::RectTransform>());
    // Called last because the hooks of the kinds already use the stored frontend.
    OnInitialized();
}

void HUDRadarItem::StopEndEffects()
{
    // Back at their start values too: a marker faded out by them comes back visible.
    for (const Engine::ObjectRef<Engine::UI::Tween>& tween : m_TweenEnd)
        if (Engine::UI::Tween* t = tween.Get()) t->ResetToStart();
}

void HUDRadarItem::Activate()
{
    m_IsActive = true;
    StopEndEffects();
    // Cancels a hide still in progress; otherwise its routine would reach FinishDeactivation and
    // return a marker that is on show again.
    if (GUI::Frontend* frontend = m_Frontend.Get()) frontend->StopRoutine(m_DeactivateRoutine);
    // The object must be active before the start tweens play, since PlayTweens stops waiting for a
    // tween when the marker is not active and enabled.
    GetSceneObject()->SetActive(true);
    if (!m_TweenStart.empty())
        if (GUI::Frontend* frontend = m_Frontend.Get())
            m_ActivateRoutine = frontend->StartRoutine(ActivateRoutine(Engine::Ref<HUDRadarItem>(this)));
    OnActivated();
}

void HUDRadarItem::FinishDeactivation()
{
    GetSceneObject()->SetActive(false);
    m_IsActive = false;
    // Calls a local copy, so the function stays alive even if the call replaces the stored
    // callback or destroys the marker. By then the marker already reports itself inactive.
    if (ReturnToCacheCallback callback = m_ReturnToCache) callback(this);
}

// Hides the marker either at once or through a routine that ends in FinishDeactivation. The
// immediate path also serves a marker without a frontend, as nothing could run its routine.
void HUDRadarItem::Deactivate(bool force)
{
    GUI::Frontend* frontend = m_Frontend.Get();
    if (!IsActiveAndEnabled() || force || !frontend)
    {
        if (frontend)
        {
            // Both routines are stopped first, so that a pending end routine cannot return the
            // marker a second time.
            frontend->StopRoutine(m_ActivateRoutine);
            frontend->StopRoutine(m_DeactivateRoutine);
        }
        FinishDeactivation();
    }
    else
    {
        // A second hide while the end tweens play starts them again; the marker still returns once.
        frontend->StopRoutine(m_DeactivateRoutine);
        m_DeactivateRoutine = frontend->StartRoutine(DeactivateRoutine(Engine::Ref<HUDRadarItem>(this)));
    }
    // On the tweened path this hook does not wait for the end tweens; on the immediate path it
    // runs after the return callback.
    OnDeactivated();
}

// Plays the tweens one after another. It is static and holds the marker by reference object,
// because the frontend runs it and the marker may be destroyed during a wait.
Engine::Routine HUDRadarItem::PlayTweens(Engine::Ref<HUDRadarItem> self, bool end)
{
    HUDRadarItem* item = self.Get();
    if (!item) co_return;
    // A copy, since the marker and its lists may change or vanish while the routine is suspended.
    const std::vector<Engine::ObjectRef<Engine::UI::Tween>> tweens = end ? item->m_TweenEnd : item->m_TweenStart;
    for (const Engine::ObjectRef<Engine::UI::Tween>& ref : tweens)
    {
        Engine::UI::Tween* tween = ref.Get();
        if (!tween) continue;
        tween->Begin();
        // A marker hidden with its radar advances no tween: stop waiting then.
        Engine::WaitWhile playing{[self, ref] {
            const HUDRadarItem* m = self.Get();
            const Engine::UI::Tween* t = ref.Get();
            return m && t && t->IsPlaying() && m->IsActiveAndEnabled();
        }};
        co_await playing;
        // A destroyed marker ends the sequence, while a hidden one goes on: its remaining tweens
        // are begun without waiting, so a hide still gets to its final step.
        if (!self.Get()) co_return;
    }
}

Engine::Routine HUDRadarItem::ActivateRoutine(Engine::Ref<HUDRadarItem> self) { co_await PlayTweens(self, false); }

Engine::Routine HUDRadarItem::DeactivateRoutine(Engine::Ref<HUDRadarItem> self)
{
    co_await PlayTweens(self, true);
    if (HUDRadarItem* item = self.Get()) item->FinishDeactivation();
}

// ---- the health bar ----

void HUDHealthBar::Reflect(Engine::FieldVisitor& v)
{
    GUIBehaviour::Reflect(v);
    NJ_FIELD(v, m_IsPlayer);
}

void HUDHealthBar::OnInitialize()
{
    m_Image.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "Fill", true));
    if (!m_IsPlayer) return;
    // Removing the handler first leaves a single subscription when initialization is repeated.
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDHealthBar::OnPlayerSpawned);
    Messages::Subscribe(MessageID::Player::Spawned, this, &HUDHealthBar::OnPlayerSpawned);
}

void HUDHealthBar::OnDeinitialize()
{
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDHealthBar::OnPlayerSpawned);
}

void HUDHealthBar::OnPlayerSpawned(Engine::Object*, const std::any&)
{
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    // Without a director the owner is cleared, and the fill written next is 0.
    SetOwner(director ? director->GetPlayer() : nullptr);
    WriteFill();
}

void HUDHealthBar::SetOwner(Gameplay::Agent* owner) { m_Owner.Reset(owner); }

// With 30 of 120 health the share is 0.25: an ordinary bar fills to 0.25, the player's to 0.75. A
// maximum of 0 or less counts as a share of 0, which avoids the division and fills the player's
// bar completely.
float HUDHealthBar::FillAmount() const
{
    const Gameplay::Agent* owner = m_Owner.Get();
    if (!owner) return 0;
    const float max = owner->MaxHealth();
    const float share = max > 0 ? owner->Health() / max : 0;
    return m_IsPlayer ? 1 - share : share;
}

void HUDHealthBar::WriteFill()
{
    if (Engine::UI::Image* image = m_Image.Get()) image->SetFillAmount(FillAmount());
}

void HUDHealthBar::OnUpdate()
{
    // Once the owner is gone the bar keeps its last fill instead of dropping to 0.
    if (m_Owner.Get()) WriteFill();
}

// ---- the kinds ----

void HUDHealthRadarItem::OnInitialized()
{
    m_HealthBar.Reset(GetComponent<HUDHealthBar>());
    // The bar is a separate behaviour on the same object, so it gets the frontend from here.
    if (HUDHealthBar* bar = m_HealthBar.Get()) bar->Initialize(Frontend());
}

void HUDHealthRadarItem::OnActivated()
{
    if (HUDHealthBar* bar = m_HealthBar.Get())
    {
        bar->Show();
        const IRadarItem* owner = ItemOwner();
        Engine::SceneObject* object = owner ? owner->OwnerObject() : nullptr;
        // The radar item only leads to a scene object; the agent whose health is shown is looked
        // up on that object and may be null.
        bar->SetOwner(object ? object->GetComponent<Gameplay::Agent>() : nullptr);
    }
    m_DisplayTimer = DISPLAY_TIME;
}

void HUDHealthRadarItem::OnRefresh() { m_DisplayTimer = DISPLAY_TIME; }

// Zero stops the countdown, so OnFrame does not ask for another hide, and restart the end tweens,
// on every frame while they play.
void HUDHealthRadarItem::OnDeactivated() { m_DisplayTimer = 0; }

// Counts down from the last show or refresh. With frames of 0.2 s the timer goes 0.5, 0.3, 0.1,
// -0.1, and the third frame hides the marker.
void HUDHealthRadarItem::OnFrame(float dt)
{
    if (m_DisplayTimer == 0) return;
    m_DisplayTimer -= dt;
    if (m_DisplayTimer < 0) Deactivate(false);
}

void HUDNavigatedRadarItem::Reflect(Engine::FieldVisitor& v)
{
    HUDRadarItem::Reflect(v);
    NJ_FIELD(v, m_TextID);
}

void HUDNavigatedRadarItem::OnInitialized()
{
    m_Text.Reset(GetComponentInChildren<Engine::UI::Text>(true));
    // The text is looked up once here, so a text ID set later has no effect until the marker is
    // initialized again.
    m_ContactText = Localization::LocalizationManager::GetText(m_TextID);
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(m_ContactText);
}

void HUDNavigatedRadarItem::OnActivated()
{
    m_RangeTimer = 1;
    // A reused marker still carries the last distance of its previous showing.
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(m_ContactText);
}

void HUDNavigatedRadarItem::OnFrame(float dt)
{
    m_RangeTimer -= dt;
    if (m_RangeTimer > 0) return;
    Engine::UI::Text* text = m_Text.Get();
    const Gameplay::GameplayDirector* director = Frontend() ? Frontend()->GameplayDirector() : nullptr;
    const Gameplay::PlayerCamera* camera = director ? director->GetPlayerCamera() : nullptr;
    const IRadarItem* owner = ItemOwner();
    const Engine::Transform* target = owner ? owner->GetPosition(Type()) : nullptr;
    // Leaves the timer expired, so the next frame tries again instead of waiting another half
    // second.
    if (!text || !camera || !target || !director->GetPlayer()) return;
    // Measured from the camera, although a player must exist for the distance to be shown.
    const float distance = Engine::Vector3::Distance(camera->Position(), target->Position());
    text->SetString(Utils::Format("{0:0} m", distance));
    m_RangeTimer = 0.5f;
}

void HUDPickupRadarItem::Reflect(Engine::FieldVisitor& v)
{
    HUDRadarItem::Reflect(v);
    NJ_FIELD(v, m_LootItemImage);
    NJ_FIELD(v, m_LootItemColor);
    NJ_FIELD(v, m_InventoryItemImage);
    NJ_FIELD(v, m_InventoryItemColor);
}

void HUDPickupRadarItem::OnInitialized() { m_Image.Reset(GetComponentInChildren<Engine::UI::Image>(true)); }

void HUDPickupRadarItem::OnActivated()
{
    const IRadarItem* owner = ItemOwner();
    const auto* pickup = dynamic_cast<const Gameplay::Pickup*>(owner);
    Engine::UI::Image* image = m_Image.Get();
    // An owner of another type, or none, leaves the image as it was.
    if (!pickup || !image) return;
    const Game::Settings::ItemSettings* settings = pickup->Settings();
    // Null settings fail both casts and so get the loot look.
    const bool inventory = dynamic_cast<const Game::Settings::InventoryItemSettings*>(settings) ||
                           dynamic_cast<const Game::Settings::AmmoSettings*>(settings);
    image->SetSprite(inventory ? m_InventoryItemImage.Path() : m_LootItemImage.Path());
    image->SetColor(inventory ? m_InventoryItemColor : m_LootItemColor);
}

void HUDPromoRadarItem::OnInitialized() { m_Text.Reset(GetComponentInChildren<Engine::UI::Text>(true)); }

void HUDPromoRadarItem::OnActivated()
{
    const auto* promo = dynamic_cast<const Gameplay::PromoInteractiveObject*>(ItemOwner());
    // The text is written even when the owner is no promotional object, which clears whatever an
    // earlier owner left.
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(promo ? promo->PromoText() : std::string());
}

void HUDPromoRadarItem::OnDeactivated()
{
    if (Engine::UI::Text* text = m_Text.Get()) text->SetString(std::string());
}

void HUDSuspicionRadarItem::OnInitialized()
{
    m_ImageFill.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageFill", true));
}

// An owner that is not an enemy gives null here, and OnFrame then does nothing.
void HUDSuspicionRadarItem::OnActivated() { m_Enemy.Reset(dynamic_cast<Gameplay::Enemy*>(ItemOwner())); }

void HUDSuspicionRadarItem::OnDeactivated()
{
    const Gameplay::Enemy* enemy = m_Enemy.Get();
    // Cleared before the forced hide below, which calls this hook again: the nested call finds no
    // enemy and ends there. It also stops OnFrame from moving the gauge during the end tweens.
    m_Enemy.Reset();
    // A hide request that comes with the guard's death would play the end tweens: the gauge of a dead
    // guard goes at once, whichever of the two comes first.
    if (enemy && !enemy->IsAlive() && IsGoing()) Deactivate(true);
}

void HUDSuspicionRadarItem::OnFrame(float)
{
    Gameplay::Enemy* enemy = m_Enemy.Get();
    if (!enemy) return;
    if (!enemy->IsAlive())
    {
        // Forced, so the end tweens are skipped.
        Deactivate(true);
        return;
    }
    // Suspicion is used directly as the fill amount; without a blackboard the last fill stays.
    if (Engine::UI::Image* fill = m_ImageFill.Get())
        if (const Gameplay::Blackboard* blackboard = enemy->Blackboard()) fill->SetFillAmount(blackboard->Suspicion());
}

} // namespace Game::GUI
