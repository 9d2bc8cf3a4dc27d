/*
 * Keeps a row of HUD buttons in step with the loadout items of the one class that m_Type names.
 * Player messages drive it: a spawn rereads the loadout and binds the buttons again, while an
 * equipment change binds just the newly made buttons and refreshes the rest. Slot i of m_Controls
 * stands for entry i of m_Items. The buttons are clones of one hidden template, and they are kept
 * for reuse when the loadout shrinks.
 */
#include <algorithm>
#include <string>
#include <typeinfo>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/HUDActivableItemControl.h"
#include "game/GUI/HUD/HUDPanels.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Gameplay/Equipment/EquipmentItem.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDActivableItemsPanel, "Game.GUI.HUDActivableItemsPanel", GUIBehaviour);

void HUDActivableItemsPanel::Reflect(Engine::FieldVisitor& v)
{
    GUIBehaviour::Reflect(v);
    NJ_FIELD(v, m_Type);
    NJ_FIELD(v, m_ItemTemplate);
}

const std::type_info* HUDActivableItemsPanel::ItemType(const std::string& typeName)
{
    // The loadout item classes live outside the type registry: the row knows their two names.
    if (typeName == "Game.Gameplay.ConsumableEquipment") return &typeid(Gameplay::ConsumableEquipment);
    if (typeName == "Game.Gameplay.GadgetEquipment") return &typeid(Gameplay::GadgetEquipment);
    return nullptr;
}

// May run again on the same panel. The search for a template is limited to an empty m_Controls,
// because later the first button found below this object could be a clone already bound to an
// item.
void HUDActivableItemsPanel::OnInitialize()
{
    m_Controls.reserve(4);
    m_Items.reserve(4);
    // Without a template named, the row's first button object is the template.
    if (!m_ItemTemplate.Get())
        if (auto* first = GetSceneObject()->GetComponentInChildren<HUDActivableItemControl>(true); first && m_Controls.empty())
            m_ItemTemplate.Set(first);
    if (HUDActivableItemControl* original = m_ItemTemplate.Get()) original->GetSceneObject()->SetActive(false);
    // Dropping an earlier subscription first keeps a repeated initialisation from having each
    // message handled twice.
    Unsubscribe();
    Messages::Subscribe(MessageID::Player::Spawned, this, &HUDActivableItemsPanel::OnPlayerSpawned);
    Messages::Subscribe(MessageID::Player::EquipChanged, this, &HUDActivableItemsPanel::OnEquipChanged);
    m_Subscribed = true;
}

void HUDActivableItemsPanel::OnDeinitialize() { Unsubscribe(); }

void HUDActivableItemsPanel::OnDestroyed()
{
    Unsubscribe();
    GUIBehaviour::OnDestroyed();
}

// Reached from initialisation, deinitialisation and destruction in whatever order they come; the
// flag turns the surplus calls into no-ops.
void HUDActivableItemsPanel::Unsubscribe()
{
    if (!m_Subscribed) return;
    Messages::Unsubscribe(MessageID::Player::Spawned, this, &HUDActivableItemsPanel::OnPlayerSpawned);
    Messages::Unsubscribe(MessageID::Player::EquipChanged, this, &HUDActivableItemsPanel::OnEquipChanged);
    m_Subscribed = false;
}

// Dead references are left out, so a position in this list may differ from the slot number. Code
// that pairs buttons with m_Items must index m_Controls instead.
std::vector<HUDActivableItemControl*> HUDActivableItemsPanel::Controls() const
{
    std::vector<HUDActivableItemControl*> out;
    for (const Engine::Ref<HUDActivableItemControl>& r : m_Controls)
        if (HUDActivableItemControl* c = r.Get()) out.push_back(c);
    return out;
}

// Rereads the items and adds clones until there is one per item; it does not remove any. With 2
// buttons and 3 items it makes one clone, named "Item2". Binding an item to a button is left to
// the two message handlers, which call this first.
void HUDActivableItemsPanel::GenerateControls()
{
    const std::type_info* type = ItemType(m_Type);
    // Cleared before the early returns, so that without a valid type, player or loadout the
    // handlers' binding loops find no items and do nothing.
    m_Items.clear();
    if (!type)
    {
        if (!m_TypeReported)
            GameLog::Error("item row \"" + GetSceneObject()->Name() + "\": \"" + m_Type + "\" names no loadout item class");
        // The flag limits the error to one log entry per panel, though this method runs on every
        // spawn and equipment change.
        m_TypeReported = true;
        return;
    }
    const Gameplay::Player* player = Owner();
    const Gameplay::Equipment* loadout = player ? player->Equipment() : nullptr;
    if (!loadout) return;
    loadout->GetItems(*type, m_Items);
    HUDActivableItemControl* original = m_ItemTemplate.Get();
    while (original && m_Controls.size() < m_Items.size())
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*original->GetSceneObject(), GetSceneObject());
        HUDActivableItemControl* control = copy ? copy->GetComponent<HUDActivableItemControl>() : nullptr;
        // Without this exit the loop would not end, since m_Controls grows only when a control was
        // found.
        if (!control) break;
        // Numbered, so that a script can tap one by path.
        copy->SetName("Item" + std::to_string(m_Controls.size()));
        // Stays switched off until a handler has given it an item and shown it.
        copy->SetActive(false);
        m_Controls.emplace_back(control);
    }
}

