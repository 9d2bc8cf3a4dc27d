// The hacking screen's countdown texts, time ratio, indicator choice, warning lights and error colour.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/Views/HackingItemControl.h"
#include "game/GUI/Views/InGameViews.h"

using Game::GUI::HackingScreenView;

namespace
{

/// Collects the warnings and errors logged while it lives.
struct Complaints
{
    // Replaces the log's single shared sink, so two of these should not live at the same time: the
    // destructor sets an empty sink and does not bring back an earlier one.
    Complaints()
    {
        Engine::Log::SetSink(
            [this](Engine::ELogLevel level, std::string_view m)
            {
                // Relies on the levels being ordered by severity. The message is copied into a
                // string, so the line stays valid after the logging call returns.
                if (level >= Engine::ELogLevel::Warning) Lines.emplace_back(m);
            });
    }
    // The sink captures this and appends to Lines, so it is removed here, before Lines itself is
    // destroyed.
    ~Complaints() { Engine::Log::SetSink({}); }
    std::vector<std::string> Lines;
};

// One countdown value and its three expected texts. Seconds is the input, so the expected seconds
// text is called Wholes.
struct TimeCase
{
    float Seconds;
    const char* Minutes;
    const char* Wholes;
    const char* Hundredths;
};

// Digits are cut off, not rounded: 5.996 gives 05 and 99, where rounding would give 06 and 00.
// Times below zero show as zero. Each part is padded to two digits but the minutes are not capped,
// so 6000 seconds give 100 minutes.
TEST(HackingScreenTime, TheCountdownShowsMinutesSecondsAndHundredths)
{
    const TimeCase cases[] = {
        {75.3f, "01", "15", "30"},   {5.5f, "00", "05", "50"},  {5.996f, "00", "05", "99"},
        {-2, "00", "00", "00"},      {0, "00", "00", "00"},     {600.25f, "10", "00", "25"},
        {59.999f, "00", "59", "99"}, {6000, "100", "00", "00"},
    };
    for (const TimeCase& c : cases)
    {
        SCOPED_TRACE(c.Seconds);
        const HackingScreenView::TimeTexts texts = HackingScreenView::FormatTime(c.Seconds);
        EXPECT_EQ(texts.Minutes, c.Minutes);
        EXPECT_EQ(texts.Seconds, c.Wholes);
        EXPECT_EQ(texts.Hundredths, c.Hundredths);
    }
}

// The ratio is the time left divided by the maximum, and it picks the first indicator whose limit
// lies above it. It is 0 for a negative time and also for a maximum of 0, where a plain division
// would fail.
TEST(HackingScreenTime, TheRatioPicksTheIndicatorAndTheBarWidth)
{
    // The first value is a limit that is itself excluded: 9 of 36 is exactly 0.25 and already
    // counts as warning, and 18 of 36 is exactly 0.5 and counts as normal.
    const HackingScreenView::Indication critical{0.25f, Engine::Color::Red()};
    const HackingScreenView::Indication warning{0.5f, Engine::Color::Yellow()};
    const HackingScreenView::Indication normal{1, Engine::Color::Green()};
    const struct
    {
        float Left, Max, Width;
        const HackingScreenView::Indication* Expected;
    } cases[] = {
        {9, 36, 75, &warning},  {7, 36, 7.0f / 36 * 300, &critical},
        {18, 36, 150, &normal}, {17.9f, 36, 17.9f / 36 * 300, &warning},
        {-1, 36, 0, &critical}, {5, 0, 0, &critical},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Left);
        // The widths in the table belong to a bar 300 units wide, so 9 of 36 gives 0.25 * 300 =
        // 75.
        const float ratio = HackingScreenView::TimeRatio(c.Left, c.Max);
        EXPECT_NEAR(ratio * 300, c.Width, 1e-3f);
        // Compares addresses, so the function has to return a reference to one of its arguments; a
        // copy with equal values would not pass.
        EXPECT_EQ(&HackingScreenView::IndicationFor(ratio, critical, warning, normal), c.Expected);
    }
}

