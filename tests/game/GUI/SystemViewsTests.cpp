// The rate-us prompt, the social view and the more-games list in the city map's scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/device/Device.h"
#include "engine/ui/EventSystem.h"
#include "game/GUI/Views/MapViews.h"
#include "game/GUI/Views/SocialViews.h"
#include "game/Map/MapItem.h"
#include "game/Marketing/RateUsManager.h"
#include "game/Marketing/ServiceSettings.h"
#include "game/Settings/UserSettings.h"
#include "tests/game/GUI/MenuBoot.h"

using namespace Game::GUI;
using Game::UserSettings;

namespace
{

// Both helpers read the booted map scene through UI() or Map(), so a test has to call BootMap
// before it uses them.
class SystemViews : public TestSupport::MenuBoot
{
protected:
    // Counts the one-shots on the UI's audio source, or gives 0 when there is none. The number is
    // useful only as a difference between two moments.
    size_t Clicks() const
    {
        const Engine::AudioSource* source = UI()->AudioSource();
        return source ? source->OneShotCount() : 0;
    }
    // Looks the place up by its path in the map's scene. Null means that the child or its
    // component is absent; the CityMap root itself has to exist.
    Game::Gameplay::MoreGamesMapItem* MoreGamesPlace() const
    {
        Engine::SceneObject* place = Map()->GetSceneObject()->GetScene()->FindRoot("CityMap")->FindChild("Map/MoreGames");
        return place ? place->GetComponent<Game::Gameplay::MoreGamesMapItem>() : nullptr;
    }
};

} // namespace

TEST_F(SystemViews, EachRateUsAnswerTellsTheManagerWithOneClick)
{
    using R = RateUsView::EResult;
    using S = UserSettings::ERateUsState;
    // Later and Cancel share one result and end at NotSet. RateUs and Never both store Completed,
    // so the stored state cannot tell them apart and the opened store needs a column of its own.
    const struct
    {
        const char* Button;
        R Result;
        int State;
        bool StoreOpened;
    } cases[] = {
        {"ButtonRateUs", R::RateUs, static_cast<int>(S::Completed), true},
        {"ButtonLater", R::Later, static_cast<int>(S::NotSet), false},
        {"ButtonCancel", R::Later, static_cast<int>(S::NotSet), false},
        {"ButtonNever", R::Never, static_cast<int>(S::Completed), false},
    };
    ASSERT_NE(BootMap(), nullptr);
    auto* view = View<RateUsView>();
    ASSERT_NE(view, nullptr);
    // A click clip longer than the test, so each click stays counted.
    Engine::AudioClips::Add({"Test/Click", 60.0f});
    UI()->SetClickSound("Test/Click");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Button);
        // The stored state outlives a case: without this reset the Completed of ButtonRateUs would
        // still be there when the ButtonLater case starts.
        UserSettings::SetRateUsState(0);
        const size_t urls = Engine::Device::OpenedUrls().size();
        UI()->Show<RateUsView>();
        // The same view object serves all four cases, so showing it again has to clear the answer
        // of the case before.
        EXPECT_EQ(view->Result(), R::None);
        Frames(1);
        // Taken after the view is shown and a frame has passed, so that the difference covers the
        // press alone.
        const size_t clicks = Clicks();
        Press(view, c.Button);
        EXPECT_EQ(view->Result(), c.Result);
        EXPECT_FALSE(view->IsOpened());
        EXPECT_EQ(Clicks() - clicks, 1u);
        EXPECT_EQ(UserSettings::GetRateUsState(), c.State);
        EXPECT_EQ(Engine::Device::OpenedUrls().size() - urls, c.StoreOpened ? 1u : 0u);
    }
}

