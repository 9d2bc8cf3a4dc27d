/*
 * Binds one pickup to the panel, button and crosshair, then turns a press of the button into an
 * attempt to take it. Show stores the pickup and fills the item panel, the button's listener asks
 * the player to take it, and a refusal rebuilds the hint list and shows it. The stored pickup
 * links these steps: hiding clears it, and a press without it does nothing. The crosshair only
 * gets a target alpha from showing and hiding, and the frame update moves it there. Initialization
 * has to run first, because it finds the child components that the rest uses, and most of these
 * may be absent.
 */
#include "game/GUI/HUD/HUDPickupControl.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Tween.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Extensions/ImageExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/Controls/EventButton.h"
#include "game/GUI/HUD/HUDHintControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDItemInfo, "Game.GUI.HUDItemInfo", GUIBehaviour);
NJ_REGISTER_TYPE(HUDPickupControl, "Game.GUI.HUDPickupControl", HUDControl);

namespace
{
// Stopping first makes a tween that is still running start over. A null tween is accepted because
// the animations are optional components.
void Restart(Engine::UI::Tween* tween)
{
    if (!tween) return;
    tween->Stop();
    tween->Begin();
}
} // namespace

// ---- item info ----

void HUDItemInfo::Reflect(Engine::FieldVisitor& v)
{
    GUIBehaviour::Reflect(v);
    NJ_FIELD(v, m_ShowSound);
    NJ_FIELD(v, m_HideSound);
}

void HUDItemInfo::OnInitialize()
{
    using BehaviourExtensions::GetComponentInChildren;
    m_TextName.Reset(GetComponentInChildren<Engine::UI::Text>(this, "TextName", true));
    m_TextDescription.Reset(GetComponentInChildren<Engine::UI::Text>(this, "TextDescription", true));
    m_Image.Reset(GetComponentInChildren<Engine::UI::Image>(this, "Image", true));
    m_CanvasGroup.Reset(GetComponent<Engine::UI::CanvasGroup>());
    Engine::SceneObject* self = GetSceneObject();
    m_Description.Reset(self->FindDescendant("Description"));
    m_Name.Reset(self->FindDescendant("Name"));
    // Both references are cleared before the search, so a repeated initialization cannot keep a
    // sequence that is no longer among the children.
    m_TwenInfoShow.Reset(nullptr);
    m_TweenInfoHide.Reset(nullptr);
    for (Engine::UI::TweenSequence* sequence : self->GetComponentsInChildren<Engine::UI::TweenSequence>(true))
    {
        // The name decides only the show sequence; a sequence on an object with another name is
        // taken for the hide one. If several match the same role, the last one found wins.
        if (sequence->GetSceneObject()->Name() == "InfoShow")
            m_TwenInfoShow.Reset(sequence);
        else
            m_TweenInfoHide.Reset(sequence);
    }
    // Empty values switch the text holders off, so the panel starts blank until the first Show.
    SetText(m_TextName.Get(), m_Name.Get(), {});
    SetText(m_TextDescription.Get(), m_Description.Get(), {});
    if (Engine::UI::Image* image = m_Image.Get())
    {
        image->SetSprite({});
        image->GetSceneObject()->SetActive(false);
    }
}

// The holder is the object that is switched on and off, with the text's own object standing in
// when there is none. An empty value hides the holder and leaves the old string in place, so a
// later non-empty value has to set both, as it does here.
void HUDItemInfo::SetText(Engine::UI::Text* text, Engine::SceneObject* holder, const std::string& value)
{
    if (!holder && text) holder = text->GetSceneObject();
    if (holder) holder->SetActive(!value.empty());
    if (text && !value.empty()) text->SetString(value);
}

