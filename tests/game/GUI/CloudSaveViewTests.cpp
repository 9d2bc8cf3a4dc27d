// The cloud-save view on the city map, over the engine's local cloud back-end: sign-in, save and load
// behind their confirmations, the copies a load may meet, the status line's fade and the close button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/services/LocalServices.h"
#include "engine/ui/Graphic.h"
#include "game/GUI/Controls/HUDUserItemCounter.h"
#include "game/GUI/Views/CloudSaveView.h"
#include "game/GUI/Views/YesNoView.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Messages/MessageID.h"
#include "game/Saves/CloudSaveManager.h"
#include "game/User/InventoryUserData.h"
#include "tests/game/GUI/GUITestSupport.h"
#include "tests/game/GUI/MenuBoot.h"

using namespace Game::GUI;
using Game::Localization::LocalizationManager;
using Status = CloudSaveView::ECloudStatus;

namespace
{

// Has to match the name CloudSaveManager writes under. With another name the checks that no copy
// exists would pass whatever was saved.
constexpr const char* SAVE_NAME = "userData";

// Works the view by button names on a booted map and steps frames until its routines end. Each
// wait has a limit, so a routine that hangs fails the test instead of blocking it. OpenSignedIn
// returns null when the boot or the opening fails, so callers test the pointer first.
class CloudOnTheMap : public TestSupport::MenuBoot
{
protected:
    /// Boots to the map and opens the view; waits for the sign-in's answer.
    CloudSaveView* OpenSignedIn(Engine::ESignInStatus status = Engine::ESignInStatus::Success)
    {
        if (!BootMap()) return nullptr;
        // Has to be set before Show, because opening the view already starts the sign-in.
        Services->Cloud().SetSignInStatus(status);
        CloudSaveView* view = UI()->Show<CloudSaveView>();
        EXPECT_NE(view, nullptr);
        if (!view) return nullptr;
        EXPECT_TRUE(view->ImageWait()->GetSceneObject()->ActiveSelf()) << "busy while signing in";
        EXPECT_TRUE(RunUntil([&] { return !view->IsSigningIn(); }, 120));
        EXPECT_FALSE(view->ImageWait()->GetSceneObject()->ActiveSelf());
        return view;
    }
    // A load changes this object in place, so a pointer taken before the load still shows the
    // profile after it.
    Game::User::User* Profile() const { return UI()->User(); }
    std::string Line(const CloudSaveView* view) const
    {
        // A hidden line reads as empty, so the tests compare what is on screen and not text kept
        // in an inactive object.
        const Engine::UI::Text* text = view->TextDescription();
        return text->GetSceneObject()->ActiveSelf() ? text->String() : std::string();
    }
    static bool IsRed(const CloudSaveView* view)
    {
        // Alpha is left out, since the fade changes it while the message keeps its colour.
        const Engine::Color c = view->TextDescription()->GetColor();
        return c.r == 1 && c.g == 0 && c.b == 0;
    }
    YesNoView* Dialog() const
    {
        // The dialog object can exist while closed, so null here means that no question is open.
        YesNoView* dialog = View<YesNoView>();
        return dialog && dialog->IsOpened() ? dialog : nullptr;
    }
    /// Leaves a cloud copy with this text, as another device would have written it.
    void PutCloudCopy(const std::string& text)
    {
        // A manager of its own writes the copy, so the view is not involved. It is a local, so its
        // writing has to end before this function returns.
        Game::CloudSaveManager writer;
        writer.Save(text);
        ASSERT_TRUE(RunUntil([&] { return !writer.IsWriting; }, 120));
        ASSERT_TRUE(Services->Cloud().Exists(SAVE_NAME));
    }
    /// Presses a button of the view, then the dialog's answer, and waits for the routine to end.
    void Confirm(CloudSaveView* view, const char* button, const char* answer)
    {
        Press(view, button);
        YesNoView* dialog = Dialog();
        // A failed ASSERT leaves just this helper and the test goes on, so the message names the
        // button.
        ASSERT_NE(dialog, nullptr) << button;
        Frames(1);
        Press(dialog, answer);
        // Waits on both flags, which lets one helper serve save and load.
        ASSERT_TRUE(RunUntil([&] { return !view->IsSaving() && !view->IsLoading(); }, 240));
    }
};

} // namespace

