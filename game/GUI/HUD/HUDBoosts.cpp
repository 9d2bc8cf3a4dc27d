/*
 * Lists the running boosts, driven by the booster messages. The column finds or makes an entry for
 * each added boost, and the entry then counts down by itself. On removal the entry is matched by
 * the boost's address, hidden and put in the cache, from which the next boost takes it. Boost data
 * belongs to the attribute manager, so entries hold a raw pointer for matching and a weak handle
 * that tells whether it may still be read.
 */
#include "game/GUI/HUD/HUDBoosts.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/IAttributeModifier.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/NumericUtils.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(HUDBoostsControl, "Game.GUI.HUDBoostsControl", HUDControl);
NJ_REGISTER_TYPE(HUDBoostItemControl, "Game.GUI.HUDBoostItemControl", HUDControl);

using ExpirableData = RPG::AttributeManager::ExpirableData;

// ---- one entry ----

void HUDBoostItemControl::OnInitialize()
{
    HUDControl::OnInitialize();
    m_Image.Reset(GetComponentInChildren<Engine::UI::Image>(true));
    m_TextDuration.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextDuration", true));
    m_TextValue.Reset(BehaviourExtensions::GetComponentInChildren<Engine::UI::Text>(this, "TextValue", true));
    if (Engine::UI::Text* text = m_TextDuration.Get()) text->SetString("");
    if (Engine::UI::Text* text = m_TextValue.Get()) text->SetString("");
    GetSceneObject()->SetActive(false);
}

// Reading through m_Data is allowed only while the weak handle lives. Code that needs the boost's
// contents goes through here, while matching uses the bare address.
const ExpirableData* HUDBoostItemControl::Data() const { return m_Tracked.expired() ? nullptr : m_Data; }

std::string HUDBoostItemControl::AttributeID() const
{
    const ExpirableData* data = Data();
    return data && data->Data ? data->Data->AttributeID : std::string();
}

// Can be called again for an entry already on show; icon, time and handle are then simply
// replaced.
void HUDBoostItemControl::Show(const ExpirableData* data, RPG::AttributeManager* manager)
{
    m_Data = data;
    // Without a manager the handle stays empty, Data() gives null, and the first refresh a second
    // later hides the entry.
    m_Tracked = manager && data ? manager->Track(data) : std::weak_ptr<const ExpirableData>();
    std::string icon;
    if (data && data->Owner) icon = data->Owner->Icon().Path();
    if (icon.empty() && data && data->Data)
        if (const auto* attribute =
                Settings::SettingsManager::GetSettings<Settings::AttributeSettings>(data->Data->AttributeID))
            icon = attribute->Icon().Path();
    // The path is empty when neither the boost's owner nor the attribute settings supplied an
    // icon.
    if (Engine::UI::Image* image = m_Image.Get()) image->SetSprite(icon);
    if (Engine::UI::Text* text = m_TextDuration.Get())
        text->SetString(data ? Utils::NumericUtils::ToTimeText(data->Expiration) : std::string());
    HUDControl::Show();
    // The text has just been written, so the first rewrite is due a full second later.
    m_RefreshTime = 1;
}

void HUDBoostItemControl::OnUpdate()
{
    if (!IsInitialized()) return;
    m_RefreshTime -= Engine::Time::DeltaTime();
    if (m_RefreshTime > 0) return;
    // Set back to a whole second whatever the overshoot, so one long frame causes one refresh and
    // not several.
    m_RefreshTime = 1;
    Refresh();
}

void HUDBoostItemControl::Refresh()
{
    const ExpirableData* data = Data();
    if (!data)
    {
        // Its attribute manager went without a "booster.removed".
        if (m_Data) Hide();
        return;
    }
    if (Engine::UI::Text* text = m_TextDuration.Get()) text->SetString(Utils::NumericUtils::ToTimeText(data->Expiration));
}

// Forgets the boost as well as hiding the entry, so that Find, which is given non-null boosts, can
// no longer match it.
void HUDBoostItemControl::OnHide()
{
    HUDControl::OnHide();
    GetSceneObject()->SetActive(false);
    m_Data = nullptr;
    m_Tracked.reset();
}

// ---- the column ----

void HUDBoostsControl::Reflect(Engine::FieldVisitor& v)
{
    HUDControl::Reflect(v);
    NJ_FIELD(v, m_Sound);
}

void HUDBoostsControl::OnInitialize()
{
    HUDControl::OnInitialize();
    m_List.Reset(GetComponentInChildren<Engine::UI::VerticalLayoutGroup>(true));
    // Has to be found before CreateItem runs, which clones it.
    m_BoostTemplate.Reset(GetComponentInChildren<HUDBoostItemControl>(true));
    if (HUDBoostItemControl* item = m_BoostTemplate.Get()) item->GetSceneObject()->SetActive(false);
    // Emptied so that a repeated initialisation starts with no entries from the earlier one.
    m_Cache.clear();
    m_Items.clear();
    // One entry is made ahead, so the first boost needs no cloning while the game runs.
    if (HUDBoostItemControl* first = CreateItem()) m_Cache.emplace_back(first);
    // The flag keeps a repeated initialisation from subscribing a second time, which would handle
    // each message twice.
    if (!m_Subscribed)
    {
        Messages::Subscribe(MessageID::Booster::Added, this, &HUDBoostsControl::OnBoosterAdded);
        Messages::Subscribe(MessageID::Booster::Removed, this, &HUDBoostsControl::OnBoosterRemoved);
        m_Subscribed = true;
    }
}

