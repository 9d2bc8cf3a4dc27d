#pragma once
// The in-mission views the in-game screen controller opens, declared as plain views; each one's own
// screen comes with its view: the options (the pause menu), the tutorial, the debug view, the mission
// briefing (context: the boxed page index), the hacking screen (context: the terminal as
// IHackingContext), the spy view (context: the terminal as ISpyable) and the shade (context: a boxed
// float).
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Tween.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/HUD/HUDAnimatedButton.h"
#include "game/GUI/Views/ClosableView.h"
#include "game/GUI/Views/HackingItemControl.h"
#include "game/GUI/Views/OptionsView.h"
#include "game/Gameplay/InteractiveObjects/IHackingContext.h"
#include "game/Gameplay/InteractiveObjects/ISpyable.h"
#include "game/Gameplay/Objects/InteractiveObject.h"
#include "game/Minigames/HackingMinigame.h"

namespace Game::Gameplay
{
class SecurityManager;
} // namespace Game::Gameplay
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Gameplay::Objectives
{
class GameplayObjective;
class TutorialObjective;
} // namespace Game::Gameplay::Objectives
namespace Game::Settings
{
class MissionSettings;
}
namespace Game::Gameplay
{
class GameplayDirector;
}

namespace Game::GUI
{

/// The tutorial's lesson panel: the header and description of the active tutorial objective (children
/// "TextHeader" and "TextDescription"), its progress ("ImageProgress"), eased toward the objective's, and
/// the look or move picture. Closing fades it out first; it is shut a frame after the fade, and opening it
/// again meanwhile stops the fade and keeps it up.
class TutorialView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    Gameplay::Objectives::TutorialObjective* Objective() const;
    bool IsFadingOut() const { return m_FadeRoutine.IsRunning(); }

    // Scene-set members, also settable by code.
    void SetPictures(Engine::SceneObject* move, Engine::SceneObject* look)
    {
        m_HintMove.Set(move);
        m_HintLook.Set(look);
    }
    void SetFadeOutTween(Engine::UI::Tween* tween) { m_FadeOutTween.Set(tween); }

protected:
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;

private:
    Engine::Routine FadeOutRoutine();

    Engine::ObjectRef<Engine::SceneObject> m_HintMove;
    Engine::ObjectRef<Engine::SceneObject> m_HintLook;
    Engine::ObjectRef<Engine::UI::Tween> m_FadeOutTween;
    Engine::Ref<Localization::LocalizedText> m_TextHeader;
    Engine::Ref<Localization::LocalizedText> m_TextDescription;
    Engine::Ref<Engine::UI::Image> m_ImageProgress;
    Engine::Ref<Engine::Object> m_Objective;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
    std::vector<Gameplay::Objectives::GameplayObjective*> m_Objectives;
    Engine::RoutineHandle m_FadeRoutine;
};

/// The mission's debug menu: its buttons are placed in the scene and have no function.
class DebugView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::ObjectRef<Engine::UI::Button> m_ButtonCancel;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonFinishGame;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonFailGame;
    Engine::ObjectRef<Engine::UI::Button> m_ButtoneExitGame;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonTakeDamage;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonCollectAllLoot;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonCollectOneItem;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonSpectator;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonGhostMode;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonDebugConsole;
};

/// A briefing text of the mission (context: the boxed page index into its BriefingTextIDs; none, or a
/// context that is no int, reads as 0) while the mission is paused; its first button closes it and
/// resumes the mission.
class MissionBriefingView : public View
{
public:
    void OnAcceptClicked();

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

private:
    Settings::MissionSettings* Mission() const;

    Engine::Ref<Localization::LocalizedText> m_TextDescription;
    Settings::MissionSettings* m_MissionSettings = nullptr;
    Engine::Ref<Engine::UI::Button> m_ButtonAccept;
};

