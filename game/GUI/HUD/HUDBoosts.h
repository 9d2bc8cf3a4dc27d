#pragma once
// The column of running timed boosts: one entry per timed attribute contribution, with its source's
// icon (else the attribute's) and its time left, rewritten once a second of game time. Entries come and
// go on "booster.added" and "booster.removed"; hidden entries wait in a cache for the next boost.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/RPG/AttributeManager.h"

namespace Engine::UI
{
class Image;
class Text;
class VerticalLayoutGroup;
} // namespace Engine::UI

namespace Game::GUI
{

class HUDBoostItemControl : public HUDControl
{
public:
    using HUDControl::Show;
    void OnInitialize() override;
    void OnUpdate() override;
    void OnHide() override;

    /// Shows the entry for the boost: its icon and time left; refreshed once a second from then.
    void Show(const RPG::AttributeManager::ExpirableData* data, RPG::AttributeManager* manager);
    /// The boost, while its attribute manager still lists it; null otherwise.
    const RPG::AttributeManager::ExpirableData* Data() const;
    /// The boost it was shown for, listed or not (the attribute manager forgets an entry before it
    /// announces the removal).
    const RPG::AttributeManager::ExpirableData* ShownData() const { return m_Data; }
    /// The boost's attribute identifier; empty without one.
    std::string AttributeID() const;
    Engine::UI::Text* TextDuration() const { return m_TextDuration.Get(); }
    Engine::UI::Image* Image() const { return m_Image.Get(); }

private:
    void Refresh();

    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_TextDuration;
    Engine::Ref<Engine::UI::Text> m_TextValue;
    /// Not owned: the attribute manager keeps the entry; it is read only while the manager lists it
    /// (the tracked handle has not expired).
    const RPG::AttributeManager::ExpirableData* m_Data = nullptr;
    std::weak_ptr<const RPG::AttributeManager::ExpirableData> m_Tracked;
    float m_RefreshTime = 0;
};

class HUDBoostsControl : public HUDControl
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnDestroyed() override;

    /// The entries on show, in the order they came.
    std::vector<HUDBoostItemControl*> Items() const;
    size_t CacheSize() const { return m_Cache.size(); }
    /// Entries made so far (the cache's first and every copy), for reuse checks.
    int Created() const { return m_Created; }

private:
    void OnBoosterAdded(Engine::Object* sender, const std::any& param);
    void OnBoosterRemoved(Engine::Object* sender, const std::any& param);
    HUDBoostItemControl* CreateItem();
    HUDBoostItemControl* GetOrCreateItem();
    HUDBoostItemControl* Find(const RPG::AttributeManager::ExpirableData* data) const;
    void Unsubscribe();

    Engine::AssetRef<Engine::AudioClip> m_Sound;
    Engine::Ref<HUDBoostItemControl> m_BoostTemplate;
    Engine::Ref<Engine::UI::VerticalLayoutGroup> m_List;
    std::vector<Engine::Ref<HUDBoostItemControl>> m_Cache;
    std::vector<Engine::Ref<HUDBoostItemControl>> m_Items;
    int m_Created = 0;
    bool m_Subscribed = false;
};

} // namespace Game::GUI