// Six numbers draw from sixteen pictures. The numbers are keys and not indexes into the picture
// list, so they may have gaps and come in any order.
TEST(HackingScreenPictures, EachOfferedNumberGetsItsOwnPictureDrawnAnewEachOpening)
{
    // A fixed seed makes the draws the same on every run, so the check for a changed map cannot
    // fail by chance on some runs.
    Engine::Random::InitState(3);
    std::vector<std::string> pictures;
    for (int i = 0; i < 16; ++i)
        pictures.push_back("Sprites/Hacking/Symbol" + std::to_string(i));
    const std::vector<int> numbers = {4, 9, 1, 7, 12, 3};
    std::set<std::string> firstOfEach;
    // One difference between two successive openings is enough. Two draws may happen to agree, so
    // a change is not demanded each time.
    bool redrawn = false;
    std::map<int, std::string> previous;
    for (int opening = 0; opening < 5; ++opening)
    {
        const std::map<int, std::string> map = HackingScreenView::MapPictures(pictures, numbers);
        // at() throws for a missing key, so 0 has to be an entry of the map although it is not
        // among the offered numbers.
        EXPECT_EQ(map.at(0), "") << "0 has no picture";
        std::set<std::string> used;
        for (int n : numbers)
        {
            ASSERT_TRUE(map.count(n));
            EXPECT_FALSE(map.at(n).empty());
            used.insert(map.at(n));
        }
        // A set drops duplicates, so six entries mean that no two numbers share a picture.
        EXPECT_EQ(used.size(), numbers.size()) << "each its own";
        if (opening > 0 && map != previous) redrawn = true;
        previous = map;
    }
    EXPECT_TRUE(redrawn);

    // Created only now, so that it catches what the short call below logs and nothing from the
    // draws above.
    Complaints complaints;
    std::vector<std::string> few = {"A", "B"};
    // Two pictures cannot cover three numbers: the last one, 8, goes without, and the whole call
    // logs a single complaint.
    const std::map<int, std::string> map = HackingScreenView::MapPictures(few, {5, 6, 8});
    EXPECT_EQ(map.at(8), "") << "no picture left";
    EXPECT_EQ(complaints.Lines.size(), 1u);
}

// Runs a clickable control and a read-only one side by side through the same steps, so that each
// difference comes from the flag given to Initialize.
TEST(HackingItem, AClickableSymbolReportsItsClicksAndAReadOnlyCellNeither)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("UI");
    const auto make = [scene](const std::string& name)
    {
        Engine::SceneObject* o = scene->CreateObject(name);
        // A scale other than 1 makes it visible that Initialize resets it.
        o->GetTransform().SetLocalScale({2, 2, 2});
        Engine::SceneObject* button = o->CreateChild("Button");
        button->AddComponent<Engine::UI::Button>();
        // The order of creation counts: the checks below reach the image as child 0 and the
        // background as child 1 of the button.
        button->CreateChild("Image")->AddComponent<Engine::UI::Image>();
        button->CreateChild("BG")->AddComponent<Engine::UI::Image>();
        return o->AddComponent<Game::GUI::HackingItemControl>();
    };
    Game::GUI::HackingItemControl* symbol = make("Symbol");
    Game::GUI::HackingItemControl* cell = make("Cell");
    symbol->Initialize(false);
    cell->Initialize(true);
    std::vector<Game::GUI::HackingItemControl*> clicks;
    // Both controls get a listener, so a click reported by the read-only cell would show up in the
    // list as well.
    for (auto* c : {symbol, cell})
        c->Click().AddListener([&clicks](Game::GUI::HackingItemControl* control)
                               { clicks.push_back(control); });
    symbol->Button()->Press();
    cell->Button()->Press();
    EXPECT_EQ(clicks, std::vector<Game::GUI::HackingItemControl*>{symbol});
    EXPECT_EQ(symbol->GetSceneObject()->GetTransform().LocalScale(), Engine::Vector3::One());
    Engine::SceneObject* cellButton = cell->GetSceneObject()->Child(0);
    EXPECT_FALSE(cellButton->Child(1)->ActiveSelf()) << "a read-only cell has no background";
    EXPECT_TRUE(symbol->GetSceneObject()->Child(0)->Child(1)->ActiveSelf());

    symbol->SetSprite("");
    EXPECT_FALSE(symbol->GetSceneObject()->Child(0)->Child(0)->ActiveSelf()) << "no picture, no image";
    symbol->SetSprite("Sprites/Hacking/Symbol3");
    EXPECT_TRUE(symbol->GetSceneObject()->Child(0)->Child(0)->ActiveSelf());
    EXPECT_EQ(symbol->Sprite(), "Sprites/Hacking/Symbol3");
    cell->SetImageColor(Engine::Color::Black());
    EXPECT_EQ(cell->ImageColor(), Engine::Color::Black());
    // Being read-only hides the background at first but does not lock it; the screen can still
    // show it later.
    cell->ShowBackground(true);
    EXPECT_TRUE(cellButton->Child(1)->ActiveSelf()) << "a solved cell";
}

