#pragma once
// A cupboard door, drawer, hatch or gate that toggles open and closed through the animator bool "open"
// ("openBackward" when set so); the open state is read back from the animator. It may be locked (a
// locked one still goes through every side effect of a use and only rattles), lock-picked, broken open
// with the HUD's break button, looked under with the snake camera, and opened or closed by enemies.
#include <memory>

#include "engine/core/Object.h"
#include "game/AI/IAIOpenableObject.h"
#include "game/Gameplay/InteractiveObjects/AnimatedInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/ForceOpening.h"
#include "game/Gameplay/InteractiveObjects/IBreakableInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/ILockpickInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/ISnakeCamTarget.h"

namespace Engine
{
class Collider;
class OffMeshLink;
} // namespace Engine

namespace Game::Gameplay
{

class OpenableInteractiveObject : public AnimatedInteractiveObject,
                                  public IAIOpenableObject,
                                  public ISnakeCamTarget,
                                  public ILockpickInteractiveObject,
                                  public IBreakableInteractiveObject
{
public:
    /// How long the player passes through it after a use with m_DisableCollider.
    static constexpr float COLLIDER_PASS_TIME = 1;

    void Reflect(Engine::FieldVisitor& v) override;

    bool GetIsOpen() const;
    /// Sets the open bool; the open sound unless silent.
    void Open(bool silent);
    void Close(bool silent);
    bool IsLocked() const { return m_IsLockedInternal; }
    bool IsForceOpened() const { return m_IsForceOpened; }
    float ReactivationTime() const { return m_ReactivationTime; }

    // ---- level data, also settable by code ----
    void SetIsLocked(bool locked) { m_IsLocked = locked; }
    void SetCanLockpick(bool can) { m_CanLockpick = can; }
    void SetLockpickDifficulty(int difficulty) { m_LockpickDifficulty = difficulty; }
    void SetCanLockpickOnly(bool only) { m_CanLockpickOnly = only; }
    void SetCanForceOpen(bool can) { m_CanForceOpen = can; }
    void SetForceOpenDuration(float seconds) { m_ForceOpenDuration = seconds; }
    void SetDisableCollider(bool disable) { m_DisableCollider = disable; }
    void SetIsBackward(bool backward) { m_IsBackward = backward; }
    void SetControlOffMeshLink(bool control) { m_ControlOffMeshLink = control; }
    void SetLockedSound(std::string clip) { m_LockedSound.SetPath(std::move(clip)); }

    // ---- IAIOpenableObject ----
    bool IsOpen() const override { return GetIsOpen(); }
    void ForceOpen(Agent* agent) override;
    void ForceClose(Agent* agent) override;

    // ---- ISnakeCamTarget ----
    bool IsSnakeCamActive() const override;
    bool CanSnakeCam(Player* player) const override;
    void Activate(Player* player) override;
    void Deactivate(Player* player) override;

    // ---- ILockpickInteractiveObject ----
    bool CanLockpick() const override;
    bool CanLockpickOnly() const override { return m_CanLockpickOnly; }
    bool CanSaveState() const override { return true; }
    std::shared_ptr<LockItems::LockCaseCurrentState> LockCaseCurrentState() const override
    {
        return m_LockCaseCurrentState;
    }
    void Lockpick() override;

    // ---- IBreakableInteractiveObject ----
    float Progress() const override { return m_Breaking.Progress(); }
    bool CanBreak() const override { return m_CanForceOpen && !m_IsForceOpened; }
    void StartBreaking(Agent* agent) override;
    void StopBreaking() override { m_Breaking.Stop(); }

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;
    bool OnCanInteract(Agent* agent) override;
    bool CanBeUsedByAI(Agent* agent) override;
    void OnUpdate(float dt) override;
    void OnReset() override;

private:
    int OpenParam() const { return m_IsBackward ? m_OpenBackwardParamID : m_OpenParamID; }
    void Break();
    void EnableOffMeshLink();
    void OnLockpickFinished(bool success);
    void RestorePlayerCollisions(bool ignore);

    bool m_IsLocked = false;
    bool m_CanLockpick = false;
    int m_LockpickDifficulty = 0;
    bool m_CanLockpickOnly = false;
    bool m_CanForceOpen = false;
    // Level data without a default: an unset duration breaks at once.
    float m_ForceOpenDuration = 0;
    bool m_DisableCollider = false;
    bool m_IsBackward = false;
    Game::Settings::AudioClipRef m_OpenSound;
    Game::Settings::AudioClipRef m_CloseSound;
    Game::Settings::AudioClipRef m_LockedSound;
    Game::Settings::AudioClipRef m_BreakingSound;
    Game::Settings::AudioClipRef m_BreakSound;
    bool m_ControlOffMeshLink = false;

    Engine::Ref<Engine::Collider> m_Collider;
    float m_ReactivationTime = 0;
    Engine::Ref<Engine::OffMeshLink> m_OffMeshLink;
    Engine::Ref<SnakeCamTarget> m_SnakeTarget;
    bool m_IsLockedInternal = false;
    bool m_IsForceOpened = false;
    ForceOpening m_Breaking;
    std::shared_ptr<LockItems::LockCaseCurrentState> m_LockCaseCurrentState;
    int m_OpenParamID = 0;
    int m_OpenBackwardParamID = 0;
};

} // namespace Game::Gameplay
