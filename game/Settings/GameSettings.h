/*
 * Declares plain value records, one per concern, and gathers them by value in GameSettings, which
 * is the settings asset itself. Each record passes its members to a field visitor through Reflect,
 * and GameSettings::Reflect starts that walk from the top. The member initialisers are what a new
 * object holds before a visitor or other code changes it. A member that its class does not list in
 * Reflect stays invisible to visitors, so a new setting needs both a declaration and a line there.
 */
#pragma once
// The one record of global tuning, grouped by concern.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/Input/EControlType.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/LockpickSettings.h"
#include "game/Settings/MissionSettings.h"
#include "game/Settings/Settings.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Price.h"

namespace Game::Settings
{

// One entry of GameSettings::Dificulties, found by Type through GetDificultySettings. Two entries
// with the same Type leave the second unreachable by that lookup.
class DifficultySettings
{
public:
    EDifficulty Type = EDifficulty::Practice;
    /// Text identifier of the level's label.
    int LabelID = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Type);
        NJ_FIELD(v, LabelID);
    }
};

class InteractiveObjectSettings
{
public:
    float ScanDistance = 3;
    float EffectRange = 10;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ScanDistance);
        NJ_FIELD(v, EffectRange);
    }
};

// Allowed range and starting value of a look sensitivity. Nothing here forces Default into Range,
// so data that changes one has to respect the other; the initial 15 lies within 1 to 50.
class SensitivitySettings
{
public:
    Game::Utils::FloatRange Range{1, 50};
    float Default = 15;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Range);
        NJ_FIELD(v, Default);
    }
};

class PlayerSettings
{
public:
    /// Full identifier of the player's agent settings.
    std::string DefaultPlayerID;
    // Mouse and touch are tuned apart although both start from the same defaults;
    // GetLookSensitivity picks between them.
    SensitivitySettings LookMouse;
    SensitivitySettings LookTouch;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, DefaultPlayerID);
        NJ_FIELD(v, LookMouse);
        NJ_FIELD(v, LookTouch);
    }
};

class RateUsSettings
{
public:
    int DisplayAfter = 6;
    int PostponeBy = 9;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, DisplayAfter);
        NJ_FIELD(v, PostponeBy);
    }
};

class PickupSettings
{
public:
    float EffectRange = 15;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, EffectRange); }
};

/// Alarm and security-system timings, in seconds.
class SecuritSettings
{
public:
    float AlarmDuration = 10;
    float DeactivationDuration = 120;
    float DeactivationReuseDuration = 120;
    float ExploitReuseDuration = 60;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, AlarmDuration);
        NJ_FIELD(v, DeactivationDuration);
        NJ_FIELD(v, DeactivationReuseDuration);
        NJ_FIELD(v, ExploitReuseDuration);
    }
};

class CoinsSettings
{
public:
    /// Inventory item identifier of a coin.
    std::string CoinID;
    int MaxConinsToSpawn = 3;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, CoinID);
        NJ_FIELD(v, MaxConinsToSpawn);
    }
};

// Ties a text table to a device language. GameSettings::GetLocalization compares LanguageID, not
// Language, so a device code has to be matched against Language separately.
class LocalizationSettings
{
public:
    /// Language code naming the text table ("en").
    std::string LanguageID;
    /// Device language (ISO 639-1 code) that selects this entry.
    std::string Language;
    /// Shown in the language menu.
    std::string Name;
    FontRef Font;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, LanguageID);
        NJ_FIELD(v, Language);
        NJ_FIELD(v, Name);
        NJ_FIELD(v, Font);
    }
};

// Footstep sounds of one surface. The accessors return references into this record, so they must
// not be kept once the record is gone or the vector holding it has reallocated.
class SurfaceData
{
public:
    class Sounds
    {
    public:
        std::vector<AudioClipRef> Clips;

        void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, Clips); }
    };

    /// Collider tag of the surface.
    std::string m_SurfaceID;
    Sounds m_Walk;
    Sounds m_Run;

    const std::string& SurfaceID() const { return m_SurfaceID; }
    const Sounds& WalkSounds() const { return m_Walk; }
    const Sounds& RunSounds() const { return m_Run; }

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, m_SurfaceID);
        NJ_FIELD(v, m_Walk);
        NJ_FIELD(v, m_Run);
    }
};

class SurfaceSettings
{
public:
    // A compile-time constant, the same for every instance, so Reflect does not visit it.
    static constexpr const char* Shaft = "Shaft";

    float ScanInterval = 0.5f;
    std::vector<SurfaceData> Data;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ScanInterval);
        NJ_FIELD(v, Data);
    }
};

// Slot rules for each equipment group, all described by the same nested record. The member name
// does not decide what a group accepts; that is carried by the group's own Type string, which
// therefore has to be filled for each of the eight.
class EquipmentSettings
{
public:
    class SlotGroupSettings
    {
    public:
        /// Registered class name of the items the group holds ("Game.Settings.GadgetSettings").
        std::string Type;
        // Both limits start at 0 and the price list starts empty, so a group left unfilled
        // describes no slots.
        int MinSlots = 0;
        int MaxSlots = 0;
        /// Price of each further slot.
        std::vector<Game::Utils::Price> UnlockPrices;

        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, Type);
            NJ_FIELD(v, MinSlots);
            NJ_FIELD(v, MaxSlots);
            NJ_FIELD(v, UnlockPrices);
        }
    };

    SlotGroupSettings Consumables;
    SlotGroupSettings Gadgets;
    SlotGroupSettings Weapons;
    SlotGroupSettings GearHead;
    SlotGroupSettings GearChest;
    SlotGroupSettings GearLegs;
    SlotGroupSettings GearBoots;
    SlotGroupSettings GearHands;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Consumables);
        NJ_FIELD(v, Gadgets);
        NJ_FIELD(v, Weapons);
        NJ_FIELD(v, GearHead);
        NJ_FIELD(v, GearChest);
        NJ_FIELD(v, GearLegs);
        NJ_FIELD(v, GearBoots);
        NJ_FIELD(v, GearHands);
    }
};

