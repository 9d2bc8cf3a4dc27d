#pragma once
// A terminal. Its first use asks the in-game screen for the hacking minigame ("hacking.request"); a
// completed hack counts as the terminal's activation and from then on every use opens the spy view on
// the level's security devices ("security.start.spy") instead of the minigame. A failed hack may finish
// the terminal, by its attempt count when that is limited. The terminal is the hacking screen's
// IHackingContext and the spy view's ISpyable.
#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/Gameplay/InteractiveObjects/IHackingContext.h"
#include "game/Gameplay/InteractiveObjects/ISpyable.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Minigames/HackingMinigame.h"

namespace Game::Gameplay
{

class SecurityObject;

class HackingInteractiveObject : public InteractiveObject, public IHackingContext, public ISpyable
{
public:
    HackingInteractiveObject();
    void Reflect(Engine::FieldVisitor& v) override;

    /// The use: the checks (skipped by the player in ghost mode), then the hack request while not
    /// hacked, or the spy view once hacked. The activation waits for the hack.
    bool Interact(Agent* agent) override;

    // ---- IHackingContext ----
    const Minigames::HackingConfig* Config() const override { return &m_GameConfig; }
    /// The hack succeeded: the terminal's activation, then the spy view; counted in the statistics.
    void Completed() override;
    /// The hack failed: the terminal may be finished; InteractionFailed is raised.
    void Failed() override;

    // ---- ISpyable ----
    bool CanSpy() const override { return true; }
    bool CanExploit() const override { return m_CanExploit; }
    /// The devices visible from the terminal that still exist.
    std::vector<SecurityObject*> SecurityObjects() const override;

    /// How many of the devices can be spied through now.
    int GetSpyableObjectsCount() const;
    /// Asks the in-game screen for the spy view on this terminal.
    void StartSpy();

    bool IsHacked() const { return m_IsHacked; }
    int Attempt() const { return m_Attempt; }
    int MaxAtempts() const { return m_MaxAtempts; }
    Agent* HackingAgent() const { return m_Agent.Get(); }

    // ---- level data, also settable by code ----
    Minigames::HackingConfig& GameConfig() { return m_GameConfig; }
    void SetFinishOnFailed(bool finish) { m_FinishOnFailed = finish; }
    void SetMaxAtempts(int attempts) { m_MaxAtempts = attempts; }
    void SetCanExploit(bool can) { m_CanExploit = can; }
    void SetObjectsOverride(const std::vector<SecurityObject*>& objects);

    /// Seconds lost per wrong pick at a mission difficulty; 0 outside Easy to Frenzia.
    static float TimePenaltyFor(int difficulty);

protected:
    void OnInitialized() override;
    void OnReset() override;
    void OnInteractionFinished(Agent* agent) override;
    void OnInteractionFailed() override;

private:
    Minigames::HackingConfig m_GameConfig;
    bool m_FinishOnFailed = false;
    int m_MaxAtempts = 0;
    /// Read by nothing; kept for the level data.
    bool m_DisableObjects = false;
    bool m_CanExploit = false;
    std::vector<Engine::ObjectRef<SecurityObject>> m_ObjectsOverride;

    int m_Attempt = 0;
    bool m_IsHacked = false;
    Engine::Ref<Agent> m_Agent;
    std::vector<Engine::Ref<SecurityObject>> m_SecurityObjects;
};

} // namespace Game::Gameplay
