#pragma once
// The process-wide catalogue of settings records: one asset per category, lookups by full identifier.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/Settings/Settings.h"

namespace Game::Settings
{

class GameSettings;

class SettingsManager
{
public:
    /// Gives the asset at a resource path, or null when there is none. Loading the same path again
    /// should give the same object, so that a reload files nothing twice.
    using AssetLoader = std::function<std::shared_ptr<SettingsAsset>(const std::string& path)>;

    static constexpr const char* GAME_SETTINGS_PATH = "Settings/Settings_GameSettings";

    /// The catalogue, made and loaded on first use.
    static SettingsManager& Instance();
    /// Makes the catalogue when there is none.
    static void Initialize();
    /// Drops the catalogue; the next use makes a new one.
    static void Shutdown();
    static bool Exists();
    /// Where the catalogue loads its assets from; the content resources unless replaced.
    static void SetAssetLoader(AssetLoader loader);

    /// The global game settings record; null when the content has none.
    static Game::Settings::GameSettings* GameSettings();

    static ISettings* GetSettings(std::string_view fullID);
    template <class T>
    static T* GetSettings(std::string_view fullID)
    {
        return dynamic_cast<T*>(GetSettings(fullID));
    }
    /// Appends every record of the category that is a T, in load order.
    template <class T>
    static void GetCategory(std::string_view category, std::vector<T*>& result)
    {
        for (Game::Settings::Settings* s : Instance().GetCategory(category))
            if (auto* typed = dynamic_cast<T*>(s)) result.push_back(typed);
    }
    /// The category's own list; an empty list when the category has no records.
    const std::vector<Game::Settings::Settings*>& GetCategory(std::string_view category) const;

    static bool IsCategory(std::string_view fullID, std::string_view category);
    /// The text before the first dot; "" when there is no dot.
    static std::string GetCategoryFromID(std::string_view fullID);
    /// Loads every category again into the existing table; nothing when there is no catalogue.
    static void Reload();

    /// The category names, in catalogue order.
    static const std::vector<std::string>& Categories();
    /// The resource path of a category's asset.
    static std::string GetCategoryPath(std::string_view category);

private:
    SettingsManager();
    void Load();
    std::shared_ptr<SettingsAsset> LoadAsset(const std::string& path);

    std::vector<std::string> m_Categories;
    std::map<std::string, std::vector<Game::Settings::Settings*>, std::less<>> m_SettingsTable;
    /// The first record filed under each full identifier.
    std::unordered_map<std::string, Game::Settings::Settings*> m_Index;
    Game::Settings::GameSettings* m_GameSettings = nullptr;
    /// Keeps the loaded assets alive while their records are filed.
    std::vector<std::shared_ptr<SettingsAsset>> m_Assets;

    static std::unique_ptr<SettingsManager>& InstanceSlot();
    static AssetLoader& Loader();
};

} // namespace Game::Settings
