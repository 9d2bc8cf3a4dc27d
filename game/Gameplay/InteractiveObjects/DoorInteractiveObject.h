#pragma once
// The level's door. It swings away from whoever opens it (or one way only), may be locked (opened by
// lock-picking or the right mission item), may be broken open by holding the HUD's break button (such a
// door refuses plain uses until broken, and once broken no longer waits for blockers or items), closes
// by itself when nobody is within 5 metres, keeps its occlusion portal open until 2 seconds after it
// closed, switches its off-mesh link on when opened, and carries a snake-camera point. Enemies open and
// close it without looking at the lock.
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
class OcclusionPortal;
class OffMeshLink;
} // namespace Engine

namespace Game::Gameplay
{

enum class EDoorState : int
{
    Close = 0,
    OpenForward = 1,
    OpenBackward = 2
};

class DoorInteractiveObject : public AnimatedInteractiveObject,
                              public IAIOpenableObject,
                              public IBreakableInteractiveObject,
                              public ISnakeCamTarget,
                              public ILockpickInteractiveObject
{
public:
    /// The door's clips.
    struct Sounds
    {
        Game::Settings::AudioClipRef Open;
        Game::Settings::AudioClipRef ForceOpen;
        Game::Settings::AudioClipRef Close;
        Game::Settings::AudioClipRef Lock;
        Game::Settings::AudioClipRef BreakingSound;
        void Reflect(Engine::FieldVisitor& v);
    };

    /// Nobody nearer than this keeps an auto-closing door open (exactly this far counts as away).
    static constexpr float AUTO_CLOSE_DISTANCE = 5;
    /// The portal closes this long after the door.
    static constexpr float PORTAL_CLOSE_DELAY = 2;

    DoorInteractiveObject();
    void Reflect(Engine::FieldVisitor& v) override;

    EDoorState State() const { return m_State; }
    void SetState(EDoorState state);
    /// Whether the door opens forward for this agent.
    bool IsForwardOpen(const Agent* agent) const;
    bool IsLocked() const { return m_IsLockedInternal; }
    bool IsForceOpened() const { return m_IsForceOpened; }
    /// Something other than the door stands in its swing.
    bool IsDoorSpaceBlocked() const;
    float AutoCloseTimer() const { return m_AutoCloseTimer; }
    float OcclusionPortalTimer() const { return m_OcclusionPortalTimer; }
    SnakeCamTarget* SnakeTarget() const { return m_SnakeTarget.Get(); }

    // ---- level data, also settable by code ----
    Sounds& DoorSounds() { return m_Sounds; }
    void SetInitState(EDoorState state) { m_InitState = state; }
    void SetAutoCloseAfter(float seconds) { m_AutoCloseAfter = seconds; }
    void SetIsInverse(bool inverse) { m_IsInverse = inverse; }
    void SetOpenOneDirOnly(bool one) { m_OpenOneDirOnly = one; }
    void SetIsLocked(bool locked) { m_IsLocked = locked; }
    void SetCanForceOpen(bool can) { m_CanForceOpen = can; }
    void SetForceOpenDuration(float seconds) { m_ForceOpenDuration = seconds; }
    void SetCanLockpick(bool can) { m_CanLockpick = can; }
    void SetCanLockpickOnly(bool only) { m_CanLockpickOnly = only; }
    void SetLockpickDifficulty(int difficulty) { m_LockpickDifficulty = difficulty; }
    void SetCheckDoorSpace(bool check) { m_CheckDoorSpace = check; }
    void SetControlOffMeshLink(bool control) { m_ControlOffMeshLink = control; }

    // ---- IAIOpenableObject ----
    bool IsOpen() const override { return m_State != EDoorState::Close; }
    void ForceOpen(Agent* agent) override;
    void ForceClose(Agent* agent) override;

    // ---- IBreakableInteractiveObject ----
    float Progress() const override { return m_Breaking.Progress(); }
    bool CanBreak() const override { return m_CanForceOpen && !m_IsForceOpened; }
    void StartBreaking(Agent* agent) override;
    void StopBreaking() override { m_Breaking.Stop(); }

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

protected:
    void OnInitialized() override;
    void OnInteraction(Agent* agent) override;
    void OnInteractionFailed() override;
    bool OnCanInteract(Agent* agent) override;
    bool CanBeUsedByAI(Agent* agent) override
    {
        (void)agent;
        return IsUsableByAI();
    }
    EBlockingType OnGetBlockingType() const override;
    void OnUpdate(float dt) override;
    void OnReset() override;

private:
    void Break();
    void UpdateAutoClose(float dt);
    void UpdatePortal(float dt);
    void PortalStep();
    void EnableOffMeshLink();
    void OnLockpickFinished(bool success);
    void RattleLocked();

    int STATE_PARAM = 0;
    int LOCKED_PARAM = 0;
    EDoorState m_InitState = EDoorState::Close;
    float m_AutoCloseAfter = 0;
    bool m_IsInverse = false;
    bool m_OpenOneDirOnly = false;
    bool m_IsLocked = false;
    bool m_CanForceOpen = false;
    bool m_CanLockpick = false;
    int m_LockpickDifficulty = 0;
    bool m_CanLockpickOnly = false;
    float m_ForceOpenDuration = 5;
    bool m_CheckDoorSpace = false;
    Sounds m_Sounds;
    bool m_ControlOffMeshLink = false;

    EDoorState m_State = EDoorState::Close;
    bool m_IsForceOpened = false;
    ForceOpening m_Breaking;
    Engine::Ref<Engine::OffMeshLink> m_OffMeshLink;
    Engine::Ref<SnakeCamTarget> m_SnakeTarget;
    bool m_IsLockedInternal = false;
    Engine::Ref<Engine::OcclusionPortal> m_OcclusionPortal;
    float m_AutoCloseTimer = 0;
    float m_OcclusionPortalTimer = 0;
    std::vector<Engine::Ref<Engine::Collider>> m_DoorColliders;
    std::shared_ptr<LockItems::LockCaseCurrentState> m_LockCaseCurrentState;
};

} // namespace Game::Gameplay
