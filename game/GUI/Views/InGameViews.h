#pragma once
// The in-mission views the in-game screen controller opens, declared as plain views; each one's own
// screen comes with its view: the options (the pause menu), the tutorial, the debug view, the mission
// briefing (context: the boxed page index), the hacking screen (context: the terminal as
// IHackingContext), the spy view (context: the terminal as ISpyable) and the shade (context: a boxed
// float).
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflection.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Views/ClosableView.h"

namespace Engine::UI
{
class Button;
class Image;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Gameplay::Objectives
{
class TutorialObjective;
}

namespace Game::GUI
{

class HackingItemControl;

/// The pause menu: the mission is paused while it is open; its child "ButtonClose" resumes.
class OptionsView : public ClosableView
{
protected:
    void OnOpen() override;
    void OnClose() override;

private:
    bool m_Paused = false;
};

/// The tutorial's lesson panel: the header and description of the active tutorial objective (children
/// "TextHeader" and "TextDescription") and its progress ("ImageProgress"), eased toward the objective's.
class TutorialView : public View
{
public:
    Gameplay::Objectives::TutorialObjective* Objective() const;

protected:
    void OnInitialize() override;
    void OnOpen() override;
    void OnUpdate() override;

private:
    Engine::Ref<Localization::LocalizedText> m_TextHeader;
    Engine::Ref<Localization::LocalizedText> m_TextDescription;
    Engine::Ref<Engine::UI::Image> m_ImageProgress;
    Engine::Ref<Engine::Object> m_Objective;
};

class DebugView : public View
{
};

class MissionBriefingView : public View
{
};

/// The hacking screen: the symbol puzzle against the clock for a terminal. Its countdown and time bar
/// are worked out by the helpers below.
class HackingScreenView : public View
{
public:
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
};

class SpyView : public View
{
};

} // namespace Game::GUI
