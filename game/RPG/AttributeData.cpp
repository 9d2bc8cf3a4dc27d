/*
 * Builds a record's description from a localized template, looking up the attribute's name through
 * the settings.
 */
#include "game/RPG/AttributeData.h"

#include "engine/core/TypeRegistry.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/Format.h"

namespace Game::RPG
{

std::string AttributeData::GetLocalizedDescription() const
{
    auto* settings = Game::Settings::SettingsManager::GetSettings<Game::Settings::AttributeSettings>(AttributeID);
    if (!settings) return {};
    std::string name = settings->GetLocalizedName();
    // The two templates take different arguments: Value 10 with Duration 30 fills text 81002 with
    // 10, the name and 30, while Duration 0 fills text 81001 without a time.
    if (Duration > 0)
        return Game::Utils::Format(Localization::LocalizationManager::GetText(DURATION_TEXT_ID), Value, name, Duration);
    return Game::Utils::Format(Localization::LocalizationManager::GetText(NO_DURATION_TEXT_ID), Value, name);
}

NJ_REGISTER_TYPE(AttributeData, "Game.RPG.AttributeData");

} // namespace Game::RPG
