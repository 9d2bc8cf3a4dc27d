/*
 * Checks the extension helpers on plain values, null pointers and small object trees, mostly for
 * what they do with empty or missing input. The collection tests work on local lists, while the
 * behaviour and button tests build a runtime and a scene, because components need an object to
 * live on. The random picks and the shuffle draw from one global generator, so those tests seed it
 * first. NothingWasDrawnSince then tells whether a call used up a draw, and it seeds the generator
 * again as it does so.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "game/Extensions/ActionExtensions.h"
#include "game/Extensions/ArrayExtensions.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/Extensions/ButtonExtensions.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/Extensions/ImageExtensions.h"
#include "game/Extensions/VectorExtensions.h"

using namespace Game;

namespace
{
// True when the next draw of the generator is the one a fresh generator with `seed` makes first.
bool NothingWasDrawnSince(uint64_t seed)
{
    // The draw has to come before InitState, which would overwrite the state being examined.
    // Afterwards the generator stands one draw past `seed`, so a caller that needs a known state
    // must seed it again.
    uint64_t next = Engine::Random::NextBits();
    Engine::Random::InitState(seed);
    return Engine::Random::NextBits() == next;
}
} // namespace

TEST(ActionExtensions, SafeInvokeCallsOnlyASetCallback)
{
    std::function<void(int, const std::string&)> none;
    // Calling an empty std::function directly throws std::bad_function_call, so getting past this
    // line is the check.
    ActionExtensions::SafeInvoke(none, 1, "x");
    int got = 0;
    // The sign carries the flag: 4 shows that both arguments arrived, while a flag passed as false
    // would give -4.
    std::function<void(int, bool)> set = [&](int v, bool b) { got = b ? v : -v; };
    ActionExtensions::SafeInvoke(set, 4, true);
    EXPECT_EQ(got, 4);
    void (*fn)() = nullptr;
    ActionExtensions::SafeInvoke(fn);
}

TEST(ArrayExtensions, NullAndEmptyArraysReadAsEmpty)
{
    using namespace ArrayExtensions;
    // The helpers take a list by reference or by pointer. The pointer form is what lets null in,
    // and null reads like an empty list.
    const std::vector<int>* none = nullptr;
    const std::vector<int> empty;
    const std::array<int, 3> three = {4, 5, 6};
    EXPECT_EQ(SafeLength(none), 0);
    EXPECT_EQ(SafeLength(three), 3);
    // The last index is the length minus one: 0 elements give -1 and 3 give 2. A caller has to
    // test for -1 before indexing.
    EXPECT_EQ(GetLastIndex(empty), -1);
    EXPECT_EQ(GetLastIndex(none), -1);
    EXPECT_EQ(GetLastIndex(three), 2);
    // A missing element comes back as 0 for int, which can't be told from a stored 0.
    EXPECT_EQ(GetFirstOrDefault(none), 0);
    EXPECT_EQ(GetFirstOrDefault(three), 4);
    EXPECT_EQ(GetLast(three), 6);
    EXPECT_EQ(GetLast(empty), 0);
    EXPECT_TRUE(IsEmpty(empty));
    // 4 fails the predicate and 5 is the first to pass, so the later 6 is not reached. On a null
    // list even a predicate that accepts everything yields the default.
    EXPECT_EQ(Find(three, [](int v) { return v > 4; }), 5);
    EXPECT_EQ(Find(none, [](int) { return true; }), 0);

    int a = 1, b = 2;
    std::vector<int*> pointers = {nullptr, &a};
    EXPECT_TRUE(Contains(pointers, &a));
    EXPECT_FALSE(Contains(pointers, &b));
    // The list does hold a null at index 0, so the false comes from the rule and not from an
    // absent element.
    EXPECT_FALSE(Contains(pointers, static_cast<int*>(nullptr))) << "null elements never match";
    // The cast gives the null a list type; a bare nullptr has none from which a template could
    // take the element type.
    EXPECT_FALSE(Contains(static_cast<const std::vector<int*>*>(nullptr), &a));
    EXPECT_EQ(GetFirstOrDefault(static_cast<const std::vector<int*>*>(nullptr)), nullptr);

    int sum = 0;
    // Folding the values into digits makes the order visible: 4, then 45, then 456. A plain sum
    // would be 15 in any order.
    ForEach(three, [&](const int& v) { sum = sum * 10 + v; });
    EXPECT_EQ(sum, 456);
    // An empty callback is accepted. On the null list the callback must not run, as it would set
    // the sum back to 0.
    ForEach(three, {});
    ForEach(none, [&](const int&) { sum = 0; });
    EXPECT_EQ(sum, 456);
}

TEST(ArrayExtensions, RandomElementOfOneDrawsNothing)
{
    const std::vector<int> one = {9};
    // One element leaves nothing to choose, so the pick must not use up a draw; otherwise every
    // later number from the same seed would shift.
    Engine::Random::InitState(5);
    EXPECT_EQ(ArrayExtensions::GetRandomElement(one), 9);
    EXPECT_TRUE(NothingWasDrawnSince(5));
    EXPECT_EQ(ArrayExtensions::GetRandomElement(std::vector<int>{}), 0);

    const std::vector<int> many = {1, 2, 3};
    std::map<int, int> seen;
    // The check above seeded the generator with 5 again, so these 300 picks are the same on each
    // run and don't miss a value by chance.
    for (int i = 0; i < 300; ++i) ++seen[ArrayExtensions::GetRandomElement(many)];
    EXPECT_EQ(seen.size(), 3u);
}

TEST(CollectionExtensions, AddsCountsAndPops)
{
    using namespace CollectionExtensions;
    std::vector<int> list = {1, 2};
    // A duplicate is refused and the list stays as it was; the return value tells whether the
    // element went in.
    EXPECT_FALSE(AddUnique(list, 2));
    EXPECT_EQ(list, (std::vector<int>{1, 2}));
    EXPECT_TRUE(AddUnique(list, 3));
    // An empty predicate counts every element, 3 of {1, 2, 3}; the odd test keeps 1 and 3.
    EXPECT_EQ(Count(list, {}), 3);
    EXPECT_EQ(Count(list, [](const int& v) { return v % 2 == 1; }), 2);
    EXPECT_EQ(Count(static_cast<const std::vector<int>*>(nullptr), {}), 0);

    // The flag decides whether the first element is also removed: true gives 1 and leaves {2, 3},
    // false then gives 2 and leaves the list alone.
    EXPECT_EQ(GetFirstOrDefault(list, true), 1);
    EXPECT_EQ(list, (std::vector<int>{2, 3}));
    EXPECT_EQ(GetFirstOrDefault(list, false), 2);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(GetLastIndex(static_cast<const std::vector<int>*>(nullptr)), -1);
    ClearSafe(&list);
    ClearSafe(static_cast<std::vector<int>*>(nullptr));
    EXPECT_TRUE(IsEmpty(list));
    EXPECT_EQ(GetFirstOrDefault(list, true), 0);

    int a = 1, b = 2;
    std::vector<int*> pointers;
    EXPECT_FALSE(AddNotNull(pointers, static_cast<int*>(nullptr)));
    EXPECT_TRUE(AddNotNull(pointers, &a));
    std::vector<int*> more = {nullptr, &b, nullptr, &a};
    // Nulls are dropped but repeats are kept, unlike in AddUnique: {a} plus {null, b, null, a}
    // gives {a, b, a}.
    AddRangeNotNull(pointers, more);
    AddRangeNotNull(pointers, static_cast<const std::vector<int*>*>(nullptr));
    EXPECT_EQ(pointers, (std::vector<int*>{&a, &b, &a}));
    EXPECT_EQ(GetLast(pointers), &a);
}

TEST(CollectionExtensions, RandomPicks)
{
    using namespace CollectionExtensions;
    Engine::Random::InitState(3);
    std::vector<int> none;
    // An empty list has no valid index, so the index pick gives -1 while the element picks give
    // the default 0.
    EXPECT_EQ(GetRandomElementIndex(none), -1);
    EXPECT_EQ(GetRandomItem(none), 0);
    EXPECT_EQ(GetRandomElement(none, false), 0);
    std::vector<int> one = {8};
    // Seeded again so that the draw check below covers just the picks from the one-element list.
    Engine::Random::InitState(3);
    EXPECT_EQ(GetRandomElementIndex(one), 0);
    EXPECT_EQ(GetRandomElement(one, false), 8);
    EXPECT_TRUE(NothingWasDrawnSince(3));

    // Without repeats, two elements alternate and a longer list never gives the same twice in a row.
    std::vector<int> two = {1, 2};
    int previous = GetRandomElement(two, false);
    for (int i = 0; i < 20; ++i)
    {
        int next = GetRandomElement(two, false);
        EXPECT_NE(next, previous);
        previous = next;
    }
    std::vector<int> five = {1, 2, 3, 4, 5};
    std::map<int, int> counts;
    // 0 is not in the list, so the first pick can't count as a repeat.
    previous = 0;
    for (int i = 0; i < 2000; ++i)
    {
        int next = GetRandomElement(five, false);
        ASSERT_NE(next, previous);
        ++counts[next];
        previous = next;
    }
    EXPECT_EQ(counts.size(), 5u);
    // The order after the picks is not promised, so a sorted copy is compared: no element may be
    // lost or doubled.
    std::vector<int> sorted = five;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5})) << "picks only reorder the list";

    std::map<int, int> repeats;
    for (int i = 0; i < 600; ++i) ++repeats[GetRandomElementIndex(five)];
    EXPECT_EQ(repeats.size(), 5u);
}

TEST(CollectionExtensions, ShuffleGivesEveryOrderAlike)
{
    Engine::Random::InitState(21);
    std::map<std::vector<int>, int> orders;
    const int trials = 6000;
    for (int i = 0; i < trials; ++i)
    {
        // Each trial starts from the same order; shuffling the previous result again could hide a
        // bias.
        std::vector<int> v = {1, 2, 3};
        CollectionExtensions::Shuffle(v);
        ++orders[v];
    }
    // An order that never came up has no entry in the map, so the loop below would miss it without
    // this check.
    ASSERT_EQ(orders.size(), 6u);
    // 6000 trials over 3! = 6 orders make 1000 each, and the tolerance is 1000 / 5 = 200, so 800
    // to 1200 passes.
    for (const auto& [order, n] : orders) EXPECT_NEAR(n, trials / 6, trials / 6 / 5) << order[0] << order[1] << order[2];

    std::vector<int> single = {1};
    Engine::Random::InitState(2);
    CollectionExtensions::Shuffle(single);
    EXPECT_TRUE(NothingWasDrawnSince(2));
}

namespace
{
struct Marker : Engine::Component
{
    // Tells apart the markers on objects of the same name; it stays 0 where the test gives no
    // number, as on the root.
    int Id = 0;
};
} // namespace

TEST(BehaviourExtensions, TagsActivationAndNamedChildren)
{
    using namespace BehaviourExtensions;
    Engine::Runtime runtime;
    Engine::Scene* scene = runtime.Scenes().CreateScene("S");
    Engine::SceneObject* root = scene->CreateObject("Root");
    auto* rootMarker = root->AddComponent<Marker>();

    EXPECT_FALSE(IsPlayer(rootMarker));
    // The tag belongs to the object, and the helpers read it through the component, so a change
    // shows at once.
    root->SetTag("Player");
    EXPECT_TRUE(IsPlayer(rootMarker));
    EXPECT_FALSE(IsEnemy(rootMarker));
    EXPECT_FALSE(IsPlayer(nullptr));
    root->SetTag("HidingPlace");
    EXPECT_TRUE(IsHidingPlace(rootMarker));

    // Root > A(Hint#1) > B(Cache#2, inactive) ; Root > Cache(#3)
    Engine::SceneObject* a = root->CreateChild("Hint");
    a->AddComponent<Marker>()->Id = 1;
    Engine::SceneObject* b = a->CreateChild("Cache");
    b->AddComponent<Marker>()->Id = 2;
    b->SetActive(false);
    root->CreateChild("Cache")->AddComponent<Marker>()->Id = 3;

    EXPECT_EQ(GetComponentInChildren<Marker>(rootMarker, "Hint")->Id, 1);
    // Two objects are named Cache. Without inactive ones the search passes over B and finds 3;
    // with them B comes first, because Hint's subtree is walked before the root's next child.
    EXPECT_EQ(GetComponentInChildren<Marker>(rootMarker, "Cache", false)->Id, 3);
    EXPECT_EQ(GetComponentInChildren<Marker>(rootMarker, "Cache", true)->Id, 2) << "depth-first order";
    EXPECT_EQ(GetComponentInChildren<Marker>(rootMarker, "Music", true), nullptr);
    EXPECT_EQ(GetComponentInChildren<Marker>(nullptr, "Hint"), nullptr);

    // The same pointer comes back, so no second marker was added.
    EXPECT_EQ(AddMissingComponent<Marker>(root), rootMarker);
    Engine::SceneObject* bare = root->CreateChild("Bare");
    Marker* added = AddMissingComponent<Marker>(bare);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(GetComponentNotAlloc<Marker>(added), added);
    EXPECT_EQ(AddMissingComponent<Marker>(nullptr), nullptr);

    // Activation acts on the owning object whichever component is passed: the marker switches it
    // off and the transform switches it on.
    SetActive(added, false);
    EXPECT_FALSE(bare->ActiveSelf());
    SetActive(&bare->GetTransform(), true);
    EXPECT_TRUE(bare->ActiveSelf());
    SetIsActive(nullptr, true);
    SetActive(static_cast<Engine::Component*>(nullptr), true);
}

TEST(VectorExtensions, FlattenAndReplaceAxes)
{
    using namespace VectorExtensions;
    Engine::Vector3 v{1, 2, 3};
    EXPECT_EQ(ToXZ(v), (Engine::Vector3{1, 0, 3}));
    // The lowest float marks an axis to keep, so y stays 2, while 0 is an ordinary value and
    // replaces z.
    EXPECT_EQ(ReplaceAxis(v, 9, -3.4028235e38f, 0), (Engine::Vector3{9, 2, 0}));
    // Axes left out at the end keep their value, so z stays 3.
    EXPECT_EQ(ReplaceAxis(v, KEEP_AXIS, 5), (Engine::Vector3{1, 5, 3}));
    // This is the next float above the lowest, so the marker is compared exactly, without a
    // tolerance.
    EXPECT_EQ(ReplaceAxis(v, -3.4028233e38f), (Engine::Vector3{-3.4028233e38f, 2, 3})) << "only the lowest value keeps";
}

namespace
{
// The alpha helpers accept this plain type with a colour getter and setter, so no scene is needed.
struct FakeImage
{
    Engine::Color m_Color{0.2f, 0.4f, 0.6f, 1.0f};
    Engine::Color GetColor() const { return m_Color; }
    void SetColor(Engine::Color c) { m_Color = c; }
};
} // namespace

TEST(ImageExtensions, AlphaIsClampedAndStepsMayPassTheTarget)
{
    using namespace ImageExtensions;
    FakeImage image;
    SetAlpha(&image, 1.7f);
    EXPECT_EQ(image.m_Color, (Engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
    SetAlpha(&image, 0.45f);
    EXPECT_FLOAT_EQ(image.m_Color.a, 0.45f);
    EXPECT_FLOAT_EQ(image.m_Color.b, 0.6f);

    // Each of these steps moves alpha by 0.1 toward 0.5 without stopping there: 0.45 to 0.55, then
    // back to 0.45.
    UpdateAlpha(&image, 0.5f, 0.1f, 1.0f);
    EXPECT_FLOAT_EQ(image.m_Color.a, 0.55f) << "the step overshoots";
    UpdateAlpha(&image, 0.5f, 0.1f, 1.0f);
    EXPECT_FLOAT_EQ(image.m_Color.a, 0.45f) << "and comes back";
    SetAlpha(&image, 0.5f);
    UpdateAlpha(&image, 0.5f, 0.1f, 1.0f);
    EXPECT_EQ(image.m_Color.a, 0.5f) << "at the target nothing changes";
    UpdateAlpha(&image, 0.0f, 1.0f, 2.0f);
    EXPECT_EQ(image.m_Color.a, 0.0f) << "clamped";
    SetAlpha(static_cast<FakeImage*>(nullptr), 1.0f);
    UpdateAlpha(static_cast<FakeImage*>(nullptr), 1.0f, 1.0f, 1.0f);
}

TEST(ButtonExtensions, CodeListenersComeAndGoSceneListenersStay)
{
    Engine::Runtime runtime;
    auto* button = runtime.Scenes().CreateScene("UI")->CreateObject("Play")->AddComponent<Engine::UI::Button>();
    int code = 0, wired = 0;
    // The persistent listener must survive the removal. Of two presses it counts both, while the
    // listener added from code counts just the one before it.
    button->OnClick().AddPersistentListener([&] { ++wired; });
    // A non-zero result means the listener was added; 0 is what a null button gives.
    EXPECT_NE(Game::ButtonExtensions::AddClickListener(button, [&] { ++code; }), 0);
    button->Press();
    Game::ButtonExtensions::RemoveAllListeners(button);
    button->Press();
    EXPECT_EQ(code, 1);
    EXPECT_EQ(wired, 2);
    EXPECT_EQ(Game::ButtonExtensions::AddClickListener(nullptr, [] {}), 0);
    Game::ButtonExtensions::RemoveAllListeners(nullptr);
}