TEST_F(CloudOnTheMap, SaveAsksFirstAndRejectingWritesNothingAndClearsTheLine)
{
    CloudSaveView* view = OpenSignedIn();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CloudStatus(), Status::SignedIn);
    EXPECT_EQ(Line(view), "Success");
    EXPECT_FALSE(IsRed(view));

    Press(view, "ButtonCloudSave");
    YesNoView* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Title(), LocalizationManager::GetText(6003));
    EXPECT_EQ(dialog->Description(), LocalizationManager::GetText(6025));
    // While the question is open the line holds this text; a rejection has to take it away again.
    EXPECT_EQ(Line(view), LocalizationManager::GetText(6638));
    Press(view, "ButtonClose");
    EXPECT_TRUE(view->IsOpened()) << "no closing while a routine runs";
    Press(dialog, "ButtonReject");
    // The routine takes up the answer in a later frame, so it gets two before its state is read.
    Frames(2);
    EXPECT_FALSE(view->IsSaving());
    EXPECT_EQ(Line(view), "");
    EXPECT_FALSE(Services->Cloud().Exists(SAVE_NAME));

    // Runs on the same view, so it also shows that the rejection left the save button usable.
    Confirm(view, "ButtonCloudSave", "ButtonAccept");
    EXPECT_EQ(Line(view), LocalizationManager::GetText(6631));
    EXPECT_FALSE(IsRed(view));
    ASSERT_TRUE(Services->Cloud().Exists(SAVE_NAME));
    // The routine has to give the buttons back when it ends; the close press, ignored before,
    // works now.
    EXPECT_TRUE(view->GetSceneObject()->FindChild("ButtonCloudSave")->GetComponent<Engine::UI::Button>()->Interactable());
    Press(view, "ButtonClose");
    EXPECT_FALSE(view->IsOpened());
}

TEST_F(CloudOnTheMap, ALoadReplacesTheProfileOnlyWithAReadableProfile)
{
    CloudSaveView* view = OpenSignedIn();
    ASSERT_NE(view, nullptr);
    Game::User::User* profile = Profile();
    ASSERT_NE(profile, nullptr);
    const std::string money = "Resource.Money";
    std::vector<HUDUserItemCounter*> counters;
    // The standalone money counters are gathered beforehand, to see that a load reaches the HUD as
    // well as the inventory.
    for (HUDUserItemCounter* c : UI()->GetSceneObject()->GetComponentsInChildren<HUDUserItemCounter>(true))
        if (c->IsStandalone() && c->ItemID() == money) counters.push_back(c);

    // Another device's profile: this one with more money.
    profile->Inventory().Add(money, 700);
    const int richer = profile->Inventory().GetAmount(money);
    // The copy is taken while the profile is 700 up, and 500 are removed afterwards. The two then
    // differ by 500, so a load that did nothing would be noticed.
    const std::string other = profile->GetUserData();
    profile->Inventory().Add(money, -500);
    // Text is the id of the expected status line, and Replaced tells whether the profile must
    // change. An empty copy is no error and its line is not red, while a copy that can't be read
    // as a profile is reported in red.
    const struct
    {
        const char* Name;
        std::string Copy;
        int Text;
        bool Red;
        bool Replaced;
    } cases[] = {
        {"empty copy", "", 6633, false, false},
        {"not a profile", R"({"Scores":[1,2,3]})", 6634, true, false},
        {"another profile", other, 6632, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        PutCloudCopy(c.Copy);
        // Taken anew for each case, right before the load, so a difference afterwards comes from
        // this load.
        const std::string before = profile->GetUserData();
        // A new recorder for each case, made after the copy is in place, counts just the messages
        // of this load.
        TestSupport::BusRecorder bus({Game::MessageID::User::DataImported});
        Confirm(view, "ButtonCloudLoad", "ButtonAccept");
        EXPECT_EQ(Line(view), LocalizationManager::GetText(c.Text));
        EXPECT_EQ(IsRed(view), c.Red);
        // One message per import and none for a failed load, so listeners don't refresh for
        // nothing.
        EXPECT_EQ(bus.Entries.size(), c.Replaced ? 1u : 0u);
        if (c.Replaced)
        {
            EXPECT_EQ(profile->Inventory().GetAmount(money), richer);
            for (const HUDUserItemCounter* counter : counters)
                EXPECT_EQ(counter->Counter(), richer) << counter->GetSceneObject()->Name();
        }
        else
            EXPECT_EQ(profile->GetUserData(), before) << "the profile is untouched";
    }
}

TEST_F(CloudOnTheMap, ARefusedSignInEndsSaveAndLoadRightAfterTheirConfirmation)
{
    CloudSaveView* view = OpenSignedIn(Engine::ESignInStatus::Canceled);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->CloudStatus(), Status::Failed);
    EXPECT_EQ(Line(view), "Canceled");
    EXPECT_TRUE(IsRed(view));
    // The buttons still ask although the sign-in failed; the failure takes effect once the
    // question is accepted.
    for (const char* button : {"ButtonCloudSave", "ButtonCloudLoad"})
    {
        SCOPED_TRACE(button);
        Confirm(view, button, "ButtonAccept");
        EXPECT_FALSE(view->ImageWait()->GetSceneObject()->ActiveSelf());
    }
    EXPECT_FALSE(Services->Cloud().Exists(SAVE_NAME));
    // A later opening in the same scene asks the service no more and fails at once.
    view->Close();
    // The same view object opens again, so `view` stays valid. Three frames are enough, as no
    // answer has to be waited for.
    UI()->Show<CloudSaveView>();
    Frames(3);
    EXPECT_FALSE(view->IsSigningIn());
    EXPECT_EQ(view->CloudStatus(), Status::Failed);
}

