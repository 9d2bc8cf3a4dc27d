/*
 * Lists the reflected fields of mission, map, vendor and character records, and decides whether a
 * map place's mission is open to the player. Each Reflect first calls its parent's, so the shared
 * identifier and text fields come before the record's own. The registrations at the end tie each
 * class to a name and, where it has one, to its direct base.
 */
#include "game/Settings/MissionSettings.h"

#include "engine/core/TypeRegistry.h"

namespace Game::Settings
{

void MissionSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, Scene);
    NJ_FIELD(v, Difficulty);
    NJ_FIELD(v, MapSize);
    NJ_FIELD(v, HasPracticeMode);
    NJ_FIELD(v, BriefingTextIDs);
    // The name is given explicitly, so the field is called Rewards although the member is
    // m_Rewards. DailyMissionSettings goes through the macro instead.
    Engine::Field(v, "Rewards", m_Rewards);
    NJ_FIELD(v, AmmoSpawnData);
    NJ_FIELD(v, ChestSpawnData);
    NJ_FIELD(v, WeaponSpawnData);
    NJ_FIELD(v, Rank);
    NJ_FIELD(v, BlockedHUDElements);
    NJ_FIELD(v, LootPrice);
    NJ_FIELD(v, Items);
}

// Finds the first entry for the mission and lets it alone decide; a second entry with the same
// identifier is not read. The unlock price plays no part in the answer.
bool MapItemSettings::IsUnlocked(std::string_view missionID,
                                 const std::function<bool(const std::string&)>& isMissionFinished) const
{
    for (const MissionData& data : m_MissionData)
    {
        if (data.MissionID != missionID) continue;
        // Every requirement has to be finished, and the first that is not ends the search. With
        // requirements A and B and only A finished, the result is false. An empty callback counts
        // as nothing finished, yet a mission without requirements is still unlocked, because the
        // loop body does not run.
        for (const std::string& required : data.RequiredMissions)
            if (!isMissionFinished || !isMissionFinished(required)) return false;
        return true;
    }
    return false;
}

void MapItemSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_ColorOverride);
    // IsUnlocked does not consult this list: a mission named here but absent from m_MissionData
    // stays locked.
    NJ_FIELD(v, m_Missions);
    NJ_FIELD(v, m_MissionData);
}

void DailyMissionSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_MissionID);
    NJ_FIELD(v, m_Rewards);
}

void VendorSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_Items);
}

void ResourceSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_Color);
}

void AdsItemSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, Reward);
}

void QuestSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_IsUnrepeatable);
}

void EmoteSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, AnimParam);
}

void AgentSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, TemplatePath);
    NJ_FIELD(v, Health);
    NJ_FIELD(v, Speed);
    NJ_FIELD(v, RunSpeed);
    NJ_FIELD(v, CrouchSpeed);
    NJ_FIELD(v, Immunity);
    NJ_FIELD(v, Resists);
    NJ_FIELD(v, WeaponID);
}

void PlayerAgentSettings::Reflect(Engine::FieldVisitor& v)
{
    // Calls AgentSettings, which calls Settings in turn. Calling Settings here as well would visit
    // the identifier fields twice.
    AgentSettings::Reflect(v);
    NJ_FIELD(v, Stamina);
    NJ_FIELD(v, StaminaRegenSpeed);
    NJ_FIELD(v, PickupReplacements);
}

void EnemyAgentSettings::Reflect(Engine::FieldVisitor& v)
{
    AgentSettings::Reflect(v);
    NJ_FIELD(v, IgnoreEmotePoints);
    NJ_FIELD(v, EmoteReuseTime);
    NJ_FIELD(v, IgnoreSneakAttack);
    NJ_FIELD(v, KillOnSneakAttack);
    NJ_FIELD(v, IgnoreInjury);
    NJ_FIELD(v, PlayerInBoxEmoteID);
}

NJ_REGISTER_TYPE(MissionSettings, "Game.Settings.MissionSettings", Settings);
NJ_REGISTER_TYPE(MapItemSettings, "Game.Settings.MapItemSettings", Settings);
NJ_REGISTER_TYPE(DailyMissionSettings, "Game.Settings.DailyMissionSettings", Settings);
NJ_REGISTER_TYPE(VendorSettings, "Game.Settings.VendorSettings", Settings);
NJ_REGISTER_TYPE(ResourceSettings, "Game.Settings.ResourceSettings", Settings);
NJ_REGISTER_TYPE(AdsItemSettings, "Game.Settings.AdsItemSettings", Settings);
NJ_REGISTER_TYPE(QuestSettings, "Game.Settings.QuestSettings", Settings);
NJ_REGISTER_TYPE(EmoteSettings, "Game.Settings.EmoteSettings", Settings);
NJ_REGISTER_TYPE(TutorialSettings, "Game.Settings.TutorialSettings", Settings);
NJ_REGISTER_TYPE(AgentSettings, "Game.Settings.AgentSettings", Settings);
NJ_REGISTER_TYPE(PlayerAgentSettings, "Game.Settings.PlayerAgentSettings", AgentSettings);
NJ_REGISTER_TYPE(EnemyAgentSettings, "Game.Settings.EnemyAgentSettings", AgentSettings);
// NPCSettings adds no fields and uses the inherited AgentSettings::Reflect, as TutorialSettings
// uses that of Settings.
NJ_REGISTER_TYPE(NPCSettings, "Game.Settings.NPCSettings", AgentSettings);
NJ_REGISTER_TYPE(LootItem, "Game.Settings.LootItem");
NJ_REGISTER_TYPE(MapItemSettings::MissionData, "Game.Settings.MapItemSettings.MissionData");
NJ_REGISTER_TYPE(VendorItem, "Game.Settings.VendorItem");

} // namespace Game::Settings
