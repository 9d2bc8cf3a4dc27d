/*
 * Runs the HUD panel of the player: gear pictures, loot total, alarm frame, and short pops for
 * money and items just collected. Messages arrive at the handlers at the end, which pass an amount
 * or an icon to ShowMoney or ShowItemImage. These start a routine while the panel is active in the
 * hierarchy and otherwise put the value in a queue, which OnFrame drains by one entry at a time.
 * Money and item pops have separate routines and queues, so they can overlap. OnInitialize finds
 * the children and subscribes; OnDeinitialize undoes the subscriptions and the button listener.
 */
#include "game/GUI/HUD/HUDPlayerControl.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Views/InventoryView.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDPlayerControl, "Game.GUI.HUDPlayerControl", HUDControl);

namespace
{
const Gameplay::GameplayDirector* DirectorOf(const Frontend* frontend)
{
    return frontend ? frontend->GameplayDirector() : nullptr;
}

void ShowObject(Engine::SceneObject* object, bool shown)
{
    if (object) object->SetActive(shown);
}

void ShowObject(const Engine::Component* component, bool shown)
{
    ShowObject(component ? component->GetSceneObject() : nullptr, shown);
}

// An empty result means no slot, no item in the first slot or no settings for it, and SetEquip
// then uses the default picture. The empty string is static because the function returns a
// reference, which has to outlive the call.
const std::string& FirstGearIcon(User::Equipment::SlotGroup& group)
{
    static const std::string none;
    if (group.Slots.empty() || group.Slots.front().ItemID.empty()) return none;
    const auto* gear = Game::Settings::SettingsManager::GetSettings<Game::Settings::GearSettings>(group.Slots.front().ItemID);
    return gear ? gear->Icon().Path() : none;
}
} // namespace

void HUDPlayerControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_ImageHead);
    NJ_FIELD(v, m_ImagBody);
    NJ_FIELD(v, m_FinishedColor);
}

void HUDPlayerControl::OnInitialize()
{
    HUDControl::OnInitialize();
    // The sprites must be read before SetEquip below replaces them; they are its fallback for an
    // empty gear slot.
    if (const Engine::UI::Image* head = m_ImageHead.Get()) m_DefaultHead = head->Sprite();
    if (const Engine::UI::Image* body = m_ImagBody.Get()) m_DefaultBody = body->Sprite();
    m_TextCurrent.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextCurrent", true));
    m_TextMoneyAdded.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextMoneyAdded", true));
    m_ImagePlayer.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImagePlayer", true));
    Engine::SceneObject* self = GetSceneObject();
    m_AlarmRect.Reset(self ? self->FindDescendant("FrameAlarm") : nullptr);
    m_ImageInventoryItem.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageInventoryItem", true));
    // Taken off the previous button before m_ButtonInventory is looked up again, because the id is
    // only meaningful for that button. The value -1 stands for no listener.
    if (Engine::UI::Button* previous = m_ButtonInventory.Get(); previous && m_ClickListener >= 0)
        previous->OnClick().RemoveListener(m_ClickListener);
    m_ClickListener = -1;
    m_ButtonInventory.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "FramePlayer", true));
    ShowObject(m_ImageInventoryItem.Get(), false);
    ShowObject(m_TextMoneyAdded.Get(), false);
    ShowObject(m_AlarmRect.Get(), false);
    ShowObject(m_ImagePlayer.Get(), true);
    const Gameplay::GameplayDirector* director = DirectorOf(Frontend());
    // A tutorial keeps the pictures already on the images. A missing director does not count as a
    // tutorial, so the user's gear is applied then.
    if (!director || !director->IsTutorial()) SetEquip();
    // The first pursuit check comes one second after initialization, and later ones follow every
    // half second from OnFrame.
    m_AlarmTimer = 1;
    if (Engine::UI::Button* button = m_ButtonInventory.Get())
        m_ClickListener = button->OnClick().AddListener(this, &HUDPlayerControl::OnButtonClick);
    // Unsubscribing first keeps a repeated initialization from registering the handlers twice.
    Subscribe(false);
    Subscribe(true);
}

