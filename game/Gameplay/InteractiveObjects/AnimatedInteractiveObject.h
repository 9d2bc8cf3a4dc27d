#pragma once
// An interactive object that moves when used: each use raises the animator bool "interaction" for
// `m_Duration` seconds (for good when 0 or less), loops a running sound for that time, begins the
// value tweens of its children, plays its simple animation and restarts a table of sounds timed from the
// use. Entry k of the table plays once the time since the use passes its Time; the first plays at once.
// Hiding containers, loot chests, doors and the level's set pieces build on it.
#include <limits>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Engine
{
class Animation;
class Animator;
} // namespace Engine
namespace Engine::UI
{
class Tween;
}

namespace Game::Gameplay
{

class AnimatedInteractiveObject : public InteractiveObject
{
public:
    /// A sound of the table, played once its time since the use has come.
    struct SoundData
    {
        float Time = 0;
        Game::Settings::AudioClipRef Sound;
        void Reflect(Engine::FieldVisitor& v);
    };

    /// The value of m_FinishTime once a countdown has ended.
    static constexpr float NO_COUNTDOWN = std::numeric_limits<float>::lowest();

    void Reflect(Engine::FieldVisitor& v) override;

    // ---- animator access; nothing (or 0 and false) when the parameter is missing ----
    void SetAnimParam(int id, bool value);
    void SetAnimParam(std::string_view name, bool value);
    void SetAnimParam(int id, int value);
    void SetAnimParam(std::string_view name, int value);
    void SetAnimParam(std::string_view name, float value);
    void SetTrigger(int id);
    bool GetBoolAnimParam(std::string_view name) const;
    int GetIntAnimParam(int id) const;
    float GetFloatAnimParam(std::string_view name) const;
    bool HasParameter(std::string_view name) const;
    bool HasParameter(int id) const;

    Engine::Animator* Animator() const { return m_Animator.Get(); }
    bool IsActivated() const { return m_IsActivated; }
    float Duration() const { return m_Duration; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    void SetRunningSound(std::string clip) { m_RunningSound.SetPath(std::move(clip)); }
    void SetSoundTable(std::vector<SoundData> table)
    {
        m_SoundTable = std::move(table);
        m_SoundTableSettled = false;
    }
    /// The index of the table entry playing, or -1.
    int ActiveSoundIndex() const { return m_ActiveSound; }

protected:
    void OnInitialized() override;
    /// The use step: the kinds call it first unless they replace it.
    void OnInteraction(Agent* agent) override;
    void OnUpdate(float dt) override;
    /// Runs when the use flag's time has run out.
    virtual void OnDeactivated() {}
    /// Starts the running sound and its countdown only (openables replace the rest of the use step).
    void StartRunningSound();

private:
    void UpdateSoundTable(float dt);

    float m_Duration = 0;
    Game::Settings::AudioClipRef m_RunningSound;
    std::vector<SoundData> m_SoundTable;
    Engine::Ref<Engine::Animator> m_Animator;
    Engine::Ref<Engine::Animation> m_Animation;
    std::vector<Engine::Ref<Engine::UI::Tween>> m_TweenAnims;
    float m_FinishTime = NO_COUNTDOWN;
    float m_Time = -1;
    int m_AnimParamID = 0;
    bool m_IsActivated = false;
    int m_ActiveSound = -1;
    /// Set once the entry found can no longer change before the next use or a new table, so the
    /// table is not walked again every frame.
    bool m_SoundTableSettled = false;
};

} // namespace Game::Gameplay