/// The hacking screen: the symbol puzzle against the clock for a terminal (the context, an
/// IHackingContext). The puzzle row shows the symbols to enter as silhouettes, the grid one button per
/// offered number; a countdown with a shrinking bar, warning lights when time is short and the alarm sign
/// while the mission is in pursuit. The game ends once: the terminal is told Completed or Failed and the
/// view closes itself; Cancel, or a close from outside, tells it nothing.
class HackingScreenView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;

    /// A symbol button was clicked: the number at its place among the symbol buttons is picked.
    void OnItemClicked(HackingItemControl* item);
    void OnCancelClicked();

    const Minigames::HackingMinigame& Game() const { return m_Game; }
    Gameplay::IHackingContext* HackingContext() const { return m_HackingContext.Get(); }
    /// The symbol buttons and puzzle cells made so far, kept across openings.
    std::vector<HackingItemControl*> SolutionControls() const;
    std::vector<HackingItemControl*> PuzzleControls() const;
    const std::map<int, std::string>& PictureMap() const { return m_Map; }
    /// The symbol pictures, as sprite paths.
    const std::vector<std::string>& Graphics() const { return m_Graphics; }
    bool IsWarningIndicator() const { return m_Signals.LightsOn(); }
    bool IsErrorIndicator() const { return m_Signals.ErrorShowing(); }

    /// A time threshold, as a fraction of the full time, with its colour.
    struct Indication
    {
        float Value = 0;
        Engine::Color Color;
        void Reflect(Engine::FieldVisitor& v)
        {
            NJ_FIELD(v, Value);
            NJ_FIELD(v, Color);
        }
    };
    /// The countdown's three texts.
    struct TimeTexts
    {
        std::string Minutes;
        std::string Seconds;
        std::string Hundredths;
    };

    /// Minutes, seconds and hundredths of the time left, two digits at least; the hundredths never show
    /// "100" (5.996 s reads "00", "05", "99") and a time below 0 reads "00", "00", "00".
    static TimeTexts FormatTime(float seconds);
    /// Critical below its value, else warning below its value, else normal.
    static const Indication& IndicationFor(float ratio, const Indication& critical, const Indication& warning,
                                           const Indication& normal);
    /// The time left over the full time, in 0..1; 0 without a full time.
    static float TimeRatio(float timeLeft, float maxTime);
    /// The number-to-picture map of one game: the pictures shuffled in place, 0 without a picture, the
    /// i-th offered number the i-th picture. A number beyond the pictures gets none (one error logged).
    static std::map<int, std::string> MapPictures(std::vector<std::string>& pictures,
                                                  const std::vector<int>& solutions);

    /// Puzzle cells: value i of the list, -1 beyond its end; a value above 0 takes its picture from the map
    /// and shows as a black silhouette without background, a solved one (0 or less) white on its
    /// background. Cells left from a longer earlier game therefore look solved.
    static void RefreshPuzzle(const std::vector<HackingItemControl*>& cells, const std::vector<int>& values,
                              const std::map<int, std::string>& pictures);
    /// Symbol buttons: shown with their picture when their value is above 0, hidden otherwise (those left
    /// from a larger earlier game).
    static void RefreshSolutions(const std::vector<HackingItemControl*>& buttons, const std::vector<int>& values,
                                 const std::map<int, std::string>& pictures);

    /// The warning lights and the error colour of the puzzle row, both timed in real seconds.
    class Signals
    {
    public:
        static constexpr float ERROR_DURATION = 0.25f;

        explicit Signals(float blinkInterval = 0.5f) : m_BlinkInterval(blinkInterval) {}
        /// Lights off, error colour off; at each opening.
        void Clear();
        /// One frame: while critical the lights switch each blink interval, the first switch showing them;
        /// otherwise they are off. The error colour runs out.
        void Step(float realDt, bool critical);
        /// A wrong pick: the error colour for a quarter of a second.
        void Flash()
        {
            m_ErrorTimer = ERROR_DURATION;
            m_IsError = true;
        }
        bool LightsOn() const { return m_IsWarning; }
        bool ErrorShowing() const { return m_IsError; }

    private:
        float m_BlinkInterval = 0.5f;
        float m_WarningTimer = 0;
        float m_ErrorTimer = 0;
        bool m_IsWarning = false;
        bool m_IsError = false;
    };