void HUDPlayerControl::OnDeinitialize()
{
    Subscribe(false);
    if (Engine::UI::Button* button = m_ButtonInventory.Get(); button && m_ClickListener >= 0)
        button->OnClick().RemoveListener(m_ClickListener);
    m_ClickListener = -1;
}

void HUDPlayerControl::Subscribe(bool on)
{
    using Handler = Messages::Method<HUDPlayerControl>;
    // One table serves both directions, so a message added here is also unsubscribed.
    const std::pair<std::string_view, Handler> table[] = {
        {MessageID::Loot::Collected, &HUDPlayerControl::OnLootCollected},
        {MessageID::Chest::Collected, &HUDPlayerControl::OnChestCollected},
        {MessageID::Player::Spawned, &HUDPlayerControl::OnPlayerSpawned},
        {MessageID::Player::Respawned, &HUDPlayerControl::OnPlayerRespawned},
        {MessageID::Player::InventoryItemTaken, &HUDPlayerControl::OnInventoryItemTaken},
        {MessageID::Player::GadgetCollected, &HUDPlayerControl::OnGadgetCollected},
        {MessageID::Player::AmmoCollected, &HUDPlayerControl::OnAmmoCollected},
    };
    for (const auto& [id, handler] : table)
        if (on)
            Messages::Subscribe(id, this, handler);
        else
            Messages::Unsubscribe(id, this, handler);
}

// ---- what the panel shows ----

void HUDPlayerControl::SetEquip()
{
    const GUI::Frontend* frontend = Frontend();
    User::User* user = frontend ? frontend->User() : nullptr;
    // Without a user the pictures stay as they are.
    if (!user) return;
    const std::string& head = FirstGearIcon(user->Equipment().Head());
    const std::string& body = FirstGearIcon(user->Equipment().Chest());
    if (Engine::UI::Image* image = m_ImageHead.Get()) image->SetSprite(head.empty() ? m_DefaultHead : head);
    if (Engine::UI::Image* image = m_ImagBody.Get()) image->SetSprite(body.empty() ? m_DefaultBody : body);
}

void HUDPlayerControl::SetCurrentLootText()
{
    const Gameplay::GameplayDirector* director = DirectorOf(Frontend());
    const Gameplay::Player* player = director ? director->GetPlayer() : nullptr;
    const Gameplay::ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    // A missing director, player or inventory shows as a total of zero.
    const int loot = inventory ? inventory->LootValue() : 0;
    if (Engine::UI::Text* text = m_TextCurrent.Get()) text->SetString(Utils::NumericUtils::ToPriceText(loot, "."));
}

// Pops the amount just gained and refreshes the total. The total is read from the inventory rather
// than added up here, so the amount affects only the pop.
void HUDPlayerControl::ShowMoney(int amount)
{
    if (amount == 0) return;
    // A new amount replaces a pop that is still running; the two are not summed. Gaining 100 and
    // then 50 in quick succession shows the 50 pop from its start.
    StopRoutine(m_ShowMoneyRoutine);
    // An inactive panel gets no routine; the amount waits for OnFrame instead.
    if (GetSceneObject()->ActiveInHierarchy())
        m_ShowMoneyRoutine = StartRoutine(ShowMoneyRoutine(amount));
    else
        m_MoneyQueue.push_back(amount);
    SetCurrentLootText();
    const Gameplay::GameplayDirector* director = DirectorOf(Frontend());
    // Once the mission can be finished, the texts under the panel, inactive ones included, take
    // the finished color. The flag makes this happen once, and nothing here resets it.
    if (director && director->CanFinishGame() && !m_IsFinished)
    {
        m_IsFinished = true;
        for (Engine::UI::Text* text : GetSceneObject()->GetComponentsInChildren<Engine::UI::Text>(true))
            text->SetColor(m_FinishedColor);
    }
}