// Controls are reused between games, so a smaller game must also deal with those it does not need.
// Surplus symbols are hidden, while surplus cells stay visible and look solved.
TEST(HackingItem, ASmallerGameAfterALargerOneHidesTheExtraSymbolsAndSolvesTheExtraCells)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("UI");
    const auto make = [scene](const std::string& name, bool readOnly)
    {
        Engine::SceneObject* o = scene->CreateObject(name);
        Engine::SceneObject* button = o->CreateChild("Button");
        button->AddComponent<Engine::UI::Button>();
        button->CreateChild("Image")->AddComponent<Engine::UI::Image>();
        button->CreateChild("BG")->AddComponent<Engine::UI::Image>();
        auto* control = o->AddComponent<Game::GUI::HackingItemControl>();
        control->Initialize(readOnly);
        return control;
    };
    std::vector<Game::GUI::HackingItemControl*> symbols, cells;
    // Nine symbols and four cells fit the first game exactly; the second uses six and two of them.
    for (int i = 0; i < 9; ++i)
        symbols.push_back(make("Symbol" + std::to_string(i), false));
    for (int i = 0; i < 4; ++i)
        cells.push_back(make("Cell" + std::to_string(i), true));
    std::vector<std::string> pictures;
    for (int i = 0; i < 16; ++i)
        pictures.push_back(std::string("P").append(std::to_string(i)));

    const std::vector<int> nine = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::map<int, std::string> map = HackingScreenView::MapPictures(pictures, nine);
    HackingScreenView::RefreshSolutions(symbols, nine, map);
    // A 0 in the row marks an entry that is already solved, so cell 1 is white while cell 0, which
    // still waits for 3, is black.
    HackingScreenView::RefreshPuzzle(cells, {3, 0, 7, 9}, map);
    for (auto* s : symbols)
        EXPECT_TRUE(s->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(cells[0]->ImageColor(), Engine::Color::Black()) << "a silhouette";
    EXPECT_EQ(cells[0]->Sprite(), map.at(3));
    EXPECT_EQ(cells[1]->ImageColor(), Engine::Color::White()) << "solved";

    const std::vector<int> six = {11, 12, 13, 14, 15, 16};
    map = HackingScreenView::MapPictures(pictures, six);
    HackingScreenView::RefreshSolutions(symbols, six, map);
    HackingScreenView::RefreshPuzzle(cells, {12, 15}, map);
    int shown = 0;
    for (size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i]->GetSceneObject()->ActiveSelf())
        {
            ++shown;
            // Symbol i shows the picture of the i-th offered number, so symbol 0 belongs to 11 and
            // symbol 5 to 16.
            EXPECT_EQ(symbols[i]->Sprite(), map.at(six[i]));
        }
    EXPECT_EQ(shown, 6) << "3 symbol buttons hidden";
    // The row {12, 15} fills cells 0 and 1, so the surplus starts at index 2.
    for (size_t i = 2; i < cells.size(); ++i)
    {
        EXPECT_EQ(cells[i]->ImageColor(), Engine::Color::White()) << "extra cells look solved";
        EXPECT_TRUE(cells[i]->GetSceneObject()->Child(0)->Child(1)->ActiveSelf());
    }
    // This cell was solved in the first game and has to show a symbol again in the second.
    EXPECT_EQ(cells[1]->Sprite(), map.at(15));
}

TEST(HackingScreenSignals, TheLightsBlinkOnceCriticalAndAWrongPickFlashesForAQuarterSecond)
{
    // An eighth of a second is exact in binary, so four steps add up to exactly 0.5 and two to
    // exactly 0.25, and the limits are met without rounding error.
    constexpr float FRAME = 0.125f;
    HackingScreenView::Signals signals;
    signals.Step(FRAME, false);
    EXPECT_FALSE(signals.LightsOn());
    std::string pattern;
    // Twelve steps cover 1.5 seconds: four on, four off, four on.
    for (int i = 0; i < 12; ++i)
    {
        signals.Step(FRAME, true);
        pattern += signals.LightsOn() ? '#' : '.';
    }
    EXPECT_EQ(pattern, "####....####") << "the first switch shows them, then every 0.5 s";
    signals.Step(FRAME, false);
    EXPECT_FALSE(signals.LightsOn()) << "off once no longer critical";

    signals.Flash();
    EXPECT_TRUE(signals.ErrorShowing());
    // The flash still shows after 0.125 seconds and is gone once the full 0.25 is reached. It runs
    // down although the time is not critical.
    signals.Step(FRAME, false);
    EXPECT_TRUE(signals.ErrorShowing());
    signals.Step(FRAME, false);
    EXPECT_FALSE(signals.ErrorShowing()) << "0.25 s";
    signals.Flash();
    // Clear ends a flash at once, without waiting for a step.
    signals.Clear();
    EXPECT_FALSE(signals.ErrorShowing());
    EXPECT_FALSE(signals.LightsOn());
}

} // namespace
