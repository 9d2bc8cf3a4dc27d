// Scripted characters run from a scene file: the spawn point's steps in order, each until its command
// finishes, on a baked floor; doors and terminals used on command; the script restarting at every spawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/serialization/SceneFile.h"
#include "game/AI/IAIOpenableObject.h"
#include "game/AI/Scripts/AIScriptCommandManager.h"
#include "game/Agents/NPC.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"
#include "game/Gameplay/Managers/SpawnManager.h"
#include "game/Spawn/SpawnPoints.h"
#include "tests/game/AI/AITestSupport.h"

using namespace Game::Gameplay;
using Engine::Vector3;

namespace NpcScriptTest
{

/// A door an NPC opens or closes on command.
class StubDoor : public InteractiveObject, public IAIOpenableObject
{
public:
    bool Open = false;
    // Keeps the order and route of calls: the forced ones log "open" and "close", ordinary use
    // logs "interact", so a test can tell which route a script step took.
    std::vector<std::string> Calls;
    bool IsOpen() const override { return Open; }
    void ForceOpen(Agent*) override
    {
        Open = true;
        Calls.push_back("open");
    }
    void ForceClose(Agent*) override
    {
        Open = false;
        Calls.push_back("close");
    }
    bool Interact(Agent*) override
    {
        Calls.push_back("interact");
        return true;
    }
};

/// A terminal: not door-like, used remotely.
class StubTerminal : public InteractiveObject
{
public:
    std::vector<Agent*> UsedBy;

protected:
    void OnInteraction(Agent* agent) override { UsedBy.push_back(agent); }
};

// The quoted names must match the "type" strings in the scene text built by Point, which is how
// that text refers to these classes.
NJ_REGISTER_TYPE(StubDoor, "Tests.NpcStubDoor", InteractiveObject);
NJ_REGISTER_TYPE(StubTerminal, "Tests.NpcStubTerminal", InteractiveObject);

class NpcScript : public TestSupport::AITest
{
protected:
    NpcScript()
    {
        // The box is 1 m thick and centred at y = -0.5, so its top is at y = 0. It has to stand
        // before the bake, and its 40 m sides reach past Target at z = 10 and Side at x = 10.
        Wall({0, -0.5f, 0}, {40, 1, 40});
        EXPECT_TRUE(Scene->CreateObject("Navigation")->AddComponent<Engine::NavMeshSurface>()->Bake());
    }
    /// The level's targets and a point whose script is the given steps (JSON array items).
    NPCSpawnPoint* Point(const std::string& steps)
    {
        // The steps are pasted into the Data array as they are, so they must be JSON objects
        // separated by commas, with none trailing. They refer to objects by name, so a new target
        // needs an entry here.
        const std::string text = R"({"objects": [
          {"name": "Target", "transform": {"position": {"x": 0, "y": 0, "z": 10}}},
          {"name": "Side", "transform": {"position": {"x": 10, "y": 0, "z": 0}}},
          {"name": "Lamp"},
          {"name": "Door", "components": [{"type": "Tests.NpcStubDoor"}]},
          {"name": "Terminal", "components": [{"type": "Tests.NpcStubTerminal"}]},
          {"name": "NpcPoint", "components": [{"type": "Game.Gameplay.NPCSpawnPoint",
            "fields": {"m_ScriptData": {"Data": [)" +
                                 steps + R"(]}}}]}
        ]})";
        std::vector<std::string> problems;
        EXPECT_TRUE(Engine::SceneFiles::BuildFromText(text, "NpcLevel.json", *Scene, &problems));
        EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front());
        return Scene->FindRoot("NpcPoint")->GetComponent<NPCSpawnPoint>();
    }
    NPC* MakeNpc()
    {
        Engine::SceneObject* o = Scene->CreateObject("Npc");
        o->AddComponent<Engine::NavMeshAgent>()->SetRadius(0.3f);
        o->AddComponent<AIScriptCommandManager>();
        auto* npc = o->AddComponent<NPC>();
        npc->Initialize(Director, Settings.get());
        return npc;
    }
    static AIScriptCommandManager* Commands(NPC* npc) { return npc->CommandManager(); }
    // -1 stands for no running command. It equals none of the kinds the tests expect, so a script
    // that ended early fails a check instead of dereferencing null.
    static ECommandType Running(NPC* npc)
    {
        AIScriptCommand* c = Commands(npc)->CurrentCommand();
        return c ? c->Type() : static_cast<ECommandType>(-1);
    }
    static float Flat(Vector3 a, Vector3 b)
    {
        a.y = b.y = 0;
        return Vector3::Distance(a, b);
    }
    template <class T> T* Find(const char* name) { return Scene->FindRoot(name)->GetComponent<T>(); }
};

TEST_F(NpcScript, IdleThenWalkThenDespawnOneUpdateAfterArriving)
{
    // The checks below pair type 0 with Idle, 1 with GoTo and 9 with Despawn. The walk's Duration
    // of -1 sets no time limit, so arriving is what ends it.
    NPCSpawnPoint* point =
        Point(R"({"Type": 0, "Duration": 2}, {"Type": 1, "Destination": "Target", "Duration": -1},
                                    {"Type": 9})");
    NPC* npc = MakeNpc();
    npc->Spawn(point);
    EXPECT_EQ(Running(npc), ECommandType::Idle);
    // 1.9 s is just short of the 2 s idle; the further 0.2 s makes 2.1 s, just past it.
    Run(1.9f);
    EXPECT_EQ(Running(npc), ECommandType::Idle);
    EXPECT_LT(Flat(npc->Position(), {0, 0, 0}), 0.01f);
    Run(0.2f);
    EXPECT_EQ(Running(npc), ECommandType::GoTo);
    EXPECT_FLOAT_EQ(npc->NavMeshAgent()->Speed(), 1.5f) << "speed 0 walks at 1.5 m/s";
    bool arrived = false;
    // 10 m at 1.5 m/s takes about 6.7 s, and the loop allows 12 s. It stops on the first frame
    // that Despawn is current, so the frame after can be checked on its own.
    for (int i = 0; i < 32 * 12 && !arrived; ++i)
    {
        Runtime.Tick(1.0f / 32);
        arrived = Running(npc) == ECommandType::Despawn;
    }
    ASSERT_TRUE(arrived);
    EXPECT_LE(Flat(npc->Position(), {0, 0, 10}), 0.5f + 0.15f);
    EXPECT_TRUE(npc->IsSpawned());
    Runtime.Tick(1.0f / 32);
    EXPECT_FALSE(npc->IsSpawned()) << "despawned at the next update";
}

TEST_F(NpcScript, AWalkWithATimeLimitEndsWhereverTheCharacterIsAndTwoWalksShareOneCommand)
{
    NPCSpawnPoint* point = Point(R"({"Type": 1, "Destination": "Target", "Duration": 3, "Speed": 1},
                                    {"Type": 1, "Destination": "Side", "Duration": 1, "Speed": 2})");
    NPC* npc = MakeNpc();
    npc->Spawn(point);
    AIScriptCommand* first = Commands(npc)->CurrentCommand();
    Run(2.9f);
    EXPECT_EQ(Commands(npc)->CurrentCommand()->Data.Speed, 1);
    Run(0.2f);
    AIScriptCommand* second = Commands(npc)->CurrentCommand();
    EXPECT_EQ(second, first) << "one object per kind";
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Data.Speed, 2) << "with the second step's data";
    // In 3 s at 1 m/s the first walk covers about 3 m and leaves about 7 m to go, so the limits of
    // 2 m and 8.5 m hold even with a slow start.
    EXPECT_GT(Flat(npc->Position(), {0, 0, 0}), 2);
    EXPECT_LT(Flat(npc->Position(), {0, 0, 10}), 8.5f);
    Run(1.1f);
    EXPECT_FALSE(Commands(npc)->IsRunning()) << "the script has ended";
}

TEST_F(NpcScript, ATurnEndsOnlyWhenFacingTheDestinationWithinTenDegrees)
{
    NPCSpawnPoint* point = Point(R"({"Type": 3, "Destination": "Side", "Duration": 0.1, "Speed": 2})");
    NPC* npc = MakeNpc();
    npc->Spawn(point);
    Run(0.5f);
    EXPECT_EQ(Running(npc), ECommandType::RotateTo) << "the time limit does not end it";
    // The lambda stops ticking on the frame the script ends, so the angle below is the one at
    // which the turn finished. Ten seconds without an end fail the test.
    ASSERT_TRUE(
        [&]
        {
            for (int i = 0; i < 32 * 10; ++i)
            {
                if (!Commands(npc)->IsRunning()) return true;
                Runtime.Tick(1.0f / 32);
            }
            return false;
        }());
    EXPECT_LT(Vector3::Angle(npc->Forward(), {1, 0, 0}), 10.5f);
}

TEST_F(NpcScript, InteractClosesADoorThroughItsForcedCloseAndUsesATerminalRemotely)
{
    // IsOpen picks the direction: false closes, true opens. With Duration 0 the three steps follow
    // one another well within the 0.5 s run.
    NPCSpawnPoint* point = Point(R"({"Type": 4, "Interaction": "Door", "IsOpen": false, "Duration": 0},
                                    {"Type": 4, "Interaction": "Door", "IsOpen": true, "Duration": 0},
                                    {"Type": 4, "Interaction": "Terminal", "Duration": 0})");
    // Must come after Point, which creates the door. Starting open gives the first step something
    // to close.
    Find<StubDoor>("Door")->Open = true;
    NPC* npc = MakeNpc();
    npc->Spawn(point);
    Run(0.5f);
    EXPECT_EQ(Find<StubDoor>("Door")->Calls, (std::vector<std::string>{"close", "open"}));
    EXPECT_EQ(Find<StubTerminal>("Terminal")->UsedBy, (std::vector<Agent*>{npc}));
}

TEST_F(NpcScript, WaitShowHideAndAnUnknownStepEndTheScriptInOrder)
{
    struct Case
    {
        const char* name;
        const char* steps;
        float at;
        bool running, lampActive;
    } cases[] = {
        {"a negative wait ends at its first update", R"({"Type": 5, "Duration": -1})", 0.1f, false, true},
        {"a wait of 1 s is still waiting at 0.9 s", R"({"Type": 5, "Duration": 1})", 0.9f, true, true},
        {"a wait of 1 s has ended at 1.1 s", R"({"Type": 5, "Duration": 1})", 1.1f, false, true},
        {"hide the lamp", R"({"Type": 7, "WorldObject": "Lamp", "Duration": 0})", 0.1f, false, false},
        {"hide, then show it", R"({"Type": 7, "WorldObject": "Lamp", "Duration": 0},
                                  {"Type": 6, "WorldObject": "Lamp", "Duration": 0})",
         0.2f, false, true},
        {"a step of no kind ends the script", R"({"Type": 2}, {"Type": 7, "WorldObject": "Lamp"})", 0.2f,
         false, true},
        {"an idle without a time limit never ends", R"({"Type": 0, "Duration": -1})", 3, true, true},
    };
    // Each case runs its script for c.at seconds from the spawn. In the case of type 2 the lamp
    // staying active shows that the hide step after it was not reached.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        NPCSpawnPoint* point = Point(c.steps);
        NPC* npc = MakeNpc();
        npc->Spawn(point);
        Run(c.at);
        EXPECT_EQ(Commands(npc)->IsRunning(), c.running);
        EXPECT_EQ(Scene->FindRoot("Lamp")->ActiveSelf(), c.lampActive);
        // Objects are looked up by name, so this case's level must go before the next Point call
        // builds another with the same names. The floor and its mesh are not listed and stay for
        // all cases.
        for (const char* name : {"Target", "Side", "Lamp", "Door", "Terminal", "NpcPoint", "Npc"})
            Engine::DestroyImmediate(Scene->FindRoot(name));
    }
}

TEST_F(NpcScript, TheScriptRestartsFromItsFirstStepAtEverySpawn)
{
    NPCSpawnPoint* point = Point(R"({"Type": 0, "Duration": 0.2}, {"Type": 8, "Duration": -1})");
    NPC* npc = MakeNpc();
    npc->Spawn(point);
    Run(0.5f);
    EXPECT_EQ(Running(npc), ECommandType::Dead);
    npc->Despawn();
    npc->Spawn(point);
    // No tick runs between Spawn and this check, so the first step must already be current when
    // Spawn returns.
    EXPECT_EQ(Running(npc), ECommandType::Idle);
}

} // namespace NpcScriptTest
