#pragma once
// The views the mission director opens and polls: the start view, the defeated view of a lost life,
// the completed views of a won mission (the tutorial's own on its first completion), the game-over view
// with its revives, the record rows both results views list, the pausing tutorial hint and the extra-life
// offer. Each reports its outcome through a read-only result that stays None until the player chooses;
// their buttons choose.
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/FadingView.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Controls/RewardItemControl.h"
#include "game/GUI/Views/CoverViews.h"
#include "game/GUI/Views/EGameplayHintType.h"
#include "game/GUI/Views/TutorialHintPage.h"
#include "game/Marketing/AdsTypes.h"

namespace Engine
{
class SceneObject;
}
namespace Game::Gameplay
{
class GameplayDirector;
}

namespace Game::GUI
{

/// Pushed when the player is caught or killed: after m_ShowTextAfter its text fades in (IsFadedIn), stays
/// m_TextVisibleDuration, fades out, and m_WaitAfterFadeOut later IsFadedOut holds. Both are false when
/// it opens. The fades last as long as their tweens; a missing tween counts as no time at all.
class DefeatedView : public FadingView
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsFadedIn() const { return m_IsFadedIn; }
    bool IsFadedOut() const { return m_IsFadedOut; }

    // Scene-set members, also settable by code.
    void SetText(Engine::UI::Text* text) { m_Text.Set(text); }
    void SetTextFades(Engine::UI::Tween* fadeIn, Engine::UI::Tween* fadeOut)
    {
        m_TextFadeIn.Set(fadeIn);
        m_TextFadeOut.Set(fadeOut);
    }
    void SetDelays(float showTextAfter, float textVisible, float waitAfterFadeOut)
    {
        m_ShowTextAfter = showTextAfter;
        m_TextVisibleDuration = textVisible;
        m_WaitAfterFadeOut = waitAfterFadeOut;
    }

protected:
    void OnOpen() override;

private:
    Engine::Routine OpenRoutine();
    static float DurationOf(const Engine::ObjectRef<Engine::UI::Tween>& tween);

    float m_ShowTextAfter = 1;
    float m_TextVisibleDuration = 2;
    float m_WaitAfterFadeOut = 1;
    Engine::ObjectRef<Engine::UI::Text> m_Text;
    Engine::ObjectRef<Engine::UI::Tween> m_TextFadeIn;
    Engine::ObjectRef<Engine::UI::Tween> m_TextFadeOut;
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    bool m_IsFadedIn = false;
    bool m_IsFadedOut = false;
    Engine::RoutineHandle m_OpenRoutine;
};

/// One labelled row of a results view ("RecordLoot"), found by the name of its object: a label, a value,
/// and optionally a tween and a canvas group that animate it in.
class RecordControl : public Engine::Component
{
public:
    void Initialize();
    void SetLabel(const std::string& text) { SetText(m_TextLabel.Get(), text); }
    void SetValue(const std::string& text) { SetText(m_TextValue.Get(), text); }
    void SetLabelID(int id) { SetTextID(m_TextLabel.Get(), id); }
    void SetValueID(int id) { SetTextID(m_TextValue.Get(), id); }
    void SetAlpha(float alpha);
    void StartAnim();
    void ResetAnim();

    Engine::UI::Text* TextLabel() const { return m_TextLabel.Get(); }
    Engine::UI::Text* TextValue() const { return m_TextValue.Get(); }
    Engine::UI::Tween* Tween() const { return m_TwenAnim.Get(); }
    Engine::UI::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

private:
    static void SetText(Engine::UI::Text* element, const std::string& text);
    static void SetTextID(Engine::UI::Text* element, int id);

    Engine::Ref<Engine::UI::Text> m_TextLabel;
    Engine::Ref<Engine::UI::Text> m_TextValue;
    Engine::Ref<Engine::UI::Tween> m_TwenAnim;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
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

/// Shown on success: lists the records one by one, shows the attempt's trophies, offers a rewarded video
/// for a higher loot bonus and lets the player go back to the level or bank the reward.
class MissionCompletedView : public CompletedViewBase
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnUpdate() override;

    void OnButtonFinishClicked();
    void OnButtonReturnClicked();
    void OnButtonGetBonusClicked();
    /// Kept for the scene wiring of the bonus button.
    void WatchBonusAdvert() { OnButtonGetBonusClicked(); }

    /// The row whose object has the name, or none.
    RecordControl* GetRecord(std::string_view name) const;
    const std::vector<Engine::Ref<RecordControl>>& Records() const { return m_Records; }
    bool IsAnimating() const { return m_ResultsRoutine.IsRunning(); }
    Engine::SceneObject* Popup() const { return m_Popup.Get(); }
    void SetPopup(Engine::SceneObject* popup) { m_Popup.Set(popup); }
    void SetAnimDelays(float initial, float perRecord)
    {
        m_InitialAnimDelay = initial;
        m_RecordAnimDealy = perRecord;
    }

private:
    void UpdateAdAvailability();
    void SetTrophies(int attempts);
    void ShowRecords();
    void SetRecords();
    void OnAdResult(Marketing::EAdResult result);
    Engine::Routine ShowResultsRoutine();
    Gameplay::GameplayDirector* Director() const;
    bool IsBonusApplied() const;