void HUDBoostsControl::OnDeinitialize()
{
    HUDControl::OnDeinitialize();
    m_Cache.clear();
    m_Items.clear();
    Unsubscribe();
}

void HUDBoostsControl::OnDestroyed()
{
    Unsubscribe();
    HUDControl::OnDestroyed();
}

void HUDBoostsControl::Unsubscribe()
{
    if (!m_Subscribed) return;
    Messages::Unsubscribe(MessageID::Booster::Added, this, &HUDBoostsControl::OnBoosterAdded);
    Messages::Unsubscribe(MessageID::Booster::Removed, this, &HUDBoostsControl::OnBoosterRemoved);
    m_Subscribed = false;
}

std::vector<HUDBoostItemControl*> HUDBoostsControl::Items() const
{
    std::vector<HUDBoostItemControl*> out;
    for (const Engine::Ref<HUDBoostItemControl>& r : m_Items)
        if (HUDBoostItemControl* item = r.Get()) out.push_back(item);
    return out;
}

// Makes one hidden entry below the layout group, or beside the template when there is no group.
// Null when there is no template or the copy lacks the control; callers then go without an entry.
HUDBoostItemControl* HUDBoostsControl::CreateItem()
{
    HUDBoostItemControl* original = m_BoostTemplate.Get();
    if (!original) return nullptr;
    Engine::SceneObject* parent = m_List.Get() ? m_List->GetSceneObject() : original->GetSceneObject()->Parent();
    Engine::SceneObject* copy = Engine::Templates::Clone(*original->GetSceneObject(), parent);
    HUDBoostItemControl* item = copy ? copy->GetComponent<HUDBoostItemControl>() : nullptr;
    if (!item) return nullptr;
    item->Initialize(Frontend());
    copy->SetActive(false);
    ++m_Created;
    return item;
}

// Takes the entry cached last. References whose entry has died are thrown away on the way, and a
// new copy is made once the cache runs out.
HUDBoostItemControl* HUDBoostsControl::GetOrCreateItem()
{
    while (!m_Cache.empty())
    {
        HUDBoostItemControl* item = m_Cache.back().Get();
        m_Cache.pop_back();
        if (item) return item;
    }
    return CreateItem();
}

// Compares addresses without reading the boost, so it also works for one that its manager has
// already dropped.
HUDBoostItemControl* HUDBoostsControl::Find(const ExpirableData* data) const
{
    for (const Engine::Ref<HUDBoostItemControl>& r : m_Items)
        if (HUDBoostItemControl* item = r.Get(); item && item->ShownData() == data) return item;
    return nullptr;
}

// A boost announced again while on show keeps its entry: it is shown afresh in place, without a
// second row, and the sound plays again.
void HUDBoostsControl::OnBoosterAdded(Engine::Object* sender, const std::any& param)
{
    ExpirableData* entry = nullptr;
    // The pointer form of any_cast gives null for a payload of another type, so a foreign message
    // is ignored instead of throwing.
    if (auto* p = std::any_cast<ExpirableData*>(&param)) entry = *p;
    if (!entry) return;
    // Null when the sender is something other than an attribute manager; the entry is shown even
    // so, but without a live handle.
    auto* manager = dynamic_cast<RPG::AttributeManager*>(sender);
    HUDBoostItemControl* item = Find(entry);
    if (!item)
    {
        item = GetOrCreateItem();
        if (!item) return;
        m_Items.emplace_back(item);
    }
    item->Show(entry, manager);
    if (Engine::AudioClip* clip = m_Sound.Get(); clip && Frontend())
        if (Engine::AudioSource* audio = Frontend()->AudioSource()) audio->PlayOneShot(m_Sound.Shared());
}

void HUDBoostsControl::OnBoosterRemoved(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    ExpirableData* entry = nullptr;
    if (auto* p = std::any_cast<ExpirableData*>(&param)) entry = *p;
    if (!entry) return;
    for (size_t i = 0; i < m_Items.size(); ++i)
    {
        HUDBoostItemControl* item = m_Items[i].Get();
        if (!item || item->ShownData() != entry) continue;
        item->Hide();
        // The entries behind it move up, which keeps the order of arrival. The loop returns
        // straight after, so the shifted indices are not used.
        m_Items.erase(m_Items.begin() + static_cast<std::ptrdiff_t>(i));
        m_Cache.emplace_back(item);
        return;
    }
}

} // namespace Game::GUI
