/*
 * Exercises damage, stuns, healing, hurt sounds, teleport effects and markers on agents in the
 * test scene. Most tests take a spawned agent from the fixture, hit it with pooled damage records
 * directly or through a hit zone, then compare health, hook counters and running effects. Time
 * moves only through Run, so clips, heals and effects advance in simulated seconds. The agents of
 * a test share one settings object, and a test that needs other settings changes them before it
 * spawns the agent concerned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Objects/HUDRadarInfo.h"
#include "game/RPG/AttributeManager.h"
#include "tests/game/Agents/AgentTestSupport.h"
#include "tests/game/TestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;
using TestSupport::JournalAgent;

namespace
{

/// An agent with one hit zone per multiplier, an audio source and hurt clips, spawned at the point.
class AgentDamage : public TestSupport::AgentTest
{
protected:
    // Adds the audio source, the zones and the scene fields before Initialize and Spawn, so the
    // agent starts with all of them in place. Audio is overwritten by each call and therefore
    // belongs to the latest agent.
    JournalAgent* Spawned(const std::vector<float>& zoneMultipliers = {1}, bool stunEffect = true)
    {
        auto* agent = MakeAgent();
        Engine::SceneObject* root = agent->GetSceneObject();
        Audio = root->AddComponent<Engine::AudioSource>();
        Audio->SetPlayOnAwake(false);
        for (float m : zoneMultipliers)
            root->CreateChild("Zone")->AddComponent<HitZone>()->SetDamageMultiplier(m);
        Fields(agent, stunEffect);
        agent->Initialize(Director, Settings.get());
        agent->Spawn(Point);
        return agent;
    }
    /// Hurt clips of 0.6 and 0.8 s and the stun effect anchored at the agent, set as a scene file would.
    void Fields(Agent* agent, bool stunEffect)
    {
        // The closing brace is added last so that the optional stun member can be slipped in
        // before it.
        std::string json = R"({"m_HurtSounds": {"Clips": ["Audio/Agents/Hurt1"]})";
        if (stunEffect) json += R"(, "m_StunEffect": {"Effect": "Templates/Effects/AgentStun"})";
        json += "}";
        Engine::JsonError error;
        // A fatal assertion returns from the function it stands in, which must return void. That
        // is why this is a separate helper and not part of Spawned, which returns the agent.
        ASSERT_TRUE(Engine::Json::Read(json, *agent, &error)) << error.Message;
    }
    // The index follows the order of the multipliers given to Spawned, and at() throws if it is
    // out of range.
    HitZone* Zone(Agent* agent, size_t i) { return agent->HitZones().at(i).Get(); }
    /// Running effects made from the agent stun template.
    size_t StunEffects(Agent* agent) { return agent->RunningEffects().size(); }

    Engine::AudioSource* Audio = nullptr;
};

TEST_F(AgentDamage, DamageTimesMultiplierDownToZeroWithOneDeath)
{
    TestSupport::DeathListener deaths;
    struct Case
    {
        float damage;
        float multiplier;
        float health;
    };
    // Each case starts from a new agent with 100 health. A multiplier of 0 counts as one: 100 - 30
    // = 70. The others give 100 - 30 x 2 = 40 and 100 - 30 x 0.5 = 85, while 500 stops at 0
    // instead of going negative.
    const Case cases[] = {{30, 0, 70}, {30, 2, 40}, {30, 0.5f, 85}, {500, 1, 0}};
    for (const Case& c : cases)
    {
        JournalAgent* agent = Spawned();
        agent->TakeDamage(Record(c.damage, c.multiplier));
        EXPECT_FLOAT_EQ(agent->Health(), c.health) << c.damage << " x " << c.multiplier;
        EXPECT_EQ(agent->IsAlive(), c.health > 0);
        EXPECT_EQ(agent->CanBeAttacked(), c.health > 0);
    }
    // Only the last of the four cases is lethal, so one message is expected over all the agents.
    ASSERT_EQ(deaths.Senders.size(), 1u);

    // Dead or invincible: nothing changes, no stun either.
    JournalAgent* dead = Spawned();
    dead->TakeDamage(Record(500));
    // The record stays borrowed until the test's TearDown, so the same stun can be used again on
    // the invincible agent below.
    DamageData& stun = Record(10);
    stun.Debuffs.push_back({EDebuffType::Stun, 2});
    dead->TakeDamage(stun);
    dead->Kill();
    EXPECT_EQ(dead->Health(), 0);
    EXPECT_TRUE(dead->DizzySeconds.empty());
    EXPECT_EQ(dead->Died, 1);
    // One death from the cases above and one from this agent. The second hit and the Kill on the
    // dead agent add none.
    EXPECT_EQ(deaths.Senders.size(), 2u);

    JournalAgent* guarded = Spawned();
    guarded->SetInvincible(true);
    guarded->TakeDamage(stun);
    EXPECT_EQ(guarded->Health(), 100);
    EXPECT_TRUE(guarded->DizzySeconds.empty());
    guarded->Respawn(Point);
    EXPECT_FALSE(guarded->IsInvincible()) << "a respawn clears invincibility";
}

TEST_F(AgentDamage, TheStunComesBeforeTheLethalHit)
{
    TestSupport::DeathListener deaths;
    JournalAgent* agent = Spawned();
    DamageData& record = Record(500);
    // A debuff of type None is passed over, so its 9 seconds must not show up in DizzySeconds.
    record.Debuffs.push_back({EDebuffType::None, 9});
    record.Debuffs.push_back({EDebuffType::Stun, 1.5f});
    agent->TakeDamage(record);
    ASSERT_EQ(agent->DizzySeconds, (std::vector<float>{1.5f}));
    // Health was still full when the hook ran, which proves that debuffs are applied before the
    // 500 damage is taken off.
    EXPECT_EQ(agent->HealthAtDizzy[0], 100);
    EXPECT_EQ(agent->Health(), 0);
    EXPECT_EQ(deaths.Senders, (std::vector<Engine::Object*>{agent}));
}

TEST_F(AgentDamage, HitZonesAskTheAgentsImmunity)
{
    Settings->Immunity = EDamageType::Bullet;
    JournalAgent* agent = Spawned({2});
    HitZone* zone = Zone(agent, 0);
    EXPECT_EQ(zone->Owner(), static_cast<IAttackableObject*>(agent));

    struct Case
    {
        EDamageType type;
        bool accepted;
        float health;
    };
    // One agent takes all three hits, so health carries over: 100 - 10 x 2 = 80, then a refused
    // hit leaves 80, then 80 - 10 x 2 = 60. A hit is refused when the immunity covers its whole
    // type; a mixed type with one uncovered flag gets through with full damage.
    const Case cases[] = {
        {EDamageType::Bullet | EDamageType::Fire, true, 80}, // 34: fire gets through, doubled by the zone
        {EDamageType::Bullet, false, 80},                    // 2: refused, nothing else happens
        {EDamageType::Undefined, true, 60},                  // 0: always accepted
    };
    for (const Case& c : cases)
    {
        // The 7 is a marker value. An accepted hit overwrites it with the zone's 2, so finding 7
        // afterwards shows that the zone did not touch the record.
        DamageData& record = Record(10, 7, c.type);
        EXPECT_EQ(zone->IsValidHit(record), c.accepted) << static_cast<int>(c.type);
        EXPECT_EQ(zone->RegisterHit(record), c.accepted);
        EXPECT_FLOAT_EQ(record.Multiplier, c.accepted ? 2.0f : 7.0f)
            << "a refused record keeps its multiplier";
        EXPECT_FLOAT_EQ(agent->Health(), c.health);
    }
    // Direct damage does not ask.
    agent->TakeDamage(Record(10, 0, EDamageType::Bullet));
    // The multiplier 0 counts as one, so 60 - 10 = 50, although the zone refused this same type
    // above.
    EXPECT_FLOAT_EQ(agent->Health(), 50);
}

TEST_F(AgentDamage, StunsShowOneEffectThatKillEndsButDeathByDamageDoesNot)
{
    JournalAgent* agent = Spawned();
    agent->Dizzy(2);
    agent->Dizzy(3);
    EXPECT_EQ(agent->DizzySeconds, (std::vector<float>{2, 3})) << "the hook runs for each stun";
    ASSERT_EQ(StunEffects(agent), 1u) << "one effect for two stuns";
    GameplayEffect* effect = agent->RunningEffects()[0].Get();
    EXPECT_TRUE(effect->GetSceneObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(effect->Duration(), 2) << "not extended by the second stun";

    // It runs its own time, then leaves the list.
    Run(2.2f);
    // After 2.2 s the first stun's 2 s are over but the second one's 3 s are not, so the empty
    // list confirms that the effect kept its first duration.
    EXPECT_EQ(StunEffects(agent), 0u);

    // No time passes from here to the end of the test, so an effect can only leave the list
    // through the calls themselves.
    agent->Dizzy(5);
    ASSERT_EQ(StunEffects(agent), 1u);
    agent->TakeDamage(Record(500));
    EXPECT_EQ(StunEffects(agent), 1u) << "death by damage leaves the effect running";
    agent->Respawn(Point);
    EXPECT_EQ(StunEffects(agent), 0u);

    agent->Dizzy(5);
    // Fetched before Kill, because afterwards the list is empty and offers no way to reach the
    // effect.
    effect = agent->RunningEffects()[0].Get();
    agent->Kill();
    EXPECT_EQ(StunEffects(agent), 0u);
    EXPECT_TRUE(effect->IsFinished()) << "Kill ends it";
}

TEST_F(AgentDamage, AnAgentDestroyedBeforeItsStunEffectEndsIsLeftAlone)
{
    JournalAgent* agent = Spawned();
    agent->Dizzy(1);
    ASSERT_EQ(StunEffects(agent), 1u);
    GameplayEffect* effect = agent->RunningEffects()[0].Get();
    // The effect lives in the manager's pool, the agent goes first.
    effect->GetSceneObject()->SetParent(Effects->GetSceneObject());
    // Destroying an object takes its children along, so the effect had to be moved under the
    // manager first to outlive the agent.
    Engine::Destroy(agent->GetSceneObject());
    // Longer than the 1 s stun, so the effect reaches its end after the agent is gone.
    Run(1.5f);
    EXPECT_TRUE(effect->IsFinished()) << "its end callback found no agent and did nothing";
}

TEST_F(AgentDamage, StunsResistedOrWithoutEffectManager)
{
    Settings->Resists = EDebuffType::Stun;
    JournalAgent* resisting = Spawned();
    resisting->Dizzy(2);
    // Resistance stops the stun before the hook, unlike the two cases below, where only the
    // visible effect is absent.
    EXPECT_TRUE(resisting->DizzySeconds.empty());
    EXPECT_EQ(StunEffects(resisting), 0u);

    Settings->Resists = EDebuffType::None;
    JournalAgent* plain = Spawned({1}, false);
    plain->Dizzy(2);
    EXPECT_EQ(plain->DizzySeconds.size(), 1u);
    EXPECT_EQ(StunEffects(plain), 0u) << "no template, no effect";

    // The director is changed before the next agent is made, so that agent never has a manager to
    // ask for effects.
    Director->SetEffectManager(nullptr);
    JournalAgent* alone = Spawned();
    alone->Dizzy(2);
    EXPECT_EQ(alone->DizzySeconds.size(), 1u) << "the hook still runs";
    EXPECT_EQ(StunEffects(alone), 0u);
}

TEST_F(AgentDamage, HurtSoundsNeverOverlap)
{
    JournalAgent* agent = Spawned();
    Run(1);
    agent->TakeDamage(Record(1));
    EXPECT_EQ(Audio->OneShotCount(), 1u);
    Run(0.25f);
    agent->TakeDamage(Record(1));
    EXPECT_EQ(Audio->OneShotCount(), 1u) << "within the 0.6 s clip";
    // Now 0.75 s after the first clip began, past its 0.6 s. The count is of clips still playing,
    // so it stays at 1 when a new clip takes the place of the old one.
    Run(0.5f);
    agent->TakeDamage(Record(1));
    EXPECT_EQ(Audio->OneShotCount(), 1u) << "the first clip has ended and a second one plays";
    agent->Kill();
    // No time has passed since the second clip began, so the cry would overlap it and is left out.
    EXPECT_EQ(Audio->OneShotCount(), 1u) << "the death cry waits too";
}

TEST_F(AgentDamage, HealsStayBelowMaximumAndNeverReviveTheDead)
{
    JournalAgent* agent = Spawned();
    agent->TakeDamage(Record(50));
    agent->Heal(30);
    EXPECT_FLOAT_EQ(agent->Health(), 80);
    agent->Heal(30);
    // 80 + 30 would be 110, so the maximum of 100 cuts it off. The heal hook still runs for it,
    // hence two heals below.
    EXPECT_FLOAT_EQ(agent->Health(), 100);
    EXPECT_EQ(agent->Heals, 2);

    agent->TakeDamage(Record(500));
    agent->Heal(30);
    agent->Heal(30, 3);
    // Gives the heal over time the seconds it would need for its steps, so that a late one would
    // be noticed.
    Run(3);
    EXPECT_EQ(agent->Health(), 0) << "a dead agent is not healed";
    EXPECT_EQ(agent->Heals, 2);
}

TEST_F(AgentDamage, HealOverTimeStepsEverySecondAndASecondCancelsTheFirst)
{
    JournalAgent* agent = Spawned();
    agent->TakeDamage(Record(90));
    agent->Heal(30, 3);
    // 100 - 90 leaves 10. The 30 points are spread over 3 s, making steps of 10, and the first
    // brings health to 20.
    EXPECT_FLOAT_EQ(agent->Health(), 20) << "the first step at once";
    // The two short runs stop just before and just after the one-second mark, at 0.97 s and 1.03
    // s, to pin down when the second step falls.
    Run(0.97f);
    EXPECT_FLOAT_EQ(agent->Health(), 20);
    Run(0.06f);
    EXPECT_FLOAT_EQ(agent->Health(), 30) << "after one second";
    Run(1);
    EXPECT_FLOAT_EQ(agent->Health(), 40) << "after two";
    Run(2);
    EXPECT_FLOAT_EQ(agent->Health(), 40) << "three steps in all";

    // A fractional duration steps once more; a second heal replaces the first.
    agent->Heal(10, 2.5f);
    // 10 points over 2.5 s make 4 a step, so 40 becomes 44 at once.
    EXPECT_FLOAT_EQ(agent->Health(), 44);
    agent->Heal(6, 2);
    // 6 points over 2 s make 3 a step: 44 + 3 = 47.
    EXPECT_FLOAT_EQ(agent->Health(), 47);
    Run(3);
    // One more step of 3 gives 50. Had the first heal gone on, its steps of 4 would have pushed
    // health higher.
    EXPECT_FLOAT_EQ(agent->Health(), 50) << "the first heal stopped";

    // A heal over time ends once the agent dies, and does not revive it.
    agent->Heal(30, 10);
    // Stops between the first step and the one due after a second, so Kill comes while the heal is
    // still pending.
    Run(0.5f);
    agent->Kill();
    Run(3);
    EXPECT_EQ(agent->Health(), 0);
}

TEST_F(AgentDamage, ATeleportShowsItsEffectAtBothEnds)
{
    auto* agent = MakeAgent();
    Engine::JsonError error;
    ASSERT_TRUE(Engine::Json::Read(R"({"m_TeleportEffect": "Templates/Effects/SpawnFlash"})", *agent, &error));
    agent->Initialize(Director, Settings.get());
    agent->Spawn(Point);
    agent->Teleport({-2, 0, 7}, false);
    // Adds up the instances in use over all pools of the manager, so an effect from any template
    // would count.
    size_t shown = 0;
    for (const auto& pool : Effects->Effects())
        shown += pool->Used.size();
    EXPECT_EQ(shown, 0u) << "asked for no effect";

    agent->Teleport({-2, 0, 7}, true);
    std::vector<Vector3> at;
    for (const auto& pool : Effects->Effects())
        for (const auto& used : pool->Used)
            at.push_back(used->Position());
    EXPECT_EQ(at, (std::vector<Vector3>{Point->Position(), Vector3(-2, 0, 7)}));
}

TEST_F(AgentDamage, MaximumHealthWithoutAHealthAttribute)
{
    // An empty catalogue: no attribute records at all.
    TestSupport::MemoryContent content;
    // Differs from the fixture's 100, so the two health checks below can tell the settings value
    // from the usual one.
    Settings->Health = 120;
    JournalAgent* agent = Spawned();
    ASSERT_NE(agent->Attributes(), nullptr);
    EXPECT_EQ(agent->Attributes()->Health(), nullptr);
    EXPECT_FLOAT_EQ(agent->MaxHealth(), 120);
    EXPECT_FLOAT_EQ(agent->Health(), 120);
}

TEST_F(AgentDamage, MarkersFollowTheirAnchorsOrTheAgent)
{
    auto* agent = MakeAgent();
    Engine::SceneObject* root = agent->GetSceneObject();
    Engine::SceneObject* head = root->CreateChild("Head");
    Engine::JsonError error;
    auto* marker = head->AddComponent<HUDRadarInfo>();
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Types": [3, 6]})", *marker, &error));
    Engine::SceneObject* hidden = root->CreateChild("Hidden");
    hidden->SetActive(false);
    auto* inactive = hidden->AddComponent<HUDRadarInfo>();
    ASSERT_TRUE(Engine::Json::Read(R"({"m_Types": [1]})", *inactive, &error));
    agent->Initialize(Director, Settings.get());
    agent->Spawn(Point);

    using Game::GUI::ERadarItemType;
    EXPECT_EQ(agent->RadarInfos().size(), 1u) << "active anchors only";
    EXPECT_EQ(agent->GetPosition(ERadarItemType::Enemy), &head->GetTransform());
    EXPECT_EQ(agent->GetPosition(ERadarItemType::Suspicion), &head->GetTransform());
    // No active marker lists this type, so the position falls back to the agent's root.
    EXPECT_EQ(agent->GetPosition(ERadarItemType::Interaction), &root->GetTransform());
    EXPECT_EQ(agent->OwnerObject(), root);
    EXPECT_TRUE(agent->CanDisplay(ERadarItemType::Objective));
    // Walks the type values 0 to 8; only the two listed by the active marker may show off screen.
    // The 1 on the inactive anchor must have no effect.
    for (int t = 0; t <= 8; ++t)
    {
        const auto type = static_cast<ERadarItemType>(t);
        EXPECT_EQ(agent->ShowOffScreen(type), t == 3 || t == 6) << t;
    }
    EXPECT_EQ(agent->ItemType(), Game::GUI::ECompassType::Enemy);
    EXPECT_TRUE(agent->IsActive());
    agent->Kill();
    EXPECT_FALSE(agent->IsActive());
    EXPECT_EQ(agent->TargetPosition(), agent->Position()) << "no ray-cast target: the agent's own position";
}

} // namespace
