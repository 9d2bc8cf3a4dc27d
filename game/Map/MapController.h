#pragma once
// The three-dimensional city map of the menu scene: gathers the places among its children once, brings
// them up with the profile (the default place highlighted from the start) and recomputes their mission
// states after a cloud import. The map scene brings it up with the profile and takes it down when the
// map is left.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::User
{
class User;
}

namespace Game::Gameplay
{

class MapItem;

class MapController : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Once only: later calls do nothing.
    void Initialize(User::User* user);
    void Deinitialize();
    /// Refresh of every place.
    void RefreshItems();

    bool IsInitialized() const { return m_IsInitialized; }
    User::User* Profile() const { return m_UserInfo; }
    const std::vector<Engine::Ref<MapItem>>& Items() const { return m_Items; }
    const std::string& DefaultMapItem() const { return m_DefaultMapItem; }
    void SetDefaultMapItem(std::string id) { m_DefaultMapItem = std::move(id); }

    void OnCloudDataLoaded(Engine::Object* sender, const std::any& param);
    void OnDestroyed() override;

private:
    std::string m_DefaultMapItem;
    std::vector<Engine::Ref<MapItem>> m_Items;
    User::User* m_UserInfo = nullptr;
    bool m_IsInitialized = false;
    bool m_IsSubscribed = false;
};

} // namespace Game::Gameplay
