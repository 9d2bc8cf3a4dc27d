#pragma once
// Tuning of the lock-picking minigame: presets per difficulty, and the column and move-pattern records.
#include <string>
#include <vector>

#include "engine/core/Reflection.h"
#include "game/Settings/Settings.h"

namespace Game::Settings
{

enum class LockRiderType : int
{
    Upper = 1,
    Bottom = 2
};

class LockpickBehaviour
{
public:
    /// Full identifiers of the column settings of the column slots; an empty entry leaves a slot empty.
    std::vector<std::string> ColumnIDs;
    bool IsDisableShuffleColumns = false;
    bool IsDisableActiveDelay = false;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, ColumnIDs);
        NJ_FIELD(v, IsDisableShuffleColumns);
        NJ_FIELD(v, IsDisableActiveDelay);
    }
};

class LockpickPreset
{
public:
    /// 0 is a lock that needs no lockpick.
    int Difficulty = 0;
    std::vector<LockpickBehaviour> Behaviours;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Difficulty);
        NJ_FIELD(v, Behaviours);
    }
};

class LockpickSettings
{
public:
    float PicklockSpeed = 2;
    int Health = 3;
    int LockpicksPerAd = 3;
    std::vector<LockpickPreset> Presets;

    /// A random behaviour of the first preset for the difficulty; null when there is none.
    const LockpickBehaviour* GetBehaviour(int difficulty) const;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, PicklockSpeed);
        NJ_FIELD(v, Health);
        NJ_FIELD(v, LockpicksPerAd);
        NJ_FIELD(v, Presets);
    }
};

class ColumnSettings : public Game::Settings::Settings
{
public:
    static constexpr const char* CATEGORY = "ColumnSetting";

    std::vector<std::string> m_MovePatternIDs;

    std::string_view Category() const override { return CATEGORY; }
    const std::vector<std::string>& MovePatternIDs() const { return m_MovePatternIDs; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class MoveBase
{
public:
    float m_TargetPosition = 0;
    float m_Speed = 1;
    float m_DelayAfterGoal = 0;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, m_TargetPosition);
        NJ_FIELD(v, m_Speed);
        NJ_FIELD(v, m_DelayAfterGoal);
    }
};

class MovePatternSettings : public Game::Settings::Settings
{
public:
    static constexpr const char* CATEGORY = "MovePattern";

    LockRiderType m_LockRiderType = LockRiderType::Upper;
    bool m_CanGameOver = false;
    int m_RepeatCount = 0;
    float m_DelayAfterRepeated = 0;
    float m_DelayAfterMoves = 0;
    float m_StartPosition = 0;
    float m_UnlockSpeed = 0.5f;
    std::vector<MoveBase> m_Moves;

    std::string_view Category() const override { return CATEGORY; }

    void Reflect(Engine::FieldVisitor& v) override;
};

} // namespace Game::Settings
