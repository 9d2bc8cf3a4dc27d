/*
 * Answers questions about the global tuning record: trophies and bonuses per attempt, rarity
 * colours, and the settings for a difficulty, control type, language or rank. Searches by
 * difficulty, language and rank walk their lists from the front, so the first matching entry wins;
 * a miss gives null or, for a rank, the neutral rate 1. Reflect hands the record's fields to a
 * visitor, and the registrations tie each class to a textual name.
 */
#include "game/Settings/GameSettings.h"

#include "engine/core/TypeRegistry.h"
#include "game/Utils/NumericUtils.h"

namespace Game::Settings
{

// Attempts count from 1 and each further one costs a trophy. With three bonuses, attempt 1 keeps 3
// and attempt 3 keeps 1; from attempt 4 on the result stays at 0.
int BonusSettings::GetNumberOfTrophies(int attempt) const
{
    int n = static_cast<int>(VictoryBonuses.size());
    int kept = n - attempt + 1;
    return kept > 0 ? kept : 0;
}

float BonusSettings::GetTrophyBonus(int attempt) const
{
    int n = static_cast<int>(VictoryBonuses.size());
    int kept = n - attempt + 1;
    // Both ends would index outside the list: with three bonuses, attempt 4 gives kept = 0 and
    // attempt 0 gives kept = 4. An empty list fails this test for every attempt, so the bonus is
    // then 0.
    if (kept < 1 || kept > n) return 0;
    return VictoryBonuses[static_cast<size_t>(kept - 1)];
}

int BonusSettings::GetLootWithTrophyBonus(int loot, int attempt) const
{
    // The bonus is stored in per cent and passed on as a fraction, so 25 becomes 0.25.
    return Game::Utils::NumericUtils::CalculatePrice(loot, GetTrophyBonus(attempt) / 100.0f);
}

Engine::Color RaritySettings::GetColor(int rarity) const
{
    // The sign is tested before the cast, because -1 as a size_t would be huge and would pick the
    // last colour instead of the clear one.
    if (rarity < 0 || Colors.empty()) return Engine::Color::Clear();
    size_t index = static_cast<size_t>(rarity);
    return index < Colors.size() ? Colors[index] : Colors.back();
}

const DifficultySettings* GameSettings::GetDificultySettings(EDifficulty difficulty) const
{
    for (const DifficultySettings& d : Dificulties)
        if (d.Type == difficulty) return &d;
    return nullptr;
}

const SensitivitySettings& GameSettings::GetLookSensitivity(InputModule::EControlType controlType) const
{
    // Every control type other than Touch gets the mouse settings, including one added to the enum
    // later.
    return controlType == InputModule::EControlType::Touch ? Player.LookTouch : Player.LookMouse;
}

const LocalizationSettings* GameSettings::GetLocalization(std::string_view languageCode) const
{
    for (const LocalizationSettings& l : Localizations)
        if (l.LanguageID == languageCode) return &l;
    return nullptr;
}

float GameSettings::GetRankToMoneyConversionRate(int rank) const
{
    for (const RankMoneyConversionRate& r : Money.RankToMoneyConversionRate)
        if (r.Rank == rank) return r.Rating;
    // A rank without an entry converts one to one; there is no interpolation between neighbouring
    // ranks.
    return 1;
}

void GameSettings::Reflect(Engine::FieldVisitor& v)
{
    SimpleSettingsAsset::Reflect(v);
    NJ_FIELD(v, PremiumCurrencysettings);
    NJ_FIELD(v, Scene);
    NJ_FIELD(v, Equipment);
    NJ_FIELD(v, BasicStartLives);
    NJ_FIELD(v, MaxLives);
    NJ_FIELD(v, Dificulties);
    NJ_FIELD(v, InteractiveObjects);
    NJ_FIELD(v, Player);
    NJ_FIELD(v, Pickups);
    NJ_FIELD(v, RateUs);
    NJ_FIELD(v, Security);
    NJ_FIELD(v, Coins);
    NJ_FIELD(v, Localizations);
    NJ_FIELD(v, Surface);
    NJ_FIELD(v, Tools);
    NJ_FIELD(v, PlayerTools);
    NJ_FIELD(v, Lockpicking);
    NJ_FIELD(v, Money);
    NJ_FIELD(v, Bonuses);
    NJ_FIELD(v, Rarity);
    NJ_FIELD(v, Materials);
    NJ_FIELD(v, Social);
}

NJ_REGISTER_TYPE(GameSettings, "Game.Settings.GameSettings", SimpleSettingsAsset);
NJ_REGISTER_TYPE(DifficultySettings, "Game.Settings.DifficultySettings");
NJ_REGISTER_TYPE(InteractiveObjectSettings, "Game.Settings.InteractiveObjectSettings");
NJ_REGISTER_TYPE(SensitivitySettings, "Game.Settings.SensitivitySettings");
NJ_REGISTER_TYPE(PlayerSettings, "Game.Settings.PlayerSettings");
NJ_REGISTER_TYPE(RateUsSettings, "Game.Settings.RateUsSettings");
NJ_REGISTER_TYPE(PickupSettings, "Game.Settings.PickupSettings");
NJ_REGISTER_TYPE(SecuritSettings, "Game.Settings.SecuritSettings");
NJ_REGISTER_TYPE(CoinsSettings, "Game.Settings.CoinsSettings");
NJ_REGISTER_TYPE(LocalizationSettings, "Game.Settings.LocalizationSettings");
NJ_REGISTER_TYPE(SurfaceData, "Game.Settings.SurfaceData");
NJ_REGISTER_TYPE(SurfaceData::Sounds, "Game.Settings.SurfaceData.Sounds");
NJ_REGISTER_TYPE(SurfaceSettings, "Game.Settings.SurfaceSettings");
NJ_REGISTER_TYPE(EquipmentSettings, "Game.Settings.EquipmentSettings");
NJ_REGISTER_TYPE(EquipmentSettings::SlotGroupSettings, "Game.Settings.EquipmentSettings.SlotGroupSettings");
NJ_REGISTER_TYPE(ToolsDefinitionSettings, "Game.Settings.ToolsDefinitionSettings");
NJ_REGISTER_TYPE(SceneSettings, "Game.Settings.SceneSettings");
NJ_REGISTER_TYPE(RankMoneyConversionRate, "Game.Settings.RankMoneyConversionRate");
NJ_REGISTER_TYPE(MoneySettings, "Game.Settings.MoneySettings");
NJ_REGISTER_TYPE(BonusSettings, "Game.Settings.BonusSettings");
NJ_REGISTER_TYPE(RaritySettings, "Game.Settings.RaritySettings");
NJ_REGISTER_TYPE(MaterialSettings, "Game.Settings.MaterialSettings");
NJ_REGISTER_TYPE(PremiumCurrencySettings, "Game.Settings.PremiumCurrencySettings");
NJ_REGISTER_TYPE(SocialSettings, "Game.Settings.SocialSettings");

} // namespace Game::Settings