TEST_F(CloudOnTheMap, TheStatusLineFadesFiveSecondsAfterEachMessageOverOneSecond)
{
    CloudSaveView* view = OpenSignedIn();
    ASSERT_NE(view, nullptr);
    Engine::UI::Text* text = view->TextDescription();
    view->SetText("first", false);
    // Four seconds at 60 frames each. If the second message did not restart the wait, the fade
    // would begin one second later and the full alpha checked below would be gone.
    Frames(4 * 60);
    view->SetText("second", true);
    EXPECT_EQ(text->GetColor().a, 1.0f);
    // 298 frames, two short of the five seconds, so that frame rounding can't start the fade
    // early.
    Frames(5 * 60 - 2);
    EXPECT_EQ(text->GetColor().a, 1.0f) << "a new message restarts the wait";
    // 298 + 32 = 330 frames are 5.5 seconds, the middle of the fade. Alpha should be near 0.5, and
    // the range allows for some frames of offset.
    Frames(32);
    EXPECT_GT(text->GetColor().a, 0.3f);
    EXPECT_LT(text->GetColor().a, 0.7f);
    // 362 frames are just past the six seconds at which the fade ends. It changes the colour
    // alone, so the string is still there.
    Frames(32);
    EXPECT_EQ(text->GetColor().a, 0.0f);
    EXPECT_EQ(text->String(), "second");
    EXPECT_EQ(view->GetSceneObject()->FindChild("ButtonCloudDelete"), nullptr) << "not in the layout";
}

TEST_F(CloudOnTheMap, AViewGoneBeforeTheSignInAnswersIsNotCalled)
{
    ASSERT_NE(BootMap(), nullptr);
    // Half a second of latency keeps the request open long enough to destroy the view first; it
    // has to be set before Show sends the request.
    Services->Cloud().SetLatency(0.5f);
    CloudSaveView* view = UI()->Show<CloudSaveView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsSigningIn());
    Engine::Destroy(view->GetSceneObject());
    // 60 frames are one second, twice the latency, so the answer has certainly come.
    Frames(60);
    EXPECT_EQ(Services->Cloud().PendingRequests(), 0u) << "the answer came and found nobody";
}

// The map's layout has no delete button, so a view that has one is built by hand to see it hidden.
TEST(CloudSaveViewAlone, InitialisationHidesTheDeleteButtonTheLineAndTheBusyIndicator)
{
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("Map");
    Engine::SceneObject* ui = scene->CreateObject("UI");
    Engine::SceneObject* o = ui->CreateChild("CloudSaveView");
    auto* view = o->AddComponent<CloudSaveView>();
    for (const char* name : {"ButtonClose", "ButtonCloudSave", "ButtonCloudLoad", "ButtonCloudDelete"})
        o->CreateChild(name)->AddComponent<Engine::UI::Button>();
    o->CreateChild("ImageLoading")->AddComponent<Engine::UI::Image>();
    // Text left in the layout has to be cleared and not just hidden, or it could show when the
    // line is next switched on.
    o->CreateChild("TextDescription")->AddComponent<Engine::UI::Text>()->SetString("left over");
    // The frontend comes last, because initialising it sets up the view, which needs its children
    // by then.
    auto* frontend = ui->AddComponent<Frontend>();
    GUITest::FakeScene fakeScene;
    frontend->Initialize(&fakeScene);
    for (const char* name : {"ButtonCloudDelete", "ImageLoading", "TextDescription"})
        EXPECT_FALSE(o->FindChild(name)->ActiveSelf()) << name;
    EXPECT_EQ(view->TextDescription()->String(), "");
    EXPECT_TRUE(o->FindChild("ButtonCloudSave")->GetComponent<Engine::UI::Button>()->Interactable());
}
