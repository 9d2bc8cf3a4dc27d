// Bear traps from the level's traps manager: springing on the player, the hidden player, the despawn
// after their time and the sounds of each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Hiding/IHidingPlace.h"
#include "game/Gameplay/Managers/TrapsManager.h"
#include "game/Gameplay/Objects/BearTrap.h"
#include "game/Messages/MessageID.h"
#include "tests/game/Player/PlayerTestSupport.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;
using Game::MessageID;

namespace
{

/// A hiding spot that is not an enterable object.
class Corner : public Engine::Component, public IHidingPlace
{
public:
    // The hidden test works without invisibility, so its result rests on the player being hidden
    // and not on being unseen.
    bool IsInvisibleAfterEnter() const override { return false; }
    // Movement stays allowed, so a player hidden here can still be walked onto the trap.
    bool CanMove() const override { return true; }
    bool CanUse() const override { return true; }
    Game::Gameplay::Player* Player() const override { return m_Player; }
    void Use(Game::Gameplay::Player* p) override { m_Player = p; }
    void Leave(Game::Gameplay::Player*) override { m_Player = nullptr; }
    void Invalidate() override {}

private:
    Game::Gameplay::Player* m_Player = nullptr;
};

// Gives each test a fresh level with its traps manager and a player standing clear of the place
// where SpawnAhead puts a trap. Tests then spring the trap by walking the player onto it.
class BearTraps : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadAndSpawn("Traps.json"));
        Manager = Get<TrapsManager>("Director/Traps");
        // The start is six metres short of the trap at z 3, so a spawned trap has no victim until
        // a test walks forward.
        WalkTo({0, 0, -3});
    }
    BearTrap* SpawnAhead()
    {
        BearTrap* trap = Manager->SpawnTrap({0, 0, 3});
        EXPECT_NE(trap, nullptr);
        return trap;
    }
    // The count keeps growing over the trap's life: 1 after the spawn sound, 2 after the first
    // snap.
    static size_t OneShots(BearTrap* trap) { return trap->GetComponent<Engine::AudioSource>()->OneShotCount(); }
    static bool Snapped(BearTrap* trap)
    {
        return trap->GetComponent<Engine::Animator>()->GetBool("activate");
    }

    TrapsManager* Manager = nullptr;
};

TEST_F(BearTraps, APlayerSteppingInSpringsItEveryTimeWithTheSnapTheMessagesAndTheSound)
{
    BearTrap* trap = SpawnAhead();
    EXPECT_EQ(OneShots(trap), 1u) << "the spawned sound";
    // Both logs start after the spawn, so they hold nothing but what the steps cause. One keeps
    // the order of the ids, the other who sent them.
    TestSupport::OrderLog order({std::string(MessageID::Trap::Triggered), std::string(MessageID::Noise::Appeared)});
    TestSupport::BusLog senders({std::string(MessageID::Trap::Triggered), std::string(MessageID::Noise::Appeared)});
    WalkTo({0, 0, 3});
    EXPECT_EQ(trap->Victim(), Player);
    EXPECT_TRUE(Snapped(trap));
    EXPECT_EQ(order.Lines, (std::vector<std::string>{"trap.triggered", "noise.appeared"}));
    ASSERT_EQ(senders.Senders.size(), 2u);
    EXPECT_EQ(senders.Senders[0], trap);
    EXPECT_EQ(senders.Senders[1], trap) << "the trap is the noise guards inspect";
    EXPECT_EQ(OneShots(trap), 2u) << "the snap";

    // Walking out first matters, because the trap reacts to an entry and not to a player who stays
    // inside. Two messages per entry make 2 + 2 = 4 lines.
    WalkTo({0, 0, -3});
    WalkTo({0, 0, 3});
    EXPECT_EQ(order.Lines.size(), 4u) << "each entry springs it again";
    EXPECT_TRUE(trap->IsActive()) << "the trap does not take itself away";
}

TEST_F(BearTraps, AHiddenPlayerIsRecordedButSpringsNothing)
{
    BearTrap* trap = SpawnAhead();
    auto* corner = Scene->CreateObject("Corner")->AddComponent<Corner>();
    // The player hides before walking, so he is already hidden at the moment he enters the trap.
    Player->UseHidingPlace(corner);
    ASSERT_TRUE(Player->IsHidden());
    TestSupport::OrderLog order({std::string(MessageID::Trap::Triggered), std::string(MessageID::Noise::Appeared)});
    WalkTo({0, 0, 3});
    // The victim is stored whether or not the trap springs, so a set victim does not prove a snap.
    EXPECT_EQ(trap->Victim(), Player);
    EXPECT_FALSE(Snapped(trap));
    EXPECT_TRUE(order.Lines.empty());
    EXPECT_EQ(OneShots(trap), 1u) << "only the spawned sound";
}

TEST_F(BearTraps, ASpawnedTrapDespawnsThirtySecondsLaterSprungOrNotAndLeavesTheManagersList)
{
    for (bool sprung : {false, true})
    {
        SCOPED_TRACE(sprung ? "sprung" : "not sprung");
        // The walk back comes before the clock is read, so its time does not count against the
        // thirty seconds.
        WalkTo({0, 0, -3});
        const float at = Engine::Time::TimeSinceLevelLoad();
        BearTrap* trap = SpawnAhead();
        EXPECT_FLOAT_EQ(trap->EndTime(), at + 30);
        // A size of one in the second pass also shows that the first pass's trap has left the
        // list.
        ASSERT_EQ(Manager->SpawnedTraps().size(), 1u);
        if (sprung) WalkTo({0, 0, 3});
        // The two runs bracket the end time: 29.8 s is just short of 30, and 29.8 + 0.4 = 30.2 s
        // is just past it.
        Run(29.8f, DT);
        EXPECT_TRUE(trap->IsActive());
        Run(0.4f, DT);
        EXPECT_FALSE(trap->IsActive());
        EXPECT_EQ(trap->Victim(), nullptr);
        EXPECT_TRUE(Manager->SpawnedTraps().empty()) << "Despawned told the manager";
    }
}

TEST_F(BearTraps, DeactivatePlaysTheDespawnSoundAndATrapWithoutPoolOrListenerIsOnlyHidden)
{
    BearTrap* trap = SpawnAhead();
    trap->Deactivate();
    EXPECT_FALSE(trap->IsActive());
    bool released = false;
    // The trap's own source goes inactive with the trap, so the sound is looked for among the
    // mission audio's sources, by clip name.
    for (Engine::AudioSource* s : Find("Director/MissionAudio")->GetComponentsInChildren<Engine::AudioSource>(false))
        released |= s->IsPlaying() && s->Clip() && s->Clip()->m_Name == "Audio/Traps/Released";
    EXPECT_TRUE(released) << "the despawn sound outlives the trap's own source";
    EXPECT_TRUE(Manager->SpawnedTraps().empty());

    // The level's own trap, active without a spawn, despawns on its first frame.
    auto* lone = Get<BearTrap>("Director/LoneTrap");
    EXPECT_FALSE(lone->IsActive());

    Engine::SceneObject* loose =
        Engine::Templates::Instantiate(Engine::AssetRef<Engine::SceneTemplate>("Templates/Traps/BearTrap"), nullptr);
    ASSERT_NE(loose, nullptr);
    auto* plain = loose->GetComponent<BearTrap>();
    // Initialized and spawned by hand, with no manager taking part, so Despawn has nobody to tell
    // and must still hide the trap.
    plain->Initialize(Director);
    plain->Spawn();
    plain->Despawn();
    EXPECT_FALSE(plain->IsActive());
}

} // namespace