    Engine::AssetRef<Engine::AudioClip> m_OpenSound;
    Engine::ObjectRef<Engine::SceneObject> m_Popup;
    float m_InitialAnimDelay = 0.2f;
    float m_RecordAnimDealy = 0.1f;
    Engine::Ref<Engine::UI::Button> m_ButtonFinish;
    Engine::Ref<Engine::UI::Button> m_ButtonReturn;
    Engine::Ref<Engine::UI::Button> m_ButtonGetBonus;
    Engine::Ref<Engine::UI::Text> m_TextAdsNotAvailable;
    Engine::Ref<Engine::UI::Text> m_TextBonusApplied;
    Engine::RoutineHandle m_ResultsRoutine;
    float m_Timer = 0;
    bool m_IsPracticeMode = false;
    int m_Loot = 0;
    std::vector<Engine::Ref<RecordControl>> m_Records;
    std::vector<Engine::Ref<Engine::UI::Image>> m_Trophies;
    /// Raised on every opening; an advert result belongs to the opening that asked for it.
    uint32_t m_Opening = 0;
};

/// Shown instead on the first completion of the tutorial: the tutorial's rewards as shining tiles (made
/// anew at each opening: it opens once a run) and only the finish button.
class TutorialCompletedView : public CompletedViewBase
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnButtonFinishClicked();

    const std::vector<Engine::Ref<RewardItemControl>>& Tiles() const { return m_Tiles; }
    void SetRewardTemplate(RewardItemControl* tile) { m_RewardTemplate.Set(tile); }
    void SetRewardList(Engine::SceneObject* list) { m_RewardList.Set(list); }

private:
    Engine::AssetRef<Engine::AudioClip> m_OpenSound;
    Engine::ObjectRef<RewardItemControl> m_RewardTemplate;
    Engine::ObjectRef<Engine::SceneObject> m_RewardList;
    Engine::Ref<Engine::UI::Button> m_ButtonFinish;
    std::vector<Engine::Ref<RewardItemControl>> m_Tiles;
};

/// Pushed when no life is left: shows the run's records and offers a revive for a rewarded video or for
/// the premium currency, or the exit. The director polls Result and closes it; it never closes itself.
class GameOverView : public View
{
public:
    enum class EResult : int
    {
        None = 0,
        Revive = 1,
        Exit = 2
    };

    void Reflect(Engine::FieldVisitor& v) override;

    EResult Result() const { return m_Result; }
    void SetResult(EResult result) { m_Result = result; }

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;

    void OnButtonReviveClicked();
    void OnButtonReviveCurrencyClicked();
    void OnButtonExitClicked();
    /// Kept for the scene wiring of the revive and exit buttons.
    void Revive() { OnButtonReviveClicked(); }
    void Exit() { OnButtonExitClicked(); }

    RecordControl* GetRecord(std::string_view name) const;
    Engine::SceneObject* Popup() const { return m_Popup.Get(); }
    void SetPopup(Engine::SceneObject* popup) { m_Popup.Set(popup); }

private:
    void UpdateAdAvailability();
    void SetRecords();
    void OnAdResult(Marketing::EAdResult result);
    Engine::Routine ShowResultsRoutine();

    Engine::ObjectRef<Engine::SceneObject> m_Popup;
    EResult m_Result = EResult::None;
    float m_InitialAnimDelay = 0.2f;
    float m_RecordAnimDealy = 0.1f;
    Engine::Ref<Engine::UI::Button> m_ButtonRevive;
    Engine::Ref<Engine::UI::Button> m_ButtonExit;
    Engine::Ref<Engine::UI::Button> m_ButtonExitBig;
    Engine::Ref<Engine::UI::Button> m_ButtonReviveCurrency;
    Engine::Ref<Engine::UI::Text> m_TextAdsNotAvailable;
    Engine::Ref<Engine::UI::Text> m_TextCurrencyAmount;
    Engine::Ref<Engine::UI::Image> m_ImageCurrency;
    float m_Timer = 0;
    std::vector<Engine::Ref<RecordControl>> m_Records;
    Engine::RoutineHandle m_ResultsRoutine;
    uint32_t m_Opening = 0;
};

/// Pauses the mission while open and shows the page of the hint type given as context; without a page
/// for it the view closes at once. A page's continue button closes it; its action button first carries
/// out what the hint teaches (crouch, stand up, or open the options, floor map or inventory view).
class TutorialHintView : public View
{
public:
    /// The hint type of the latest opening.
    EGameplayHintType HintType() const { return m_HintType; }
    TutorialHintPage* CurrentPage() const { return m_CurrentPage.Get(); }
    const std::vector<Engine::Ref<TutorialHintPage>>& HintPages() const { return m_HintPages; }

    void OnContinueButtonClicked(TutorialHintPage* page);
    void OnActionButtonClicked(TutorialHintPage* page);

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

private:
    void HideAllPages();
    void PauseMission(bool pause);

    EGameplayHintType m_HintType = EGameplayHintType::None;
    Engine::Ref<TutorialHintPage> m_CurrentPage;
    std::vector<Engine::Ref<TutorialHintPage>> m_HintPages;
};

/// Offers one more life for a rewarded video. Its opener polls IsRunning until it is false and then reads
/// Result: true only when the advert was watched to the end.
class OfferExtraLifeView : public View
{
public:
    bool Result() const { return m_Result; }
    bool IsRunning() const { return m_IsRunning; }

    void OnButtonStartAdClicked();
    void OnButtonExitAdClicked();

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;

private:
    void OnAdResult(Marketing::EAdResult result);

    bool m_Result = false;
    bool m_IsRunning = false;
    Engine::Ref<Engine::UI::Button> m_ButtonPlayAd;
    Engine::Ref<Engine::UI::Button> m_ButtonCancel;
    /// Raised on every opening; an advert result belongs to the opening that asked for it.
    uint32_t m_Opening = 0;
    bool m_AdRunning = false;
};

} // namespace Game::GUI
