#pragma once
// Records of missions and their loot, map places, daily missions, vendors, currencies, advert
// products, quests, emotes, tutorials and characters.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/Gameplay/Damage/DamageTypes.h"
#include "game/Reward/Reward.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/Settings.h"

namespace Game::User
{
class User;
}
#include "game/Spawn/SpawnData.h"
#include "game/Utils/IntRange.h"
#include "game/Utils/Price.h"
#include "game/Utils/Sounds.h"

namespace Game::Settings
{

using Game::Utils::IntRange;

enum class EDifficulty : int
{
    Practice = 0,
    Easy = 1,
    Normal = 2,
    Hard = 3,
    Frenzia = 4
};

enum class EMapSize : int
{
    Small = 0,
    Medium = 1,
    Large = 2,
    Huge = 3
};

/// Text identifier of the map size's name; -1 for a value outside the enumeration.
constexpr int LocalizedEnumTextID(EMapSize size)
{
    int v = static_cast<int>(size);
    return v >= 0 && v <= 3 ? 1028 + v : -1;
}

/// One entry of a mission's loot table.
class LootItem
{
public:
    /// ItemSettings identifier.
    std::string ItemID;
    /// Copies put into the loot list.
    int Amount = 0;
    /// How many the level holds.
    int Available = 0;
    bool AlwaysSpawn = false;
    bool IgnoreLimits = false;
    int PriceOverride = 0;
    int BasePrice = 0;

    // Filled when the loot list is generated.
    ItemSettings* Settings = nullptr;
    int RealPrice = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ItemID);
        NJ_FIELD(v, Amount);
        NJ_FIELD(v, Available);
        NJ_FIELD(v, AlwaysSpawn);
        NJ_FIELD(v, IgnoreLimits);
        NJ_FIELD(v, PriceOverride);
        NJ_FIELD(v, BasePrice);
    }
};

class MissionSettings : public Game::Settings::Settings, public IRewardProvider
{
public:
    static constexpr const char* CityMap = "Mission.CityMap";
    static constexpr const char* StartScene = "Mission.StartScene";
    static constexpr const char* Tutorial = "Mission.Tutorial";

    /// Name of the engine scene to load.
    std::string Scene;
    EDifficulty Difficulty = EDifficulty::Easy;
    EMapSize MapSize = EMapSize::Medium;
    bool HasPracticeMode = false;
    std::vector<int> BriefingTextIDs;
    std::vector<Reward> m_Rewards;
    std::vector<Gameplay::AmmoSpawnData> AmmoSpawnData;
    std::vector<Gameplay::ChestSpawnData> ChestSpawnData;
    std::vector<Gameplay::WeaponSpawnData> WeaponSpawnData;
    int Rank = 1;
    /// Class names of HUD controls hidden in this mission.
    std::vector<std::string> BlockedHUDElements;
    /// Minimum: loot value needed to leave; maximum: value budget of the generated loot.
    IntRange LootPrice;
    std::vector<LootItem> Items;

    std::string_view Category() const override { return "Mission"; }
    const std::vector<Reward>& Rewards() const override { return m_Rewards; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class MapItemSettings : public Game::Settings::Settings
{
public:
    class MissionData
    {
    public:
        std::string MissionID;
        /// Missions that must be won first.
        std::vector<std::string> RequiredMissions;
        /// Cost of buying the mission without its requirements.
        Price UnlockPrice;

        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, MissionID);
            NJ_FIELD(v, RequiredMissions);
            NJ_FIELD(v, UnlockPrice);
        }
    };

    /// The map marker's tint; all zero means no override.
    Engine::Color m_ColorOverride = Engine::Color(0, 0, 0, 0);
    std::vector<std::string> m_Missions;
    std::vector<MissionData> m_MissionData;

    std::string_view Category() const override { return "MapItem"; }
    const Engine::Color& ColorOverride() const { return m_ColorOverride; }
    const std::vector<MissionData>& Missions() const { return m_MissionData; }

    /// Whether the place's mission may be played, given which missions the player has won. A
    /// mission the place does not list is never unlocked.
    bool IsUnlocked(std::string_view missionID, const std::function<bool(const std::string&)>& isMissionFinished) const;
    /// The same, with the missions the profile records as won.
    bool IsUnlocked(std::string_view missionID, const Game::User::User& user) const;

    void Reflect(Engine::FieldVisitor& v) override;
};

class DailyMissionSettings : public Game::Settings::Settings, public IRewardProvider
{
public:
    std::string m_MissionID;
    std::vector<Reward> m_Rewards;

    std::string_view Category() const override { return "DailyMission"; }
    const std::string& MissionID() const { return m_MissionID; }
    const std::vector<Reward>& Rewards() const override { return m_Rewards; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class VendorItem
{
public:
    /// Settings identifier of the product: an item record or an advert product.
    std::string ID;
    Game::Utils::Price Price;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ID);
        NJ_FIELD(v, Price);
    }
};

class VendorSettings : public Game::Settings::Settings
{
public:
    std::vector<VendorItem> m_Items;

    std::string_view Category() const override { return "Vendor"; }
    const std::vector<VendorItem>& Items() const { return m_Items; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class ResourceSettings : public Game::Settings::Settings
{
public:
    static constexpr const char* MoneyID = "Resource.Money";
    static constexpr const char* HardCurrencyID = "Resource.Gems";

    Engine::Color m_Color = Engine::Color::White();

    std::string_view Category() const override { return "Resource"; }
    const Engine::Color& Color() const { return m_Color; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class AdsItemSettings : public Game::Settings::Settings, public IVendorProduct
{
public:
    Game::Reward Reward;

    std::string_view Category() const override { return "Ads"; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class QuestSettings : public Game::Settings::Settings
{
public:
    bool m_IsUnrepeatable = false;

    std::string_view Category() const override { return "Quest"; }
    bool IsRepeatable() const { return !m_IsUnrepeatable; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class EmoteSettings : public Game::Settings::Settings
{
public:
    Game::Utils::Sounds Sounds;
    /// Animation parameter to trigger.
    std::string AnimParam;

    std::string_view Category() const override { return "Emote"; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class TutorialSettings : public Game::Settings::Settings
{
public:
    std::string_view Category() const override { return "Tutorial"; }
};

class AgentSettings : public Game::Settings::Settings
{
public:
    /// Resource path of the character object.
    TemplateRef TemplatePath;
    float Health = 100;
    float Speed = 2;
    float RunSpeed = 4;
    float CrouchSpeed = 0;
    Gameplay::EDamageType Immunity = Gameplay::EDamageType::Undefined;
    Gameplay::EDebuffType Resists = Gameplay::EDebuffType::None;
    std::string WeaponID;

    std::string_view Category() const override { return "Agent"; }

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    AgentSettings() = default;
};

class PlayerAgentSettings : public AgentSettings
{
public:
    float Stamina = 100;
    float StaminaRegenSpeed = 0;
    /// Resource paths of pickup replacement objects.
    std::vector<TemplateRef> PickupReplacements;

    void Reflect(Engine::FieldVisitor& v) override;
};

class EnemyAgentSettings : public AgentSettings
{
public:
    bool IgnoreEmotePoints = false;
    Game::Utils::FloatRange EmoteReuseTime{120, 300};
    bool IgnoreSneakAttack = false;
    bool KillOnSneakAttack = false;
    bool IgnoreInjury = false;
    std::string PlayerInBoxEmoteID;

    void Reflect(Engine::FieldVisitor& v) override;
};

class NPCSettings : public AgentSettings
{
};

} // namespace Game::Settings
