// Enemy memory: storing, sharing, invalidating and expiring facts, the shared pool, and the target
// derived from the newest fact still to deal with. Also the AI configuration's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "game/Gameplay/Interfaces/IAttractiveObject.h"
#include "tests/game/AI/AITestSupport.h"

using namespace Game::Gameplay;

namespace
{

/// A noise source at a fixed point.
class Noise : public Engine::Object, public IAttractiveObject
{
public:
    // Tests change this while a target refers to the noise. Position() returns it live, so a move
    // shows without a new fact.
    Engine::Vector3 At{0, 0, 0};
    float Range = 0;
    Engine::Vector3 Position() const override { return At; }
    float MaxDistance() const override { return Range; }
    // Does nothing, so a test marks a noise as dealt with by calling Verified() on the target.
    void Inspect(Agent*) override {}
};

// Built on AITest directly, so the floor and navigation surface that EnemyArena's constructor
// bakes are not set up here.
class FactsTest : public TestSupport::AITest
{
};

// Counts the stored facts, invalid ones included: after a loss the count is still 3 although one
// fact is valid.
size_t Count(Enemy* e) { return e->Facts()->Facts().size(); }

} // namespace

// Facts are keyed by sender and kind, in the receivers' memories as well as in the sender's own.
TEST_F(FactsTest, StoresOneFactPerSenderAndKind)
{
    Enemy* a = MakeGuard({0, 0, 0});
    Enemy* b = MakeGuard({2, 0, 0});
    Enemy* c = MakeGuard({4, 0, 0});
    auto* player = MakePlayer({0, 0, 10});
    for (int i = 0; i < 2; ++i)
    {
        Fact* f = NewFact(a, EFactType::TargetVisual);
        f->TargetVisual.Reset(player);
        // The second argument asks for the fact to be shared, so both passes also reach b and c.
        a->Facts()->AddFact(f, true);
    }
    EXPECT_EQ(Count(a), 1u) << "two sightings by one enemy update one fact";
    Fact* f = NewFact(b, EFactType::TargetVisual);
    f->TargetVisual.Reset(player);
    b->Facts()->AddFact(f, true);
    // c received two sightings from a, merged into one, and one from b, which makes 2.
    EXPECT_EQ(Count(c), 2u) << "one fact per sender";
    EXPECT_EQ(c->Facts()->Facts()[0]->Sender.Get(), static_cast<IAIEntity*>(a));
}

// Invalidated facts stay in the list with IsValid cleared, while GetFact passes over them.
TEST_F(FactsTest, ALossInvalidatesTheOtherFactsAndBecomesTheTarget)
{
    Enemy* a = MakeGuard({0, 0, 0});
    auto* player = MakePlayer({0, 0, 10});
    Fact* seen = NewFact(a, EFactType::TargetVisual);
    seen->TargetVisual.Reset(player);
    a->Facts()->AddFact(seen, false);
    Noise noise;
    Fact* heard = NewFact(a, EFactType::TargetObject);
    heard->TargetObject.Reset(&noise);
    a->Facts()->AddFact(heard, false);
    Fact* lost = NewFact(a, EFactType::TargetLost);
    lost->Position = {1, 0, 2};
    a->Facts()->AddFact(lost, false);
    // Stops the test here if a fact is missing, since the lines below index up to 2.
    ASSERT_EQ(Count(a), 3u);
    EXPECT_FALSE(a->Facts()->Facts()[0]->IsValid);
    EXPECT_FALSE(a->Facts()->Facts()[1]->IsValid);
    EXPECT_TRUE(a->Facts()->Facts()[2]->IsValid);
    EXPECT_EQ(a->Facts()->GetFact(EFactType::TargetVisual), nullptr);
    // The target is derived from the facts during Update. A step of 0 refreshes it without letting
    // time pass.
    a->Targets()->Update(0);
    EXPECT_EQ(a->Targets()->Target()->Type(), ETargetType::Position);
    EXPECT_EQ(a->Targets()->Target()->Position(), (Engine::Vector3{1, 0, 2}));
}