void HUDPlayerControl::ShowItemImage(std::string icon)
{
    if (icon.empty())
    {
        ShowObject(m_ImageInventoryItem.Get(), false);
        return;
    }
    // The latest picture takes over the single image, so the previous routine has to stop before
    // it can fade or hide the new one.
    StopRoutine(m_ShowItemRoutine);
    if (!GetSceneObject()->ActiveInHierarchy())
        m_ImagesQueue.push_back(std::move(icon));
    else
        m_ShowItemRoutine = StartRoutine(Show_InventoryItemImage(std::move(icon)));
}

// The alarm frame and the player picture exclude each other; exactly one of the two is requested
// at a time.
void HUDPlayerControl::SetAlarm(bool isAlert)
{
    ShowObject(m_AlarmRect.Get(), isAlert);
    ShowObject(m_ImagePlayer.Get(), !isAlert);
}

void HUDPlayerControl::OnButtonClick()
{
    if (GUI::Frontend* frontend = Frontend()) frontend->Show<InventoryView>();
    HideHint();
}

// ---- each frame ----

void HUDPlayerControl::OnFrame(float dt)
{
    HUDControl::OnFrame(dt);
    if (!IsInitialized()) return;
    // At most one entry leaves each queue per second. The fade of a pop alone lasts a second, so
    // with several entries waiting, the next one replaces its predecessor before that has fully
    // faded.
    m_CheckQueueTimer -= dt;
    if (m_CheckQueueTimer <= 0)
    {
        m_CheckQueueTimer = 1;
        if (!m_ImagesQueue.empty())
        {
            // The entry is moved out and popped before the call, because ShowItemImage may push it
            // onto the back of this same queue if the panel is inactive.
            std::string icon = std::move(m_ImagesQueue.front());
            m_ImagesQueue.pop_front();
            ShowItemImage(std::move(icon));
        }
        if (!m_MoneyQueue.empty())
        {
            const int amount = m_MoneyQueue.front();
            m_MoneyQueue.pop_front();
            ShowMoney(amount);
        }
    }
    // The early return below makes this the last part of the method; per-frame work placed after
    // it would run only twice a second.
    m_AlarmTimer -= dt;
    if (m_AlarmTimer > 0) return;
    // The overrun is dropped, not carried over: a timer at 0.01 with a frame of 0.03 falls to
    // -0.02 and restarts at 0.5.
    m_AlarmTimer = 0.5f;
    const Gameplay::GameplayDirector* director = DirectorOf(Frontend());
    SetAlarm(director && director->IsPursuit());
}

// A stopped routine never reaches its own last step, which switches the graphic off, so that is
// done here. Entries still in the queues are kept and pop later.
void HUDPlayerControl::StopPops()
{
    StopRoutine(m_ShowItemRoutine);
    StopRoutine(m_ShowMoneyRoutine);
    ShowObject(m_ImageInventoryItem.Get(), false);
    ShowObject(m_TextMoneyAdded.Get(), false);
}

void HUDPlayerControl::OnDisable()
{
    // The pops stop with the panel: a cut-off pop hides its graphic rather than freezing on screen.
    if (IsShowingItem()) ShowObject(m_ImageInventoryItem.Get(), false);
    if (IsShowingMoney()) ShowObject(m_TextMoneyAdded.Get(), false);
    HUDControl::OnDisable();
}

// ---- the pops ----

