/*
 * A place resolves its settings by identifier, then calls the virtual OnInitialize, which either
 * builds the mission list or, in the special places, just switches the highlight on. UpdateMission
 * derives a mission's flags from the profile and is shared by the first build and by Refresh. It
 * can also activate the place, so the highlight follows from the mission states. The special
 * places leave the mission list empty, which makes Refresh a no-op for them.
 */
#include "game/Map/MapItem.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Misc/GameLog.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Settings/UserSettings.h"
#include "game/User/InventoryUserData.h"
#include "game/User/MissionsUserData.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MapItem, "Game.Gameplay.MapItem", BaseBehaviour);
NJ_REGISTER_TYPE(BlackMarketMapItem, "Game.Gameplay.BlackMarketMapItem", MapItem);
NJ_REGISTER_TYPE(MoreGamesMapItem, "Game.Gameplay.MoreGamesMapItem", MapItem);
NJ_REGISTER_TYPE(SocialMapItem, "Game.Gameplay.SocialMapItem", MapItem);

MapItem::~MapItem() = default;

void MapItem::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ID);
    NJ_FIELD(v, m_InfoPosition);
    NJ_FIELD(v, m_Highlight);
}

void MapItem::Initialize(User::User* user, bool isDefault)
{
    // Both early exits leave m_IsInitialized false, so a later Refresh skips the place.
    if (m_ID.empty())
    {
        SetActive(false);
        return;
    }
    m_Settings = Settings::SettingsManager::GetSettings<Settings::MapItemSettings>(m_ID);
    if (!m_Settings)
    {
        // A place whose settings are missing cannot say what it offers: it is left out like an unused one.
        GameLog::Error("MapItem '" + GetSceneObject()->Name() + "': no map item settings '" + m_ID + "'");
        SetActive(false);
        return;
    }
    m_UserInfo = user;
    // This must come before OnInitialize: for a place that is not the default it writes false,
    // which would undo an activation made while the missions are built.
    SetIsActive(isDefault);
    m_IsInitialized = true;
    OnInitialize();
}

void MapItem::SetIsActive(bool active)
{
    m_IsActive = active;
    if (Engine::SceneObject* highlight = m_Highlight.Get()) highlight->SetActive(active);
}

Engine::Transform* MapItem::InfoPosition() const
{
    Engine::SceneObject* info = m_InfoPosition.Get();
    return info ? &info->GetTransform() : &GetSceneObject()->GetTransform();
}

void MapItem::OnInitialize() { Initialize_Internal(); }

void MapItem::Initialize_Internal()
{
    m_Missions.clear();
    m_Missions.reserve(2);
    if (!m_Settings) return;
    const std::vector<Settings::MapItemSettings::MissionData>& records = m_Settings->Missions();
    for (size_t i = 0; i < records.size(); ++i)
    {
        MissionInfo info;
        info.MissionData = records[i];
        info.Settings = Settings::SettingsManager::GetSettings<Settings::MissionSettings>(records[i].MissionID);
        // A record without mission settings is logged but still takes its slot, so Index keeps
        // matching the record's position. Refresh passes over such an entry.
        if (!info.Settings)
            GameLog::Error("MapItem '" + m_ID + "': no mission settings '" + records[i].MissionID + "'");
        info.Index = static_cast<int>(i);
        info.UnlockPrice = records[i].UnlockPrice;
        UpdateMission(info);
        m_Missions.push_back(std::move(info));
    }
}

void MapItem::Refresh()
{
    if (!m_IsInitialized) return;
    // Entries are updated in place and the list is never resized here, so references a menu took
    // from Missions() stay valid through a refresh.
    for (MissionInfo& info : m_Missions)
        if (info.Settings) UpdateMission(info);
}

void MapItem::UpdateMission(MissionInfo& info)
{
    if (!m_UserInfo || !m_Settings) return;
    const User::InventoryUserData& inventory = m_UserInfo->Inventory();
    const User::MissionsUserData& missions = m_UserInfo->Missions();
    const Game::Utils::Price& price = info.MissionData.UnlockPrice;
    // The empty price is tested first, so a free mission needs no inventory lookup. For a price of
    // 500, the profile must pass HasItem for that resource with 500.
    info.CanUnlock = Game::Utils::PriceExtensions::IsEmpty(price) || inventory.HasItem(price.ResourceID, price.Amount);
    info.IsLocked = !m_Settings->IsUnlocked(info.MissionData.MissionID, *m_UserInfo);
    info.IsNew = missions.IsNewMission(info.MissionData.MissionID);
    info.IsFinished = missions.IsMissionFinished(info.MissionData.MissionID);
    // One unlocked mission is enough to activate the place. A mission found locked later does not
    // switch it off.
    if (!m_IsActive && !info.IsLocked) SetIsActive(true);
}

bool MapItem::GetHasNewMissions() const
{
    for (const MissionInfo& info : m_Missions)
        if (info.IsNew && !info.IsLocked) return true;
    return false;
}

void BlackMarketMapItem::Reflect(Engine::FieldVisitor& v)
{
    // The base fields have to be visited explicitly, otherwise the identifier, info position and
    // highlight would be left out for this type.
    MapItem::Reflect(v);
    NJ_FIELD(v, m_VendorsIds);
}

void BlackMarketMapItem::OnInitialize()
{
    // The base has just set the state from isDefault, so this call is what highlights a shop that
    // is not the default place.
    SetIsActive(true);
    m_Vendors.clear();
    m_Vendors.reserve(4);
    // Identifiers without vendor settings are dropped silently, so m_Vendors can be shorter than
    // m_VendorsIds and their positions need not match.
    for (const std::string& id : m_VendorsIds)
        if (auto* vendor = Settings::SettingsManager::GetSettings<Settings::VendorSettings>(id))
            m_Vendors.push_back(vendor);
}

void MoreGamesMapItem::GameInfo::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, IsOurs);
    NJ_FIELD(v, Company);
    NJ_FIELD(v, Icon);
    NJ_FIELD(v, GoogleName);
    NJ_FIELD(v, GoogleDescription);
    NJ_FIELD(v, GoogleLink);
    NJ_FIELD(v, AppleName);
    NJ_FIELD(v, AppleDescription);
    NJ_FIELD(v, AppleLink);
}

void MoreGamesMapItem::Reflect(Engine::FieldVisitor& v)
{
    MapItem::Reflect(v);
    NJ_FIELD(v, m_Games);
}

void MoreGamesMapItem::OnInitialize() { SetIsActive(true); }

void SocialMapItem::OnInitialize() { SetIsActive(true); }

namespace
{
std::string LastMediaUpdate()
{
    const Settings::GameSettings* settings = Settings::SettingsManager::GameSettings();
    return settings ? settings->Social.LastMediaUpdate : std::string();
}
} // namespace

void SocialMapItem::OnVisited() { UserSettings::SetVersionOfLastSocialMediaVisit(LastMediaUpdate()); }

bool SocialMapItem::GetHasNewMissions() const
{
    // The test is for inequality, not order: a differing stamp counts as news even if it is the
    // older one. OnVisited stores the current stamp, which clears the tag.
    return LastMediaUpdate() != UserSettings::GetVersionOfLastSocialMediaVisit();
}

} // namespace Game::Gameplay
