#pragma once
// A valuable that glints (its animator's bool "on" true for one frame) when the player looks its way,
// at most once per cooldown, with no distance limit or line of sight; and an object that exists only on
// some difficulty levels when told the mission's difficulty.
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"
#include "game/Settings/MissionSettings.h"

namespace Engine
{
class Animator;
}
namespace Game::Settings
{
class DifficultySettings;
}

namespace Game::Gameplay
{

class AnimatedShiningObject : public BaseBehaviour, public IGameplayObject
{
public:
    static constexpr const char* ON_PARAM = "on";

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    // IGameplayObject
    bool IsInitialized() const override { return m_IsInitialized; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override {}
    void Reset() override {}

    bool IsEnabled() const { return m_IsEnabled; }
    /// Disabling clears "on" (when the animator is active and enabled); nothing is written while disabled.
    void SetIsEnabled(bool value);
    /// Within half the player camera's field of view of the player's forward direction.
    bool IsPlayerLooking() const;
    void SetCooldown(float seconds) { m_Cooldown = seconds; }

private:
    float m_Cooldown = 4;
    bool m_IsEnabledDefault = true;
    Engine::Ref<GameplayDirector> m_Director;
    Engine::Ref<Engine::Animator> m_Animator;
    float m_NextActivationTime = 0;
    bool m_IsEnabled = true;
    bool m_IsInitialized = false;
};

class DifficultyControlledItem : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    /// Active exactly when the difficulty lies within the object's range, both ends included.
    void SetDifficulty(const Settings::DifficultySettings& difficulty);
    void SetRange(Settings::EDifficulty min, Settings::EDifficulty max)
    {
        m_MinDifficulty = min;
        m_MaxDifficulty = max;
    }

private:
    Settings::EDifficulty m_MinDifficulty = Settings::EDifficulty::Practice;
    Settings::EDifficulty m_MaxDifficulty = Settings::EDifficulty::Frenzia;
};

} // namespace Game::Gameplay
