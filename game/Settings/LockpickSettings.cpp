/*
 * Picks the lock behaviour for a difficulty and registers the minigame's types by name, so that
 * they can be reflected. Column and move-pattern records visit the common Settings fields before
 * their own.
 */
#include "game/Settings/LockpickSettings.h"

#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"

namespace Game::Settings
{

const LockpickBehaviour* LockpickSettings::GetBehaviour(int difficulty) const
{
    for (const LockpickPreset& preset : Presets)
    {
        // The first preset with this difficulty decides. If its list is empty the result is null,
        // and a later preset of the same difficulty is not tried.
        if (preset.Difficulty != difficulty) continue;
        const auto& behaviours = preset.Behaviours;
        if (behaviours.empty()) return nullptr;
        // A lone behaviour is returned without drawing a random number. The pointer refers into
        // Presets, so it dangles once that vector changes.
        if (behaviours.size() == 1) return &behaviours.front();
        return &behaviours[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(behaviours.size())))];
    }
    return nullptr;
}

void ColumnSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_MovePatternIDs);
}

void MovePatternSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_LockRiderType);
    NJ_FIELD(v, m_CanGameOver);
    NJ_FIELD(v, m_RepeatCount);
    NJ_FIELD(v, m_DelayAfterRepeated);
    NJ_FIELD(v, m_DelayAfterMoves);
    NJ_FIELD(v, m_StartPosition);
    NJ_FIELD(v, m_UnlockSpeed);
    NJ_FIELD(v, m_Moves);
}

NJ_REGISTER_TYPE(ColumnSettings, "Game.Settings.ColumnSettings", Settings);
NJ_REGISTER_TYPE(MovePatternSettings, "Game.Settings.MovePatternSettings", Settings);
NJ_REGISTER_TYPE(LockpickSettings, "Game.Settings.LockpickSettings");
NJ_REGISTER_TYPE(LockpickPreset, "Game.Settings.LockpickPreset");
NJ_REGISTER_TYPE(LockpickBehaviour, "Game.Settings.LockpickBehaviour");
NJ_REGISTER_TYPE(MoveBase, "Game.Settings.MoveBase");

} // namespace Game::Settings
