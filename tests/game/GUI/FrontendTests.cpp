/*
 * Exercises the frontend as the owner of a set of views: binding at set-up, the list of opened
 * views, tear-down, timed fades and interface sounds. The fixture builds a small interface whose
 * views, widget and screen controller write to one shared log, so a test can compare the exact
 * order of calls as well as the resulting state. Nothing is bound until Initialize runs, which
 * lets a test configure the frontend or rearrange the objects first. The fading tests reuse that
 * fixture and advance time frame by frame.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/BaseLogic/FadingView.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/IScreenController.h"
#include "game/GUI/BaseLogic/View.h"
#include "tests/game/GUI/GUITestSupport.h"

using namespace Game::GUI;
using Engine::Color;

namespace
{
// Shared by the test types below. SetUp clears it and Init clears it again after set-up, so tests
// that go through Init see just the entries of their own calls.
std::vector<std::string> g_Log;

// The frontend looks views up by class, so each N yields a separate type with the same logging.
// The base call comes first, so an entry is written after the base class has done its part.
template <int N> struct NamedView : View
{
    void OnOpen() override
    {
        View::OnOpen();
        g_Log.push_back("open " + Name());
    }
    void OnClose() override
    {
        View::OnClose();
        g_Log.push_back("close " + Name());
    }
};
using ViewA = NamedView<0>;
using ViewB = NamedView<1>;
using DialogView = NamedView<2>;

// Adds nothing to FadingView but a class of its own, which the lookup by exact class needs.
struct DefeatedLikeView : FadingView
{
};

struct Widget : GUIBehaviour
{
    void OnInitialize() override { g_Log.push_back("init " + Name()); }
};

struct Screen : Engine::Component, IScreenController
{
    Frontend* Bound = nullptr;
    void Initialize(Frontend* frontend) override
    {
        Bound = frontend;
        g_Log.push_back("screen");
    }
    void Deinitialize() override { g_Log.push_back("screen off"); }
};

class FrontendFixture : public ::testing::Test
{
protected:
    // Builds the tree without initialising it. A test calls Init, or Initialize directly when it
    // must set options first or wants to see the set-up entries in the log.
    void SetUp() override
    {
        g_Log.clear();
        root = scene->CreateObject("UI");
        a = Add<ViewA>("A");
        b = Add<ViewB>("B");
        dialog = Add<DialogView>("Dialog");
        defeated = Add<DefeatedLikeView>("Defeated");
        widget = root->CreateChild("Panel")->AddComponent<Widget>();
        screen = root->AddComponent<Screen>();
        frontend = root->AddComponent<Frontend>();
    }
    // The time scale is global, so a test that pauses the game would otherwise leave later tests
    // paused.
    void TearDown() override { Engine::Time::SetTimeScale(1); }

    // Each view gets its own child object, so activating or hiding one leaves its siblings alone.
    template <class T> T* Add(const char* name) { return root->CreateChild(name)->AddComponent<T>(); }
    void Init()
    {
        frontend->Initialize(&fakeScene);
        g_Log.clear();
    }
    std::vector<View*> Opened() const { return frontend->OpenedViews(); }

    // Must stay declared above scene, whose initializer already calls into the runtime.
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Test");
    GUITest::FakeScene fakeScene;
    Engine::SceneObject* root = nullptr;
    ViewA* a = nullptr;
    ViewB* b = nullptr;
    DialogView* dialog = nullptr;
    DefeatedLikeView* defeated = nullptr;
    Widget* widget = nullptr;
    Screen* screen = nullptr;
    Frontend* frontend = nullptr;
};
} // namespace

TEST_F(FrontendFixture, SetUpInitialisesViewsThenElementsThenScreenAndOpensTheDefaultView)
{
    // Has to precede Initialize, which opens the default view as its last logged step.
    frontend->SetDefaultView(b);
    frontend->Initialize(&fakeScene);

    EXPECT_EQ(g_Log, (std::vector<std::string>{"init Panel", "screen", "open B"}));
    EXPECT_EQ(screen->Bound, frontend);
    EXPECT_TRUE(frontend->IsInitialized());
    EXPECT_TRUE(frontend->IsReadyForActivation());
    ASSERT_EQ(frontend->Views().size(), 4u);
    EXPECT_TRUE(widget->IsInitialized());
    EXPECT_EQ(widget->Frontend(), frontend);
    EXPECT_FALSE(a->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(b->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(Opened(), (std::vector<View*>{b}));
    EXPECT_EQ(a->Frontend(), frontend);
}

TEST_F(FrontendFixture, WaitingForTheMissionKeepsTheInterfaceHiddenUntilStart)
{
    // Set before Initialize, because set-up is what hides the root. Being hidden does not mean
    // being unbound: the frontend already counts as initialized, and Start merely turns the root
    // on.
    frontend->SetWaitForMissionStart(true);
    frontend->Initialize(&fakeScene);
    EXPECT_FALSE(root->ActiveSelf());
    EXPECT_TRUE(frontend->IsInitialized());
    frontend->Start(&fakeScene);
    EXPECT_TRUE(root->ActiveSelf());
}

TEST_F(FrontendFixture, ShowClosesOpenViewsNewestFirstThenOpens)
{
    Init();
    frontend->Show<ViewA>();
    frontend->ShowDialog<ViewB>();
    frontend->ShowDialog<DialogView>();
    EXPECT_EQ(Opened(), (std::vector<View*>{a, b, dialog}));
    g_Log.clear();

    // With A, B and Dialog open, Show closes all three from the back of the list, even though B is
    // the view being requested, and then opens B afresh with the new context.
    EXPECT_EQ(frontend->Show<ViewB>(std::string("ctx")), b);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"close Dialog", "close B", "close A", "open B"}));
    EXPECT_EQ(Opened(), (std::vector<View*>{b}));
    EXPECT_EQ(std::any_cast<std::string>(b->Context()), "ctx");
    EXPECT_TRUE(b->IsOpened());
    EXPECT_FALSE(a->IsOpened());
}

TEST_F(FrontendFixture, ShowOfAMissingClassChangesNothing)
{
    root->FindChild("Dialog")->SetParent(nullptr);
    Init();
    frontend->Show<ViewA>();
    g_Log.clear();
    // The view moved out from under the frontend before set-up, so the frontend does not have it.
    EXPECT_EQ(frontend->Show<DialogView>(), nullptr);
    // The lookup has to fail before anything is closed: all three calls return null, the log stays
    // empty and A remains open.
    EXPECT_EQ(frontend->ShowDialog<DialogView>(), nullptr);
    EXPECT_EQ(frontend->Push<DialogView>(), nullptr);
    EXPECT_TRUE(g_Log.empty());
    EXPECT_EQ(Opened(), (std::vector<View*>{a}));
}

TEST_F(FrontendFixture, ShowingTheOpenViewAgainReopensItWithTheNewContextOnce)
{
    Init();
    frontend->Show<ViewA>(1);
    frontend->Show<ViewA>(2);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"open A", "close A", "open A"}));
    EXPECT_EQ(std::any_cast<int>(a->Context()), 2);
    EXPECT_EQ(Opened(), (std::vector<View*>{a}));

    // A is already open, so the dialog call must not add a second entry for it, unlike Push in the
    // next test.
    frontend->ShowDialog<ViewA>(3);
    EXPECT_EQ(Opened(), (std::vector<View*>{a}));
}

TEST_F(FrontendFixture, PushGoesToTheFrontWithoutCheckingAndCloseRemovesTheFirstEntry)
{
    Init();
    frontend->Show<ViewB>();
    frontend->Push<ViewA>();
    EXPECT_EQ(Opened(), (std::vector<View*>{a, b}));
    // Push does not look for an existing entry, so the same view is now listed twice. Close then
    // takes out one of them, {a, a, b} becoming {a, b}, and A reports itself closed although an
    // entry for it remains.
    frontend->Push<ViewA>();
    EXPECT_EQ(Opened(), (std::vector<View*>{a, a, b}));

    EXPECT_EQ(frontend->Close<ViewA>(), a);
    EXPECT_EQ(Opened(), (std::vector<View*>{a, b}));
    EXPECT_FALSE(a->IsOpened());
}

TEST_F(FrontendFixture, CloseOfAViewThatIsNotOpenDoesNothing)
{
    Init();
    frontend->Show<ViewB>();
    g_Log.clear();
    // The return value is the view that was found, not a sign that something was closed; the empty
    // log shows that OnClose did not run.
    EXPECT_EQ(frontend->Close<ViewA>(), a);
    EXPECT_TRUE(g_Log.empty());
    EXPECT_EQ(Opened(), (std::vector<View*>{b}));
}

TEST_F(FrontendFixture, ViewsAreFoundByTheirExactClass)
{
    Init();
    // The Defeated view derives from FadingView, yet asking for the base class finds nothing.
    EXPECT_EQ(frontend->GetView<FadingView>(), nullptr);
    EXPECT_EQ(frontend->GetView<DefeatedLikeView>(), defeated);
}

TEST_F(FrontendFixture, AViewThatClosesItselfLeavesTheOpenList)
{
    Init();
    frontend->Show<ViewA>();
    frontend->ShowDialog<ViewB>();
    // Called on the view itself, so the frontend learns of it through the view's close callback
    // and drops A from the middle of its bookkeeping while B stays open.
    a->Close();
    EXPECT_EQ(Opened(), (std::vector<View*>{b}));
    EXPECT_TRUE(frontend->IsAnyViewOpened());
    frontend->CloseAllViews();
    EXPECT_TRUE(Opened().empty());
    EXPECT_FALSE(frontend->IsAnyViewOpened());
}

// The close callback a view holds outlives the frontend component when that is destroyed apart from
// its object; closing the view afterwards must not reach the freed frontend (ASan).
TEST_F(FrontendFixture, AViewClosedAfterItsFrontendWasDestroyedStillCloses)
{
    Init();
    frontend->Show<ViewA>();
    // The reference turns null once the component is really gone. The frame step and the assert
    // make sure of that before Close, or the test would prove nothing.
    const Engine::Ref<Frontend> held(frontend);
    Engine::Destroy(frontend);
    GUITest::Step(runtime);
    ASSERT_TRUE(held.IsNull());
    a->Close();
    EXPECT_FALSE(a->IsOpened());
    EXPECT_EQ(g_Log.back(), "close A");
}

TEST_F(FrontendFixture, TearDownUnbindsViewsAndElementsButLeavesTheScreenController)
{
    Init();
    // Deinitialize unbinds views and widget without logging a close or a "screen off". The second
    // Init shows that the same frontend can be bound again afterwards.
    frontend->Deinitialize();
    EXPECT_FALSE(a->IsInitialized());
    EXPECT_EQ(a->Frontend(), nullptr);
    EXPECT_FALSE(widget->IsInitialized());
    EXPECT_TRUE(g_Log.empty());

    Init();
    frontend->Show<ViewA>();
    // Goes further than Deinitialize: the open view leaves the list and the screen controller is
    // released as the last logged step.
    frontend->DeinitializeFrontend();
    EXPECT_TRUE(Opened().empty());
    EXPECT_EQ(g_Log.back(), "screen off");
}

// --- Fading views ---------------------------------------------------------------------------------

class FadingFixture : public FrontendFixture
{
protected:
    // The base builds the defeated view, so it runs first; background and colours are in place
    // before Init binds the views. Tests on this fixture therefore do not call Init themselves.
    void SetUp() override
    {
        FrontendFixture::SetUp();
        background = defeated->GetSceneObject()->AddComponent<Engine::UI::Image>();
        defeated->SetBackground(background);
        defeated->SetColors(kFrom, kTo);
        Init();
    }
    static constexpr Color kFrom{0, 0, 0, 0};
    static constexpr Color kTo{0, 0, 0, 1};
    Engine::UI::Image* background = nullptr;
};

// Frames of 1/64 s against a 0.25 s fade-in advance the fade by exactly a quarter per frame.
TEST_F(FadingFixture, FadeInReachesItsColourOneFrameAfterItsTime)
{
    frontend->Show<DefeatedLikeView>();
    EXPECT_EQ(background->GetColor(), kFrom);
    const float dt = 0.0625f;
    // Each frame adds 0.0625 / 0.25 = 0.25, but the first one still draws the start colour, so the
    // fade takes five frames instead of four.
    const float expected[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (float alpha : expected)
    {
        EXPECT_TRUE(defeated->IsFadingIn());
        GUITest::Step(runtime, 1, dt);
        EXPECT_FLOAT_EQ(background->GetColor().a, alpha);
    }
    EXPECT_FALSE(defeated->IsFadingIn());
}

TEST_F(FadingFixture, AZeroFadeInSetsTheTargetAtOnce)
{
    defeated->SetFadeInDuration(0);
    frontend->Show<DefeatedLikeView>();
    EXPECT_EQ(background->GetColor(), kTo);
    EXPECT_FALSE(defeated->IsFadingIn());
}

TEST_F(FadingFixture, FadeOutClosesTheViewWhenItEnds)
{
    defeated->SetFadeInDuration(0);
    defeated->SetFadeOutDuration(0.25f);
    frontend->Show<DefeatedLikeView>();
    defeated->Close(true);
    EXPECT_TRUE(defeated->IsFadeOutClosing());
    // Four frames show progress 0, 0.25, 0.5 and 0.75, leaving alpha at 1 - 0.75 = 0.25 with the
    // view still open. The fifth frame reaches the end and closes it.
    GUITest::Step(runtime, 4, 0.0625f);
    EXPECT_TRUE(defeated->IsOpened());
    EXPECT_FLOAT_EQ(background->GetColor().a, 0.25f);
    GUITest::Step(runtime, 1, 0.0625f);
    EXPECT_FALSE(defeated->IsOpened());
    EXPECT_EQ(background->GetColor(), kFrom);
    EXPECT_TRUE(Opened().empty());
}

TEST_F(FadingFixture, ClosingThroughTheFrontendSkipsTheFadeOut)
{
    frontend->Show<DefeatedLikeView>();
    // No frame runs between the calls, so the view has to be shut inside Show itself; a fade-out
    // would still be pending at the check.
    frontend->Show<ViewA>();
    EXPECT_FALSE(defeated->IsOpened());
    frontend->ShowDialog<DefeatedLikeView>();
    frontend->CloseAllViews();
    EXPECT_FALSE(defeated->IsOpened());
    EXPECT_FALSE(defeated->IsFadeOutClosing());
}

TEST_F(FadingFixture, FadesStandStillWhileTheGameIsPaused)
{
    Engine::Time::SetTimeScale(0);
    frontend->Show<DefeatedLikeView>();
    GUITest::Step(runtime, 30);
    EXPECT_EQ(background->GetColor(), kFrom);
    EXPECT_TRUE(defeated->IsFadingIn());
    Engine::Time::SetTimeScale(1);
    // Five frames of 0.0625 s make 0.3125 s, enough for the 0.25 s fade to finish once time moves
    // again.
    GUITest::Step(runtime, 5, 0.0625f);
    EXPECT_EQ(background->GetColor(), kTo);
    EXPECT_FALSE(defeated->IsFadingIn());
}

TEST_F(FrontendFixture, InterfaceSoundsPlayOnTheFrontendsSourceAndMissingClipsAreIgnored)
{
    // Added before Init, since the frontend picks up its audio source during set-up.
    auto* source = root->AddComponent<Engine::AudioSource>();
    Engine::AudioClip click;
    click.m_Name = "UI/Click";
    click.m_Length = 0.2f;
    // Registered under its name so that SetClickSound can find it by "UI/Click" below.
    auto clip = Engine::AudioClips::Add(click);
    Init();
    EXPECT_EQ(frontend->AudioSource(), source);

    frontend->PlayClickSound(); // no click set yet
    EXPECT_EQ(source->OneShotCount(), 0u);
    frontend->SetClickSound("UI/Click");
    frontend->PlayClickSound();
    EXPECT_EQ(source->OneShotCount(), 1u);
    // Null clips are dropped both on the frontend and through a view, so the count stays at the
    // one real click.
    frontend->PlayOneShot(nullptr);
    a->AudioPlayOneShot(nullptr);
    EXPECT_EQ(source->OneShotCount(), 1u);

    a->AudioPlay(clip, 44100);
    EXPECT_EQ(source->Clip(), clip);
    EXPECT_TRUE(source->IsPlaying());
    a->AudioStop();
    EXPECT_FALSE(source->IsPlaying());
    // The clip registry is global; clearing it keeps this clip out of later tests.
    Engine::AudioClips::Clear();
}