TEST_F(FactsTest, SharesWithinTheSendersDistanceAndHonoursTheIgnoreFlags)
{
    struct Case
    {
        const char* name;
        // The limit is inclusive. With a reach of 20 m the squared limit is 400: 20 m gives 400
        // and is in, 20.5 m gives 420.25 and is out.
        float distance;
        bool senderIgnoresReporting, receiverIgnoresReceiving, received;
    } cases[] = {
        {"at 20 m", 20, false, false, true},
        {"at 20.5 m", 20.5f, false, false, false},
        {"sender ignores reporting", 5, true, false, false},
        {"receiver ignores receiving", 5, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Guards of the earlier cases leave the list, so only this case's pair takes part in the
        // share.
        Spawns->SpawnedEnemies().clear();
        Enemy* sender = MakeGuard({0, 0, 0});
        Enemy* other = MakeGuard({c.distance, 0, 0});
        Config(sender)->Facts.IgnoreFactReporting = c.senderIgnoresReporting;
        Config(other)->Facts.IgnoreFactReceiving = c.receiverIgnoresReceiving;
        sender->Facts()->AddFact(NewFact(sender, EFactType::TargetLost, 20), true);
        EXPECT_EQ(Count(sender), 1u) << "the sender always stores its own";
        EXPECT_EQ(Count(other), c.received ? 1u : 0u);
    }
}

TEST_F(FactsTest, AFactExpiresOnTheFrameItsLifetimeRunsOut)
{
    Enemy* a = MakeGuard({0, 0, 0});
    a->Facts()->AddFact(NewFact(a, EFactType::TargetLost, 20, 30), false);
    // 59 steps of 0.5 s make 29.5 s, just short of the 30 s lifetime. The 60th lands on 30
    // exactly, because 0.5 has no rounding error in binary, so the expiry also covers equality.
    for (int i = 1; i < 60; ++i)
        a->Facts()->Update(0.5f);
    EXPECT_EQ(Count(a), 1u) << "after 59 updates";
    // Taken right before the last update, so the difference can come only from that update.
    const size_t freeBefore = FactsManager::CachedCount();
    a->Facts()->Update(0.5f);
    EXPECT_EQ(Count(a), 0u) << "at the 60th update";
    EXPECT_EQ(FactsManager::CachedCount(), freeBefore + 1) << "back in the pool";
}

// The pool is static and shared by all enemies, so its counts on entry depend on what ran before.
// The test first drains it to reach a known state and compares the used count with a baseline.
TEST_F(FactsTest, ThePoolGrowsByEightAndTakesBackOnlyWhatItHandedOut)
{
    std::vector<Fact*> taken;
    // Empties the pool so that the next request has to make new records.
    while (FactsManager::CachedCount() > 0)
        taken.push_back(FactsManager::GetCachedFact());
    const size_t used = FactsManager::UsedCount();
    taken.push_back(FactsManager::GetCachedFact());
    EXPECT_EQ(FactsManager::CachedCount(), 7u) << "eight made, one handed out";
    EXPECT_EQ(FactsManager::UsedCount(), used + 1);
    Fact* last = taken.back();
    FactsManager::ReturnFact(last);
    // The second return must change nothing. The free count goes from 7 to 8, not 9; a record
    // listed as free twice could later be handed to two owners who overwrite each other.
    FactsManager::ReturnFact(last);
    EXPECT_EQ(FactsManager::CachedCount(), 8u) << "a double return frees the record once";
    // The record returned last is the first to be handed out again.
    EXPECT_EQ(FactsManager::GetCachedFact(), last);
    EXPECT_EQ(FactsManager::GetCachedFact() == last, false) << "one record is never handed out twice";
    taken.push_back(FactsManager::GetCachedFact());
    for (Fact* f : taken)
        FactsManager::ReturnFact(f);
}

// Facts are dealt with from the newest to the oldest, and each step needs Verified() followed by
// Update() to show.
TEST_F(FactsTest, TheTargetFollowsTheNewestValidUninspectedFact)
{
    Enemy* a = MakeGuard({0, 0, 0});
    Noise first, second;
    first.At = {1, 0, 1};
    second.At = {2, 0, 2};
    for (Noise* n : {&first, &second})
    {
        // Two facts of one kind from one sender, but about different objects. Both must be kept,
        // unlike repeated sightings of one player, or there would be nothing to fall back on once
        // the second is verified.
        Fact* f = NewFact(a, EFactType::TargetObject);
        f->TargetObject.Reset(n);
        a->Facts()->AddFact(f, false);
    }
    TargetsManager& t = *a->Targets();
    t.Update(0);
    EXPECT_EQ(t.Target()->TargetObject(), &second);
    EXPECT_EQ(t.Target()->Position(), second.At);
    // Marks the fact behind the target as dealt with; the next Update then picks another.
    t.Target()->Verified();
    t.Update(0);
    EXPECT_EQ(t.Target()->TargetObject(), &first) << "verified moves on";
    t.Target()->Verified();
    t.Update(0);
    EXPECT_FALSE(t.HasTarget()) << "nothing left to inspect";
}

// Verified() retires noises, but a seen agent must stay the target, so the same player is picked
// again after the next Update.
TEST_F(FactsTest, AgentTargetsAreNeverVerified)
{
    Enemy* a = MakeGuard({0, 0, 0});
    auto* player = MakePlayer({0, 0, 3});
    Fact* f = NewFact(a, EFactType::TargetVisual);
    f->TargetVisual.Reset(player);
    a->Facts()->AddFact(f, false);
    a->Targets()->Update(0);
    a->Targets()->Target()->Verified();
    a->Targets()->Update(0);
    EXPECT_EQ(a->Targets()->Target()->TargetAgent(), player);
}

// One enemy goes through the kinds of target in turn: none, agent, object, position. Within a kind
// there is no Update between checks, so HasValidTarget must read the current state of the player
// or noise rather than a result stored at the last Update.
TEST_F(FactsTest, HasValidTargetFollowsEachRule)
{
    Enemy* a = MakeGuard({0, 0, 0});
    TargetsManager& t = *a->Targets();
    EXPECT_FALSE(t.HasValidTarget()) << "no target";

    auto* player = MakePlayer({0, 0, 3});
    Fact* seen = NewFact(a, EFactType::TargetVisual);
    seen->TargetVisual.Reset(player);
    a->Facts()->AddFact(seen, false);
    t.Update(0);
    EXPECT_TRUE(t.HasValidTarget()) << "a living agent";
    player->Hidden = true;
    EXPECT_FALSE(t.HasValidTarget()) << "hidden, still, unseen";
    player->Moving = true;
    EXPECT_TRUE(t.HasValidTarget()) << "hidden but moving";
    // Both flags are cleared first, so that death alone explains the next result.
    player->Hidden = player->Moving = false;
    player->Kill();
    EXPECT_FALSE(t.HasValidTarget()) << "dead";

    // Drops the facts of the previous stage so they cannot compete with the new one when the
    // target is picked.
    a->Facts()->Clean();
    // Held by a unique_ptr so that the test can destroy the noise while a fact still refers to it.
    auto noise = std::make_unique<Noise>();
    noise->At = {1, 0, 1};
    Fact* heard = NewFact(a, EFactType::TargetObject);
    heard->TargetObject.Reset(noise.get());
    a->Facts()->AddFact(heard, false);
    t.Update(0);
    EXPECT_TRUE(t.HasValidTarget()) << "an object";
    // An exact zero position is taken as having no position, so a real object standing at the
    // origin is not a valid target either.
    noise->At = {0, 0, 0};
    EXPECT_FALSE(t.HasValidTarget()) << "an object at the zero position";
    // The fact outlives its object here; its reference must notice the destruction instead of
    // reaching into freed memory.
    noise.reset();
    EXPECT_FALSE(t.HasValidTarget()) << "a gone object";

    a->Facts()->Clean();
    Fact* lost = NewFact(a, EFactType::TargetLost);
    lost->Position = {3, 0, 3};
    a->Facts()->AddFact(lost, false);
    t.Update(0);
    EXPECT_FALSE(t.HasValidTarget()) << "a position with no navigation mesh near it";
}

TEST_F(FactsTest, CleanAndDestructionReturnEveryFactToThePool)
{
    // Later counts are compared with this baseline, since the pool is shared and may already have
    // records in use.
    const size_t used = FactsManager::UsedCount();
    Enemy* a = MakeGuard({0, 0, 0});
    a->Facts()->AddFact(NewFact(a, EFactType::TargetLost), false);
    EXPECT_EQ(FactsManager::UsedCount(), used + 1);
    a->Despawn();
    EXPECT_EQ(FactsManager::UsedCount(), used);
    // Despawn has emptied the memory, so a new fact is added to give the destruction something to
    // return.
    a->Facts()->AddFact(NewFact(a, EFactType::TargetLost), false);
    // The list holds plain pointers, so the enemy is taken out before it is destroyed.
    Spawns->SpawnedEnemies().clear();
    // Immediate destruction, so the facts are back before the count is read on the next line.
    Engine::DestroyImmediate(a->GetSceneObject());
    EXPECT_EQ(FactsManager::UsedCount(), used) << "a destroyed enemy gives its facts back";
}

// The receivers of a shared fact are picked from where the enemies stand now, however they got
// there (moved, moved with a parent, moved back and forth between two shares) and however the list
// changed (reordered, shortened, an enemy twice, a null): always every enemy in reach, in list order.
TEST_F(FactsTest, SharingPicksExactlyTheEnemiesInReachInListOrderAsTheyMoveAndTheListChanges)
{
    std::vector<Enemy*> guards;
    // The multipliers and remainders scatter the guards in a fixed pattern with no two at the same
    // x. Guard 3, for example, stands at (111, 0, 39), since 159 % 120 is 39.
    for (int i = 0; i < 40; ++i)
        guards.push_back(MakeGuard({static_cast<float>((i * 37) % 200), 0, static_cast<float>((i * 53) % 120)}));
    Engine::SceneObject* holder = Scene->CreateObject("Holder");
    // Moving the holder later shifts this guard without any call on its own transform.
    guards[7]->GetSceneObject()->SetParent(holder);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // The reference answer: a plain walk over the director's list in order, skipping nulls. The
    // test is written as "not farther" rather than "within" because comparisons with NaN are
    // false, so an enemy at a NaN position, or any enemy under a NaN reach, counts as in reach. An
    // enemy listed twice appears twice.
    auto expected = [&](Engine::Vector3 from, float maxSqr) {
        std::vector<Enemy*> out;
        for (Enemy* e : Director->Enemies())
            if (e && !((e->GetTransform().Position() - from).SqrMagnitude() > maxSqr)) out.push_back(e);
        return out;
    };
    // The changes add up: each step starts from what the earlier ones left behind, so their order
    // matters.
    struct Step
    {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"as placed", [] {}},
        {"one walks a few metres", [&] { guards[3]->GetTransform().SetPosition({150, 0, 60}); }},
        {"moved away and back before a share", [&] {
             // The position is read at the far place between the two moves. The guard ends at
             // (151, 0, 61), about 1.4 m from the first centre, and must be found there.
             guards[4]->GetTransform().SetPosition({-500, 0, -500});
             (void)guards[4]->GetTransform().Position();
             guards[4]->GetTransform().SetPosition({151, 0, 61});
         }},
        {"moved with its parent", [&] { holder->GetTransform().SetPosition({-40, 0, 30}); }},
        {"list reordered", [&] { std::swap(Spawns->SpawnedEnemies()[0], Spawns->SpawnedEnemies()[20]); }},
        {"one leaves the list", [&] { Spawns->SpawnedEnemies().erase(Spawns->SpawnedEnemies().begin() + 5); }},
        {"one left the list and is gone", [&] {
             // The step before erased index 5, which still held this guard, so the list has no
             // pointer to it when it is destroyed.
             Engine::DestroyImmediate(guards[5]->GetSceneObject());
             // Lets the loop over the guards further down skip the destroyed one.
             guards[5] = nullptr;
             guards[6]->GetTransform().SetPosition({149, 0, 59});
         }},
        {"a null in the list", [&] { Spawns->SpawnedEnemies().push_back(nullptr); }},
        {"one stands nowhere", [&] { guards[9]->GetTransform().SetPosition({nan, 0, 10}); }},
        {"one listed twice", [&] { Spawns->SpawnedEnemies().push_back(guards[3]); }},
    };
    // Covers the edges: 0 accepts only an enemy exactly at the centre, 1e20 overflows to infinity
    // when squared as a float, and infinity and NaN accept every enemy in the list.
    const float reaches[] = {0, 3, 20, 45, 400, 1e20f, inf, nan};
    const Engine::Vector3 centres[] = {{150, 0, 60}, {0, 0, 0}, {100, 0, 50}, {-45, 0, 25}};
    // Numbers the shares. Facts from earlier steps may still be in a guard's memory, and this
    // number, carried in the position's x, tells the current one from those.
    int marker = 0;
    for (const Step& step : steps)
    {
        step.change();
        for (float reach : reaches)
            for (Engine::Vector3 at : centres)
            {
                SCOPED_TRACE(std::string(step.name) + ", reach " + std::to_string(reach) + ", from (" +
                             std::to_string(at.x) + ", " + std::to_string(at.z) + ")");
                std::vector<Enemy*> got;
                // Takes the squared reach, as the reference does, so both compare against the same
                // rounded value.
                Director->EnemiesWithin(at, reach * reach, got);
                // Comparing whole vectors checks order and repeats as well as membership.
                EXPECT_EQ(got, expected(at, reach * reach));
            }
        // And through the share itself: a loss told from guard 0's place reaches exactly those in reach.
        ++marker;
        Enemy* sender = guards[0];
        Fact* lost = NewFact(sender, EFactType::TargetLost, 45);
        lost->Position = {static_cast<float>(marker), 0, 0};
        sender->Facts()->AddFact(lost, true);
        const std::vector<Enemy*> reached = expected(sender->GetTransform().Position(), 45 * 45);
        for (Enemy* g : guards)
        {
            // The sender is left out because it stores its own fact whatever the reach.
            if (!g || g == sender) continue;
            const Fact* f = g->Facts()->GetFact(EFactType::TargetLost);
            // A guard out of reach may still hold an older loss from this sender. Its x is a lower
            // marker, so it does not count as received now.
            const bool got = f && f->Sender.Get() == static_cast<IAIEntity*>(sender) &&
                             f->Position.x == static_cast<float>(marker);
            EXPECT_EQ(got, std::find(reached.begin(), reached.end(), g) != reached.end())
                << step.name << ": guard " << (std::find(guards.begin(), guards.end(), g) - guards.begin());
        }
    }
}