private:
    /// Makes buttons from the template until the list holds `count`.
    void MakeItems(std::vector<Engine::Ref<HackingItemControl>>& list, size_t count,
                   Engine::Component* holder, bool readOnly, const char* prefix);
    void Refresh();
    void ShowTime();
    /// Shows the lights and the puzzle background as the signals stand.
    void ShowSignals();
    /// The end, once: the terminal's outcome, the end sound through the mission's audio, the close.
    void EndGame(bool success);
    void PlayClick(const Engine::AssetRef<Engine::AudioClip>& clip);
    Gameplay::GameplayDirector* Director() const;

    std::vector<std::string> m_Graphics;
    Indication m_CriticalIndicator{0.25f, Engine::Color::Red()};
    Indication m_WarningIndicator{0.5f, Engine::Color::Yellow()};
    Indication m_NormalIndicator{1, Engine::Color::Green()};
    float m_BlinkInterval = 0.5f;
    Engine::ObjectRef<HackingItemControl> m_ItemTemplate;
    Engine::ObjectRef<Engine::UI::Button> m_ButtonCancel;
    Engine::ObjectRef<Engine::UI::HorizontalLayoutGroup> m_PuzzleList;
    Engine::ObjectRef<Engine::UI::GridLayoutGroup> m_SolutionsList;
    std::vector<Engine::ObjectRef<Engine::UI::Image>> m_BlinkIndicators;
    Engine::ObjectRef<Engine::UI::Image> m_ProgressIndicator;
    Engine::ObjectRef<Engine::UI::Text> m_TextMinutes;
    Engine::ObjectRef<Engine::UI::Text> m_TextSeconds;
    Engine::ObjectRef<Engine::UI::Text> m_TextMiliseconds;
    Engine::AssetRef<Engine::AudioClip> m_SuccessSound;
    Engine::AssetRef<Engine::AudioClip> m_FailSound;
    Engine::AssetRef<Engine::AudioClip> m_ClickSuccessSound;
    Engine::AssetRef<Engine::AudioClip> m_ClickFailedSound;
    Engine::AssetRef<Engine::AudioClip> m_BackgroundSound;

    std::map<int, std::string> m_Map;
    Minigames::HackingMinigame m_Game;
    Signals m_Signals;
    Engine::Ref<Engine::UI::Image> m_ImagePuzzleBG;
    Engine::Color m_ColorPuzzleBG = Engine::Color::White();
    float m_MaxProgressWidth = 0;
    Engine::Ref<Gameplay::IHackingContext> m_HackingContext;
    Engine::Ref<Engine::AudioSource> m_AudioSource;
    Engine::Ref<Engine::UI::RectTransform> m_AlarmControl;
    std::vector<Engine::Ref<HackingItemControl>> m_PuzzleControls;
    std::vector<Engine::Ref<HackingItemControl>> m_SolutionControls;
    /// The game of this opening has ended (or was given up).
    bool m_Ended = false;
};

/// The spy view of a hacked terminal (the context, an ISpyable): the player looks through the
/// terminal's cameras one after another (Next, Prev), raises a fake alarm where the current one looks
/// (the exploit, where the terminal allows it) and shuts the security system down, both on the security
/// manager's cooldowns. Back leaves: spying stops and "security.stop.spy" brings the HUD back. Closed
/// from outside (a capture), it stops spying and sends nothing.
class SpyView : public View
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;

    void OnNextClicked();
    void OnPrevClicked();
    void OnBackClicked();

    /// The exploit through the current camera; whether the manager allowed it.
    bool ExploitAction();
    /// The exploit's cooldown still to run, 0 to 1.
    float ExploitProgress() const;
    /// The shutdown of the whole system; whether the manager allowed it.
    bool ShutdownAction();
    /// Shows the wait until the next shutdown on the information panel; that wait as a fraction.
    float ShutdownProgress();

    int Index() const { return m_Index; }
    Gameplay::SecurityObject* CurrentObject() const;
    std::vector<Gameplay::SecurityObject*> Objects() const;
    HUDAnimatedButton* ButtonExploit() const { return m_ButtonExploit.Get(); }
    HUDAnimatedButton* ButtonDisableAlarm() const { return m_ButtonDisableAlarm.Get(); }

private:
    /// Moves to the camera `step` places on, wrapping.
    void Move(int step);
    void StartSpy(Gameplay::SecurityObject* object);
    void StopSpy(Gameplay::SecurityObject* object);
    Gameplay::GameplayDirector* Director() const;
    Gameplay::SecurityManager* Manager() const;

    Engine::ObjectRef<Engine::UI::Image> m_SpyShade;
    Engine::AssetRef<Engine::AudioClip> m_DeactivatedSound;
    Engine::Ref<Engine::UI::Button> m_ButtonNext;
    Engine::Ref<Engine::UI::Button> m_ButtonPrev;
    Engine::Ref<Engine::UI::Button> m_ButtonBack;
    Engine::Ref<HUDAnimatedButton> m_ButtonExploit;
    Engine::Ref<HUDAnimatedButton> m_ButtonDisableAlarm;
    Engine::Ref<Engine::UI::RectTransform> m_InfoSystemDeactivated;
    Engine::Ref<Engine::UI::Text> m_TextDeactivationTime;
    int m_Index = -1;
    Engine::Ref<Gameplay::ISpyable> m_SpyableObject;
    Engine::Ref<Engine::UI::RectTransform> m_AlarmControl;
    std::vector<Engine::Ref<Gameplay::SecurityObject>> m_Objects;
    /// The player looks through the current object.
    bool m_IsSpying = false;
};

} // namespace Game::GUI
