/*
 * Feeds game tests settings records and texts from memory and collects what is logged. Both
 * classes install callbacks that hold their own address in global managers and remove them when
 * destroyed, so one object of each kind should live at a time. A test fills the maps of
 * MemoryContent, and the managers look paths up there when they load. The managers are shut down
 * at both ends, so that nothing loaded before or during a test is carried over.
 */
#pragma once
// Helpers for game tests: an in-memory settings catalogue, in-memory text tables and a log capture.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/SettingsManager.h"

namespace TestSupport
{

/// Collects log lines while alive.
class LogCapture
{
public:
    LogCapture()
    {
        m_Level = Engine::Log::Level();
        Engine::Log::SetLevel(Engine::ELogLevel::Debug);
        // The message arrives as a view, so its text is copied into Lines to be readable after the
        // call.
        Engine::Log::SetSink([this](Engine::ELogLevel, std::string_view m) { Lines.emplace_back(m); });
    }
    ~LogCapture()
    {
        Engine::Log::SetSink({});
        Engine::Log::SetLevel(m_Level);
    }
    // The text has to lie within a single logged line; it is not matched across two.
    bool Contains(std::string_view part) const
    {
        for (const std::string& l : Lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;

private:
    Engine::ELogLevel m_Level;
};

/// Settings assets by resource path, served to the catalogue; the same object for the same path.
class MemoryContent
{
public:
    MemoryContent()
    {
        Game::Settings::SettingsManager::Shutdown();
        Game::Localization::LocalizationManager::Shutdown();
        Game::Settings::SettingsManager::SetAssetLoader(
            [this](const std::string& path) -> std::shared_ptr<Game::Settings::SettingsAsset> {
                auto it = Assets.find(path);
                return it == Assets.end() ? nullptr : it->second;
            });
        Game::Localization::LocalizationManager::SetTextSource(
            [this](const std::string& path) -> std::optional<std::string> {
                // Reads are counted before the lookup, so a request for a missing text counts too.
                ++TextReads[path];
                auto it = Texts.find(path);
                if (it == Texts.end()) return std::nullopt;
                return it->second;
            });
    }
    ~MemoryContent()
    {
        // The managers shut down while the maps and callbacks still exist; only then are the
        // callbacks cleared.
        Game::Localization::LocalizationManager::Shutdown();
        Game::Settings::SettingsManager::Shutdown();
        Game::Settings::SettingsManager::SetAssetLoader({});
        Game::Localization::LocalizationManager::SetTextSource({});
    }

    /// The asset of a category, made on first use.
    Game::Settings::SettingsAsset& Category(const std::string& category)
    {
        auto& slot = Assets[Game::Settings::SettingsManager::GetCategoryPath(category)];
        if (!slot) slot = std::make_shared<Game::Settings::SettingsAsset>();
        return *slot;
    }
    template <class T>
    T& Add(const std::string& category, const std::string& id)
    {
        auto record = std::make_unique<T>();
        record->m_ID = id;
        // The reference is taken before ownership moves to the asset. Moving the pointer leaves
        // the record where it is, so the reference stays valid.
        T& ref = *record;
        Category(category).Settings.push_back(std::move(record));
        return ref;
    }
    Game::Settings::GameSettings& GameAsset()
    {
        auto& slot = Assets[Game::Settings::SettingsManager::GAME_SETTINGS_PATH];
        if (!slot) slot = std::make_shared<Game::Settings::GameSettings>();
        return static_cast<Game::Settings::GameSettings&>(*slot);
    }

    std::map<std::string, std::shared_ptr<Game::Settings::SettingsAsset>> Assets;
    std::map<std::string, std::string> Texts;
    std::map<std::string, int> TextReads;
};

} // namespace TestSupport