void HUDItemInfo::Show(const std::string& name, const std::string& description, const std::string& icon)
{
    // An icon alone is enough to go on. With nothing at all to show, the panel is switched off and
    // the method returns before touching the animation or m_IsShown.
    if (name.empty() && description.empty())
    {
        SetActive(!icon.empty());
        if (icon.empty()) return;
    }
    else
        SetActive(true);
    // The show animation brings up the panel it moves: its own object (the sequence's) when it has one.
    Engine::SceneObject* panel = m_TwenInfoShow.Get() ? m_TwenInfoShow->GetSceneObject() : GetSceneObject();
    // The canvas group on the animated panel goes first, and the one found at initialization is
    // only the fallback, so that the alpha is reset on the object the sequence moves.
    Engine::UI::CanvasGroup* group = panel->GetComponent<Engine::UI::CanvasGroup>();
    if (!group) group = m_CanvasGroup.Get();
    if (group) group->SetAlpha(0);
    Engine::Transform& transform = panel->GetTransform();
    Engine::Vector3 scale = transform.LocalScale();
    // The starting pose is fully transparent and squeezed to zero width; the y and z scales keep
    // their values. It must be set before the sequence begins below.
    scale.x = 0;
    transform.SetLocalScale(scale);
    SetText(m_TextName.Get(), m_Name.Get(), name);
    SetText(m_TextDescription.Get(), m_Description.Get(), description);
    if (Engine::UI::Image* image = m_Image.Get())
    {
        image->SetSprite(icon);
        image->GetSceneObject()->SetActive(!icon.empty());
    }
    if (Engine::UI::TweenSequence* show = m_TwenInfoShow.Get())
    {
        show->Stop();
        show->Begin();
    }
    m_IsShown = true;
}

// The flag makes a second hide do nothing. It is cleared before the activity check, so a panel
// under an inactive parent still counts as hidden, only without an animation.
void HUDItemInfo::OnHide()
{
    if (!m_IsShown) return;
    m_IsShown = false;
    if (!GetSceneObject()->ActiveInHierarchy()) return;
    // The show sequence is stopped first so that it does not run on beside the hide sequence.
    if (Engine::UI::TweenSequence* show = m_TwenInfoShow.Get()) show->Stop();
    if (Engine::UI::TweenSequence* hide = m_TweenInfoHide.Get()) hide->Begin();
}

// ---- pickup control ----

void HUDPickupControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_InventoryItemSound);
    NJ_FIELD(v, m_ItemSound);
}

void HUDPickupControl::OnInitialize()
{
    HUDControl::OnInitialize();
    Engine::SceneObject* self = GetSceneObject();
    m_ImageCrosshair.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Image>(this, "ImageCrosshair", true));
    m_ItemInfo.Reset(self->GetComponentInChildren<HUDItemInfo>(true));
    m_HintControl.Reset(self->GetComponentInChildren<HUDHintControl>(true));
    // The listener has to come off the old button before m_Button is replaced below, since its id
    // belongs to that button. An id of -1 means that no listener is registered.
    if (EventButton* old = m_Button.Get(); old && m_DownListener >= 0)
        old->Down().RemoveListener(m_DownListener);
    m_DownListener = -1;
    m_Button.Reset(self->GetComponentInChildren<EventButton>(true));
    m_HintItems.reserve(4);
    m_CrosshairAnimation.Reset(
        m_ImageCrosshair.Get() ? m_ImageCrosshair->GetComponent<Engine::UI::TransformTween>() : nullptr);
    m_ButtonAnimation.Reset(m_Button.Get() ? m_Button->GetComponent<Engine::UI::TransformTween>() : nullptr);
    if (Engine::UI::TransformTween* tween = m_CrosshairAnimation.Get()) tween->SetDuration(0.35f);
    if (Engine::UI::TransformTween* tween = m_ButtonAnimation.Get()) tween->SetDuration(0.7f);
    // Kept for the icon beside a loot price; Show copes with a null here by passing an empty icon.
    m_MoneyResources = Settings::SettingsManager::GetSettings<Settings::ResourceSettings>(
        Settings::ResourceSettings::MoneyID);
    if (EventButton* button = m_Button.Get())
        m_DownListener = button->Down().AddListener(this, &HUDPickupControl::ProcessButtonAction);
}

void HUDPickupControl::OnDeinitialize()
{
    if (EventButton* button = m_Button.Get(); button && m_DownListener >= 0)
        button->Down().RemoveListener(m_DownListener);
    m_DownListener = -1;
}

