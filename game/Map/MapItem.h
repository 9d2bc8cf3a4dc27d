#pragma once
// The places of the city map. An ordinary place offers missions: for each of its settings' mission
// records it keeps a MissionInfo (locked, new, finished, unlock price, whether the profile can afford
// it) that the map's menus read. The black market, the social-media place and the more-games place
// open their own views and offer no missions. A place is active (highlighted) once one of its missions
// is unlocked, or from the start when it is the map's default place; nothing makes it inactive again.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
class SceneObject;
class Transform;
} // namespace Engine
namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

/// One mission of a place as the menus show it.
class MissionInfo
{
public:
    /// A copy of the place's record, so that the list holds no pointer into the settings.
    Settings::MapItemSettings::MissionData MissionData;
    Settings::MissionSettings* Settings = nullptr;
    bool IsLocked = true;
    bool IsNew = true;
    bool IsFinished = false;
    /// Nothing reads it: an empty price, or the profile holds the price's amount.
    bool CanUnlock = false;
    Game::Utils::Price UnlockPrice;
    /// Position in the place's list.
    int Index = -1;
};

class MapItem : public BaseBehaviour
{
public:
    ~MapItem() override;

    void Reflect(Engine::FieldVisitor& v) override;

    /// Keeps the profile and builds the mission states; a place without an identifier, or whose
    /// identifier names no settings, is deactivated instead.
    void Initialize(User::User* user, bool isDefault);
    /// Recomputes the mission states in place; nothing before Initialize.
    void Refresh();
    /// Called when the player taps the place's marker.
    void Visit() { OnVisited(); }
    bool HasNewMissions() const { return GetHasNewMissions(); }

    bool IsActive() const { return m_IsActive; }
    void SetIsActive(bool active);
    bool IsInitialized() const { return m_IsInitialized; }

    const std::string& ID() const { return m_ID; }
    void SetID(std::string id) { m_ID = std::move(id); }
    /// The point above which the marker is drawn: the info position, else the place itself.
    Engine::Transform* InfoPosition() const;
    void SetInfoPosition(Engine::SceneObject* object) { m_InfoPosition.Set(object); }
    Engine::SceneObject* Highlight() const { return m_Highlight.Get(); }
    void SetHighlight(Engine::SceneObject* object) { m_Highlight.Set(object); }

    Settings::MapItemSettings* Settings() const { return m_Settings; }
    const std::vector<MissionInfo>& Missions() const { return m_Missions; }
    User::User* UserInfo() const { return m_UserInfo; }

protected:
    virtual void OnVisited() {}
    /// Builds the mission list.
    virtual void OnInitialize();
    /// Some mission is new and not locked.
    virtual bool GetHasNewMissions() const;

private:
    void Initialize_Internal();
    void UpdateMission(MissionInfo& info);

    std::string m_ID;
    Engine::ObjectRef<Engine::SceneObject> m_InfoPosition;
    Engine::ObjectRef<Engine::SceneObject> m_Highlight;
    Settings::MapItemSettings* m_Settings = nullptr;
    std::vector<MissionInfo> m_Missions;
    User::User* m_UserInfo = nullptr;
    bool m_IsActive = false;
    bool m_IsInitialized = false;
};

/// The shop place: active from the start, with the vendors it sells from.
class BlackMarketMapItem : public MapItem
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    const std::vector<Settings::VendorSettings*>& Vendors() const { return m_Vendors; }
    void SetVendorsIds(std::vector<std::string> ids) { m_VendorsIds = std::move(ids); }

protected:
    void OnInitialize() override;

private:
    std::vector<std::string> m_VendorsIds;
    std::vector<Settings::VendorSettings*> m_Vendors;
};

/// The place listing other games, ours and others', per store.
class MoreGamesMapItem : public MapItem
{
public:
    class GameInfo
    {
    public:
        bool IsOurs = false;
        std::string Company;
        Settings::SpriteRef Icon;
        std::string GoogleName;
        std::string GoogleDescription;
        std::string GoogleLink;
        std::string AppleName;
        std::string AppleDescription;
        std::string AppleLink;

        void Reflect(Engine::FieldVisitor& v);
    };

    void Reflect(Engine::FieldVisitor& v) override;
    const std::vector<GameInfo>& Games() const { return m_Games; }

protected:
    void OnInitialize() override;

private:
    std::vector<GameInfo> m_Games;
};

/// The place of the maker's social-media pages; tagged new until visited since the latest news.
class SocialMapItem : public MapItem
{
protected:
    void OnInitialize() override;
    void OnVisited() override;
    bool GetHasNewMissions() const override;
};

} // namespace Game::Gameplay