/// Full item identifiers of the special tools.
class ToolsDefinitionSettings
{
public:
    std::string SnakeCamID;
    std::string HackingKitID;
    std::string LockpickID;
    std::string AutoLockpick;
    std::string SmartAutoLockpick;
    std::string ScannerID;
    std::string ToiletTeleporterID;
    std::string ImprovedCrowbarID;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, SnakeCamID);
        NJ_FIELD(v, HackingKitID);
        NJ_FIELD(v, LockpickID);
        NJ_FIELD(v, AutoLockpick);
        NJ_FIELD(v, SmartAutoLockpick);
        NJ_FIELD(v, ScannerID);
        NJ_FIELD(v, ToiletTeleporterID);
        NJ_FIELD(v, ImprovedCrowbarID);
    }
};

class SceneSettings
{
public:
    /// Template of the persistent scene manager.
    TemplateRef SceneManagerTemplate;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, SceneManagerTemplate); }
};

// One row of the rank table. Rating starts at 0, which differs from having no row: a row whose
// Rating is never set makes GetRankToMoneyConversionRate return 0, while an absent rank returns 1.
class RankMoneyConversionRate
{
public:
    int Rank = 0;
    /// Money per unit of value at that rank.
    float Rating = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Rank);
        NJ_FIELD(v, Rating);
    }
};

class MoneySettings
{
public:
    // Rows need not be sorted, since the search compares Rank for equality from the front. Only
    // ranks whose rate differs from 1 need a row.
    std::vector<RankMoneyConversionRate> RankToMoneyConversionRate;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, RankToMoneyConversionRate); }
};

// Rewards that shrink with each attempt at a mission. The length of VictoryBonuses is also the
// number of trophies at stake, so adding an entry changes the result of each valid attempt: with
// three entries attempt 1 reads entry 2, with four it reads entry 3.
class BonusSettings
{
public:
    /// Per cent added when the end-of-mission rewarded advert was watched.
    float MissionAdsBonus = 0.25f;
    /// Entry i is the bonus, in per cent, for keeping i + 1 trophies.
    std::vector<float> VictoryBonuses;

    int GetNumberOfTrophies(int attempt) const;
    // Returns per cent, not a fraction, and 0 when the attempt leaves no trophy.
    float GetTrophyBonus(int attempt) const;
    int GetLootWithTrophyBonus(int loot, int attempt) const;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, MissionAdsBonus);
        NJ_FIELD(v, VictoryBonuses);
    }
};

// Colours by rarity. Order matters because the rarity number is the index, and the last colour
// also serves all higher rarities: with four colours, rarity 6 gets entry 3.
class RaritySettings
{
public:
    /// Indexed by ERarity.
    std::vector<Engine::Color> Colors;

    Engine::Color GetColor(int rarity) const;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, Colors); }
};

class MaterialSettings
{
public:
    MaterialRef EnemyHologramMaterial;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, EnemyHologramMaterial); }
};

class PremiumCurrencySettings
{
public:
    /// Premium price paid instead of watching a rewarded advert.
    Game::Utils::Price AdToGemConversion;
    /// Vendor that sells premium currency in missions.
    std::string InGameGemsVendor;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, AdToGemConversion);
        NJ_FIELD(v, InGameGemsVendor);
    }
};

class SocialSettings
{
public:
    /// Marker of the latest social-media news.
    std::string LastMediaUpdate;

    void Reflect(Engine::FieldVisitor& v) { NJ_FIELD(v, LastMediaUpdate); }
};

// The root record. Its parts are held by value, so the pointers and references its lookups return
// point into this object; they end with it, and those into a vector also end when that vector
// reallocates.
class GameSettings : public SimpleSettingsAsset
{
public:
    static constexpr int TARGET_FPS = 60;

    PremiumCurrencySettings PremiumCurrencysettings;
    SceneSettings Scene;
    EquipmentSettings Equipment;
    // The initial values leave room for one life beyond the starting ones. No check here keeps
    // BasicStartLives at or below MaxLives, so data has to.
    int BasicStartLives = 3;
    int MaxLives = 4;
    std::vector<DifficultySettings> Dificulties;
    InteractiveObjectSettings InteractiveObjects;
    PlayerSettings Player;
    PickupSettings Pickups;
    RateUsSettings RateUs;
    SecuritSettings Security;
    CoinsSettings Coins;
    std::vector<LocalizationSettings> Localizations;
    SurfaceSettings Surface;
    ToolsDefinitionSettings Tools;
    /// Templates of the tools every player carries.
    std::vector<TemplateRef> PlayerTools;
    LockpickSettings Lockpicking;
    MoneySettings Money;
    BonusSettings Bonuses;
    RaritySettings Rarity;
    MaterialSettings Materials;
    SocialSettings Social;

    // Null when the difficulty has no entry; callers have to test for it.
    const DifficultySettings* GetDificultySettings(EDifficulty difficulty) const;
    const SensitivitySettings& GetLookSensitivity(InputModule::EControlType controlType) const;
    // Null when no entry matches. The comparison is exact and case-sensitive, so "EN" does not
    // find "en".
    const LocalizationSettings* GetLocalization(std::string_view languageCode) const;
    float GetRankToMoneyConversionRate(int rank) const;

    // The only virtual Reflect among these records: the parts have no base class and are visited
    // as plain members.
    void Reflect(Engine::FieldVisitor& v) override;
};

} // namespace Game::Settings
