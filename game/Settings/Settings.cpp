/*
 * Builds a record's full identifier, reflects the fields common to settings records and fetches
 * their texts from the localization manager by number.
 */
#include "game/Settings/Settings.h"

#include "engine/core/TypeRegistry.h"
#include "game/Localization/LocalizationManager.h"

namespace Game::Settings
{

// A MissionSettings with m_ID CityMap becomes Mission.CityMap. Category is virtual, so a call from
// the base constructor would not reach the derived category. Run it again after m_ID changes.
void Settings::BuildFullID()
{
    m_FullID.assign(Category());
    m_FullID += '.';
    m_FullID += m_ID;
}

void Settings::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_ID);
    NJ_FIELD(v, m_NameID);
    NJ_FIELD(v, m_DescriptionID);
    NJ_FIELD(v, m_Icon);
    NJ_FIELD(v, m_Image);
    NJ_FIELD(v, m_FullID);
}

std::string Settings::OnGetLocalizedName() const { return Localization::LocalizationManager::GetText(NameID()); }

std::string Settings::OnGetLocalizedDescription() const
{
    return Localization::LocalizationManager::GetText(DescriptionID());
}

void SettingsAsset::Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, Settings); }

NJ_REGISTER_TYPE(Settings, "Game.Settings.Settings");
NJ_REGISTER_TYPE(SettingsAsset, "Game.Settings.SettingsAsset");
NJ_REGISTER_TYPE(SimpleSettingsAsset, "Game.Settings.SimpleSettingsAsset", SettingsAsset);

} // namespace Game::Settings