Engine::Routine HUDPlayerControl::ShowRoutine(Engine::Ref<Engine::UI::Graphic> graphic, float fromScale,
                                              float toScale, float scaleSpeed, float fadeOutDelay)
{
    // Shows the graphic at fromScale, shrinks it to toScale, holds it, fades it out and switches
    // it off. The graphic may be destroyed while the routine is suspended, so the raw pointer is
    // fetched anew from the reference after each co_await, and the routine ends if it is gone.
    Engine::UI::Graphic* g = graphic.Get();
    if (!g) co_return;
    g->GetSceneObject()->SetActive(true);
    float scale = fromScale;
    g->GetTransform().SetLocalScale({scale, scale, 1});
    // Restores the opacity that an earlier pop may have faded away.
    g->SetAlpha(1);
    while (scale > toScale)
    {
        co_await Engine::NextFrame{};
        if (!(g = graphic.Get())) co_return;
        // The clamp lands exactly on toScale and so ends the loop. From 2 to 1 at speed 5 with
        // frames of 0.15 s, the scale goes 2, 1.25, then 1 instead of 0.5. If fromScale is not
        // above toScale, the loop is skipped.
        scale = std::max(toScale, scale - scaleSpeed * Engine::Time::DeltaTime());
        g->GetTransform().SetLocalScale({scale, scale, 1});
    }
    co_await Engine::WaitSeconds{fadeOutDelay};
    if (!(g = graphic.Get())) co_return;
    float alpha = g->GetColor().a;
    while (alpha > 0)
    {
        co_await Engine::NextFrame{};
        if (!(g = graphic.Get())) co_return;
        // Alpha falls by 1 per second, so the fade from full opacity takes one second. The clamp
        // gives the exact zero that ends the loop: 0.02 left and a frame of 0.03 yields 0, not
        // -0.01.
        alpha = std::max(0.0f, alpha - Engine::Time::DeltaTime());
        g->SetAlpha(alpha);
    }
    g->GetSceneObject()->SetActive(false);
}

// The icon is taken by value so that the coroutine keeps its own copy; a reference could outlive
// the caller's string.
Engine::Routine HUDPlayerControl::Show_InventoryItemImage(std::string icon)
{
    Engine::UI::Image* image = m_ImageInventoryItem.Get();
    if (!image) co_return;
    image->SetSprite(icon);
    // Awaiting the pop keeps this routine alive until the image is switched off, so
    // m_ShowItemRoutine stands for the whole pop.
    co_await ShowRoutine(Engine::Ref<Engine::UI::Graphic>(image), POP_FROM_SCALE, 1, POP_SCALE_SPEED, ICON_HOLD);
}

Engine::Routine HUDPlayerControl::ShowMoneyRoutine(int amount)
{
    Engine::UI::Text* text = m_TextMoneyAdded.Get();
    if (!text) co_return;
    // The text is set before the pop activates the object, so the previous amount does not flash
    // up.
    text->SetString("+" + Utils::NumericUtils::ToPriceText(amount, "."));
    co_await ShowRoutine(Engine::Ref<Engine::UI::Graphic>(text), POP_FROM_SCALE, 1, POP_SCALE_SPEED, MONEY_HOLD);
}

// ---- messages ----

void HUDPlayerControl::OnLootCollected(Engine::Object*, const std::any& param)
{
    if (const auto* loot = Messages::ParamObject<Game::Settings::LootItem>(param)) ShowMoney(loot->RealPrice);
}

void HUDPlayerControl::OnChestCollected(Engine::Object*, const std::any& param)
{
    // The fallback of 0 ends at the zero check in ShowMoney, so nothing pops.
    ShowMoney(Messages::ParamValue<int>(param, 0));
}

// Initialization does not write the loot total, so the spawn does; after that ShowMoney keeps it
// current.
void HUDPlayerControl::OnPlayerSpawned(Engine::Object*, const std::any&) { SetCurrentLootText(); }

// Cuts off pops that were still on screen, so they do not carry on into the new life.
void HUDPlayerControl::OnPlayerRespawned(Engine::Object*, const std::any&) { StopPops(); }

void HUDPlayerControl::OnInventoryItemTaken(Engine::Object*, const std::any& param)
{
    if (const auto* item = Messages::ParamObject<Game::Settings::InventoryItemSettings>(param))
        ShowItemImage(item->Icon().Path());
}

void HUDPlayerControl::OnGadgetCollected(Engine::Object*, const std::any& param)
{
    // This message carries the pickup and not its settings, so the icon is reached through it. A
    // pickup without settings shows nothing.
    if (const auto* pickup = Messages::ParamObject<Gameplay::PickupGadget>(param))
        if (const Game::Settings::ItemSettings* settings = pickup->Settings()) ShowItemImage(settings->Icon().Path());
}

void HUDPlayerControl::OnAmmoCollected(Engine::Object*, const std::any& param)
{
    if (const auto* ammo = Messages::ParamObject<Game::Settings::AmmoSettings>(param)) ShowItemImage(ammo->Icon().Path());
}

} // namespace Game::GUI
