#pragma once
// The mission manager that teaches four things the first time they matter: weapon controls, an
// interaction that needs an item, one that needs a tool, and a blocked interaction. A first meeting
// schedules a hint one second later; a poll every 0.25 s shows the oldest due hint once the game runs
// and no view is open, and marks it learned on this device so that it never comes again.
#include <any>
#include <vector>

#include "game/GUI/Views/EGameplayHintType.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Game
{

class TutorialManager : public Gameplay::GameplayManager
{
public:
    static constexpr float POLL_INTERVAL = 0.25f;
    static constexpr float HINT_DELAY = 1;

    struct HintRequest
    {
        GUI::EGameplayHintType Type = GUI::EGameplayHintType::None;
        /// Time since the level loaded at which the hint is due.
        float Time = 0;
    };

    /// Schedules the hint `delay` seconds from now; a pending one of the type only moves its due time.
    void ScheduleTutorial(GUI::EGameplayHintType type, float delay);
    /// Shows the hint now and drops its pending request; the hint is not marked learned.
    void ShowTutorial(int type);

    /// Pending requests, newest first.
    const std::vector<HintRequest>& Requests() const { return m_Requests; }
    size_t CachedRequests() const { return m_Cache.size(); }

    void OnFrame(float dt) override;

protected:
    void OnInitialize(Gameplay::GameplayDirector* director) override;
    void OnDeinitialize() override;

private:
    void OnWeaponAssigned(Engine::Object* sender, const std::any& param);
    void OnItemRequired(Engine::Object* sender, const std::any& param);
    void OnToolRequired(Engine::Object* sender, const std::any& param);
    void OnInteractionBlocked(Engine::Object* sender, const std::any& param);
    void Subscribe(bool subscribe, GUI::EGameplayHintType type);
    void MarkLearned(GUI::EGameplayHintType type);
    void ReturnRequest(size_t index);
    void ShowHint(GUI::EGameplayHintType type);

    std::vector<HintRequest> m_Requests;
    std::vector<HintRequest> m_Cache;
    float m_Timer = 0;
};

} // namespace Game