// The pickup is stored even if the method then returns for lack of settings, so a null argument
// also clears the previous one. In that case nothing on screen changes.
void HUDPickupControl::Show(Gameplay::Pickup* pickup)
{
    m_Pickup.Reset(pickup);
    const Settings::ItemSettings* settings = pickup ? pickup->Settings() : nullptr;
    if (!settings) return;
    if (EventButton* button = m_Button.Get()) button->Show();
    Restart(m_ButtonAnimation.Get());
    const Gameplay::GameplayDirector* director = DirectorOf(*this);
    // Finds the mission's loot entry for this item by its id; the first match wins. Without a
    // director or a match the entry stays null and the panel gets the generic text.
    const Settings::LootItem* entry = nullptr;
    if (director)
        for (const Settings::LootItem* item : director->LootItems())
            if (item && item->ItemID == settings->ID())
            {
                entry = item;
                break;
            }
    if (HUDItemInfo* info = m_ItemInfo.Get())
    {
        // The price goes into the name slot. The empty description switches that holder off, see
        // HUDItemInfo::SetText.
        if (entry)
            info->Show(Utils::NumericUtils::ToPriceText(entry->RealPrice, "."), {},
                       m_MoneyResources ? m_MoneyResources->Icon().Path() : std::string());
        else
            info->Show(Localization::LocalizationManager::GetText(NO_VALUE_TEXT), {}, {});
    }
    // Removes a hint left from a refused attempt on an earlier pickup.
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Hide();
    HUDControl::Show();
    // Sets only the goal; OnUpdate brings the alpha up over the next frames.
    m_TargetAlpha = 1;
    if (Engine::UI::Image* crosshair = m_ImageCrosshair.Get()) crosshair->GetSceneObject()->SetActive(true);
    Restart(m_CrosshairAnimation.Get());
}

void HUDPickupControl::ProcessButtonAction(EventButton*)
{
    Gameplay::Pickup* pickup = m_Pickup.Get();
    Gameplay::Player* player = PlayerOf(*this);
    if (!pickup || !player) return;
    // Read before TakeItem, so that the choice of sound below does not need the pickup after it
    // has been taken.
    const Settings::ItemSettings* settings = pickup->Settings();
    // A refusal leaves the control up with the reasons shown, and the player can press again. A
    // successful take does not hide the control here either.
    if (!player->TakeItem(pickup, false))
    {
        ShowHint();
        return;
    }
    // The settings' class selects the clip. Null settings give a null cast and therefore
    // m_ItemSound.
    const bool inventoryItem = dynamic_cast<const Settings::InventoryItemSettings*>(settings) != nullptr;
    const Engine::AssetRef<Engine::AudioClip>& clip = inventoryItem ? m_InventoryItemSound : m_ItemSound;
    if (clip)
        if (GUI::Frontend* frontend = Frontend()) frontend->PlayOneShot(clip.Shared());
}

// Collects the reasons for a refusal in display order: required items the player lacks, objects
// that block the item, then the pickup itself. The list is rebuilt from scratch on each call and
// is empty without a pickup.
void HUDPickupControl::GetHintItems()
{
    m_HintItems.clear();
    Gameplay::Pickup* pickup = m_Pickup.Get();
    if (!pickup) return;
    const Gameplay::Player* player = PlayerOf(*this);
    const Gameplay::ComponentInventory* inventory = player ? player->Inventory() : nullptr;
    for (const std::string& id : pickup->RequiredItems())
    {
        // Without an inventory no requirement counts as met, so each non-empty id that has
        // settings is listed. For required items A and B with A in the inventory, only B is added.
        if (id.empty() || (inventory && inventory->HasGameplayInventoryItem(id))) continue;
        if (const auto* item = Settings::SettingsManager::GetSettings<Settings::ItemSettings>(id))
            m_HintItems.push_back(item);
    }
    if (const Gameplay::GameplayDirector* director = DirectorOf(*this))
        for (const Gameplay::InteractiveObject* object : director->InteractiveObjects())
            if (object && object->IsBlockingItem(pickup->Settings())) m_HintItems.push_back(object);
    if (!pickup->CanTake()) m_HintItems.push_back(pickup);
}

void HUDPickupControl::ShowHint()
{
    GetHintItems();
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Show(m_HintItems);
}

void HUDPickupControl::OnHide()
{
    if (EventButton* button = m_Button.Get()) button->Hide();
    if (HUDItemInfo* info = m_ItemInfo.Get()) info->Hide();
    if (HUDHintControl* hint = m_HintControl.Get()) hint->Hide();
    // Once this is cleared, a late button press ends at the null check in ProcessButtonAction.
    m_Pickup.Reset(nullptr);
    m_TargetAlpha = 0;
}

void HUDPickupControl::OnUpdate()
{
    if (!IsInitialized()) return;
    // At 7 alpha per second a full fade takes about 0.14 s, in either direction despite the
    // constant's name.
    ImageExtensions::UpdateAlpha(m_ImageCrosshair.Get(), m_TargetAlpha, Engine::Time::DeltaTime(),
                                 FADE_OUT_SPEED);
}

} // namespace Game::GUI
