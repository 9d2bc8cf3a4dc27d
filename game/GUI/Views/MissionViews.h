#pragma once
// The views the mission director opens and polls: the start view, the defeated view of a lost life,
// the completed views of a won mission (the tutorial's own on its first completion), the game-over view
// with its advert revive, and the pausing tutorial hint. Each reports its outcome through a read-only
// result that stays None until the player chooses; their buttons choose.
#include <any>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/GUI/BaseLogic/FadingView.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Views/EGameplayHintType.h"

namespace Engine::UI
{
class Button;
}

namespace Game::GUI
{

/// Shown at mission start; closing fades it out and it closes itself when the fade is done.
class GameplayStartView : public FadingView
{
public:
    void Close() { FadingView::Close(true); }
};

/// Pushed when the player is caught or killed: after a second its text fades in (IsFadedIn), stays
/// two seconds, fades out, and a second later IsFadedOut holds. Both are false when it opens.
class DefeatedView : public FadingView
{
public:
    static constexpr float TEXT_DELAY = 1;
    static constexpr float TEXT_VISIBLE = 2;
    static constexpr float TEXT_FADE_OUT = 1;

    bool IsFadedIn() const { return m_IsFadedIn; }
    bool IsFadedOut() const { return m_IsFadedOut; }

protected:
    void OnOpen() override;

private:
    Engine::Routine TextRoutine();

    bool m_IsFadedIn = false;
    bool m_IsFadedOut = false;
};

enum class EMissionCompletedResult : int
{
    None = 0,
    ReturnToGame = 1,
    FinishGame = 2
};

class IMissionCompletedView
{
public:
    virtual ~IMissionCompletedView() = default;
    virtual EMissionCompletedResult Result() const = 0;
};

/// Shared by both completed views: the result resets when the view opens.
class CompletedViewBase : public View, public IMissionCompletedView
{
public:
    EMissionCompletedResult Result() const override { return m_Result; }
    /// The finish and return buttons.
    void Finish() { m_Result = EMissionCompletedResult::FinishGame; }
    void ReturnToGame() { m_Result = EMissionCompletedResult::ReturnToGame; }

protected:
    void OnOpen() override;

private:
    EMissionCompletedResult m_Result = EMissionCompletedResult::None;
};

/// Shown on success; applies the advert bonus to the director when the player earned it.
class MissionCompletedView : public CompletedViewBase
{
public:
    /// The advert-bonus button: watching the advert to its end sets the director's bonus flag.
    void WatchBonusAdvert();
};

/// Shown instead on the first completion of the tutorial.
class TutorialCompletedView : public CompletedViewBase
{
};

/// Pushed when no life is left; handles its advert revive itself.
class GameOverView : public View
{
public:
    enum class EResult : int
    {
        None = 0,
        Revive = 1,
        Exit = 2
    };

    EResult Result() const { return m_Result; }
    /// The revive button: a rewarded advert watched to its end revives.
    void Revive();
    /// The revive advert was watched to its end.
    void OnReviveAdvertFinished() { m_Result = EResult::Revive; }
    void Exit() { m_Result = EResult::Exit; }

protected:
    void OnOpen() override;

private:
    EResult m_Result = EResult::None;
};

/// One page of the hint dialog, for one hint type.
class TutorialHintPage : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    EGameplayHintType HintType() const { return m_HintType; }
    void SetHintType(EGameplayHintType type) { m_HintType = type; }

private:
    EGameplayHintType m_HintType = EGameplayHintType::None;
};

/// Pauses the mission while open and shows the page of the hint type given as context; without a page
/// for it the view closes at once.
class TutorialHintView : public View
{
public:
    EGameplayHintType HintType() const { return m_HintType; }

protected:
    /// Its close button, a child "ButtonClose", when it has one.
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

private:
    void OnCloseClicked() { Close(); }

    EGameplayHintType m_HintType = EGameplayHintType::None;
    bool m_Paused = false;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
};

} // namespace Game::GUI