// Prefers the player remembered from the spawn message and falls back to the director's, which
// covers an equipment change that arrives before any spawn message. Null when neither is there.
Gameplay::Player* HUDActivableItemsPanel::Owner() const
{
    if (Gameplay::Player* player = m_Player.Get()) return player;
    const GUI::Frontend* frontend = Frontend();
    const Gameplay::GameplayDirector* director = frontend ? frontend->GameplayDirector() : nullptr;
    return director ? director->GetPlayer() : nullptr;
}

void HUDActivableItemsPanel::OnPlayerSpawned(Engine::Object*, const std::any& param)
{
    // A message without a player leaves the remembered one in place.
    if (auto* player = Messages::ParamObject<Gameplay::Player>(param)) m_Player.Reset(player);
    GenerateControls();
    for (size_t i = 0; i < m_Items.size() && i < m_Controls.size(); ++i)
        if (HUDActivableItemControl* control = m_Controls[i].Get())
        {
            control->Initialize(m_Items[i], Frontend(), true);
            control->Show();
        }
}

void HUDActivableItemsPanel::OnEquipChanged(Engine::Object*, const std::any&)
{
    // Taken before new clones are made, so it marks the first unbound slot. With 2 buttons before
    // and 3 items now, only slot 2 is initialised; with fewer items than before, none is.
    const size_t before = m_Controls.size();
    GenerateControls();
    for (size_t i = before; i < m_Items.size() && i < m_Controls.size(); ++i)
        if (HUDActivableItemControl* control = m_Controls[i].Get())
        {
            control->Initialize(m_Items[i], Frontend(), false);
            control->Show();
        }
    for (HUDActivableItemControl* control : Controls())
        control->Refresh();
}

void HUDActivableItemsPanel::OnShow()
{
    m_IsShown = true;
    m_Except.Reset();
    for (HUDActivableItemControl* control : Controls())
    {
        // A button that has no item stays as it is, since there is nothing for it to show.
        if (!control->Item()) continue;
        control->Show();
        control->Refresh();
    }
}

// Items are compared by address. Null for the exception hides every button.
void HUDActivableItemsPanel::HideButtons(const Gameplay::IActivableItem* except)
{
    for (HUDActivableItemControl* control : Controls())
        if (!except || control->Item() != except) control->Hide(true);
}

void HUDActivableItemsPanel::OnHide()
{
    m_IsShown = false;
    HideButtons(nullptr);
}

// Hides the row but for one item's button and remembers that item until the next OnShow. A plain
// OnHide leaves the remembered item alone.
void HUDActivableItemsPanel::Hide(Gameplay::IActivableItem* except)
{
    m_Except.Reset(except);
    m_IsShown = false;
    HideButtons(except);
}

Gameplay::IActivableItem* HUDActivableItemsPanel::HiddenExcept() const { return m_Except.Get(); }

// Activates a button by its position, with one cooldown shared by all the slots. Calls during that
// cooldown are dropped, not queued.
void HUDActivableItemsPanel::ActivateSlot(int index)
{
    if (m_Controls.empty() || index < 0) return;
    const float now = static_cast<float>(Engine::Time::TimeSinceStartup());
    if (now < m_GlobalCooldownTime) return;
    // An index past the end picks the last button: with 3 buttons, 5 becomes 2. The subtraction
    // cannot wrap, because an empty row has already returned.
    const size_t at = std::min(static_cast<size_t>(index), m_Controls.size() - 1);
    if (HUDActivableItemControl* control = m_Controls[at].Get()) control->Activate();
    // Starts whether or not the button was alive or its item could be used, so a failed try also
    // holds back the next one.
    m_GlobalCooldownTime = now + GLOBAL_COOLDOWN;
}

} // namespace Game::GUI