TEST(AIConfigDefaults, RecordsCarryTheirDefaultsAndEmotesAreFoundById)
{
    AIConfig c;
    EXPECT_EQ(c.Eyes.SightRange, 30);
    EXPECT_EQ(c.Eyes.SightAngle, 130);
    EXPECT_EQ(c.Eyes.MiddleSightRange, 10);
    EXPECT_EQ(c.Eyes.MiddleSightAngle, 170);
    EXPECT_EQ(c.Eyes.NearSightRange, 5);
    EXPECT_EQ(c.Eyes.NearSightAngle, 200);
    EXPECT_EQ(c.Ears.HearingRange, 60);
    EXPECT_EQ(c.Ears.DetectingRange, 5);
    EXPECT_FALSE(c.Ears.IgnoreAlarms);
    EXPECT_EQ(c.Nose.Range, 10);
    EXPECT_FALSE(c.Facts.IgnoreFactReporting);
    EXPECT_FALSE(c.Facts.IgnoreFactReceiving);
    EXPECT_EQ(c.Facts.ReportTargetDistance, 20);
    EXPECT_EQ(c.Facts.ReportTargetLostDistance, 20);
    EXPECT_EQ(c.Facts.VisualTargetLifetime, 30);
    EXPECT_EQ(c.Facts.NoiseTargetLifetime, 30);
    EXPECT_EQ(c.IdleState.LookAtDuration, (Game::Utils::FloatRange{2, 5}));
    EXPECT_EQ(c.IdleState.RotationSpeed, 100);
    EXPECT_EQ(c.AlertState.LookAtDuration, (Game::Utils::FloatRange{5, 10}));
    EXPECT_EQ(c.AlertState.GoToDuration, (Game::Utils::FloatRange{5, 10}));
    EXPECT_EQ(c.AlertState.SeekingRange, (Game::Utils::FloatRange{3, 5}));
    EXPECT_EQ(c.AlertState.RotationSpeed, 150);
    EXPECT_EQ(c.PursuitState.MaxDistance, 0);
    EXPECT_EQ(c.PursuitState.StopDistance, 1.5f);
    EXPECT_EQ(c.PursuitState.CatchRange, 2);
    EXPECT_EQ(c.SeekingState.ChargeTime, 3);
    EXPECT_EQ(c.SeekingState.DischargeTime, 5);
    EXPECT_EQ(c.TauntState.Range, (Game::Utils::FloatRange{10, 20}));
    EXPECT_EQ(c.GuardState.ComfortZone, (Game::Utils::FloatRange{0, 5}));
    EXPECT_EQ(c.GuardState.PursuitZone, (Game::Utils::FloatRange{5, 20}));
    EXPECT_TRUE(c.CharmedState.Effect.IsEmpty());
    EXPECT_EQ(c.AlertState.RandomDuration(), 0) << "no range draws 0 seconds";

    // Resizing creates default records, which is why RecoveryTime can be checked below although
    // nobody set it.
    c.EmoteState.Emotes.resize(3);
    c.EmoteState.Emotes[0].ID = "Emote.Yawn";
    c.EmoteState.Emotes[1].ID = "Emote.Wave";
    c.EmoteState.Emotes[2].ID = "Emote.Wave";
    EXPECT_EQ(c.EmoteState.Emotes[0].RecoveryTime, 1);
    // Two records share this ID; the first one in the list wins.
    EXPECT_EQ(c.GetEmoteConfig("Emote.Wave"), &c.EmoteState.Emotes[1]);
    EXPECT_EQ(c.GetEmoteConfig("emote.wave"), nullptr) << "exact text";
    EXPECT_EQ(c.GetEmoteConfig("Emote.Sit"), nullptr);

    // The nested record types must be registered under their full dotted names to be found.
    const auto& registry = Engine::TypeRegistry::Instance();
    EXPECT_NE(registry.Find("Game.Gameplay.AIConfig.ClipData"), nullptr);
    EXPECT_NE(registry.Find("Game.Gameplay.AIConfig.EmoteData"), nullptr);
}