TEST_F(SystemViews, EachSocialButtonOpensItsPageOnce)
{
    ASSERT_NE(BootMap(), nullptr);
    const Game::Marketing::ServiceSettings& pages = Game::Marketing::ServiceSettings::Get();
    // The expected links come from the settings, so the test follows a changed page without an
    // edit here.
    const struct
    {
        const char* Button;
        std::string Url;
    } cases[] = {
        {"ButtonWeb", pages.WebURL},           {"ButtonMicroblog", pages.MicroblogURL},
        {"ButtonVideoChannel", pages.VideoChannelURL}, {"ButtonChatServer", pages.ChatServerURL},
        {"ButtonShortVideo", pages.ShortVideoURL},     {"ButtonPhotos", pages.PhotosURL},
    };
    auto* view = UI()->Push<SocialView>();
    ASSERT_NE(view, nullptr);
    std::vector<std::string> seen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Button);
        ASSERT_FALSE(c.Url.empty());
        const size_t before = Engine::Device::OpenedUrls().size();
        Press(view, c.Button);
        // Fatal on purpose: back() on an empty list would be undefined behaviour.
        ASSERT_EQ(Engine::Device::OpenedUrls().size(), before + 1);
        EXPECT_EQ(Engine::Device::OpenedUrls().back(), c.Url);
        // Compares the link with those of the earlier rows; over the six buttons that makes
        // 0+1+2+3+4+5 = 15 pairs.
        for (const std::string& s : seen)
            EXPECT_NE(s, c.Url) << "each its own page";
        seen.push_back(c.Url);
    }
    EXPECT_TRUE(view->IsOpened());
    Press(view, "ButtonClose");
    EXPECT_FALSE(view->IsOpened());
}

TEST_F(SystemViews, MoreGamesListsOursFirstHidesAnEmptyCompanyAndOpensTheStoreOnPointerDown)
{
    ASSERT_NE(BootMap(), nullptr);
    Game::Gameplay::MoreGamesMapItem* place = MoreGamesPlace();
    ASSERT_NE(place, nullptr);
    // The place lists A (theirs), B (ours), C (theirs, no company).
    ASSERT_EQ(place->Games().size(), 3u);
    // Copied before the view opens, so the later check of the place's order has something
    // independent to compare with.
    const std::string a = place->Games()[0].GoogleName, b = place->Games()[1].GoogleName,
                      c = place->Games()[2].GoogleName;
    ASSERT_TRUE(place->Games()[1].IsOurs && !place->Games()[0].IsOurs && !place->Games()[2].IsOurs);
    ASSERT_TRUE(place->Games()[2].Company.empty());

    // std::any is matched on the exact type it holds, so the cast to the base pointer decides what
    // the view can take out of it.
    auto* view = UI()->Push<MoreGamesView>(std::any(static_cast<Game::Gameplay::MapItem*>(place)));
    ASSERT_NE(view, nullptr);
    std::vector<GamePromoItemControl*> cells = view->Controls();
    ASSERT_EQ(cells.size(), 3u);
    // Ours moves to the front and the other two come in reverse: A, B, C is shown as B, C, A.
    const std::vector<std::string> expected = {b, c, a};
    for (size_t i = 0; i < cells.size(); ++i)
    {
        SCOPED_TRACE(expected[i]);
        EXPECT_EQ(cells[i]->TextTitle()->String(), expected[i]);
        EXPECT_EQ(cells[i]->TextDescription()->String(), cells[i]->GameInfo().GoogleDescription);
        const bool companyShown = cells[i]->TextCompany()->GetSceneObject()->ActiveInHierarchy();
        EXPECT_EQ(companyShown, !cells[i]->GameInfo().Company.empty());
    }
    EXPECT_EQ(place->Games()[0].GoogleName, a) << "the place keeps its order";

    Engine::UI::PointerEventData down;
    const size_t before = Engine::Device::OpenedUrls().size();
    // No pointer-up or click follows, so the link has to open on the press itself. Cell 1 is C,
    // which shows that a game without a company still has a working link.
    cells[1]->OnPointerDown(down);
    ASSERT_EQ(Engine::Device::OpenedUrls().size(), before + 1);
    EXPECT_EQ(Engine::Device::OpenedUrls().back(), cells[1]->GameInfo().GoogleLink);

    Press(view, "ButtonClose");
    EXPECT_FALSE(view->IsOpened());
    UI()->Push<MoreGamesView>(std::any(static_cast<Game::Gameplay::MapItem*>(place)));
    // The vectors hold pointers, so equality means that the very same cell objects are used again,
    // in the same order.
    EXPECT_EQ(view->Controls(), cells) << "the same cells at the next opening";
}
