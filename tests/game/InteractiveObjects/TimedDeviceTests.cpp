// The workbench, the plank wall, the explosive place and the launch console of a small workshop level:
// what each use starts and when it ends.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/serialization/SceneFile.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentInventory.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Explosion/Explosion.h"
#include "game/Gameplay/InteractiveObjects/CraftingStationInteractiveObject.h"
#include "game/Gameplay/InteractiveObjects/TimedDevices.h"
#include "game/Gameplay/Managers/ProjectileManager.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "tests/game/TestSupport.h"
#include "tests/game/Zones/ZoneLevel.h"

using namespace Game::Gameplay;

namespace
{

/// Counts ItemCrafted calls.
class CraftListener : public Engine::Object
{
public:
    void OnCrafted() { ++Calls; }
    int Calls = 0;
};

/// A listener that lives on a scene object.
class CraftComponent : public Engine::Component
{
public:
    void OnCrafted() { ++Calls; }
    int Calls = 0;
};

/// One attribute entry the test sets.
class Contribution : public Game::RPG::IAttributeModifier
{
public:
    Contribution(std::string id, float value)
    {
        m_Data.AttributeID = std::move(id);
        m_Data.Value = value;
    }
    const Game::Settings::SpriteRef& Icon() const override { return m_Icon; }
    // Hands out the address of its own data, so an instance has to stay alive for as long as it is
    // registered.
    void GetModifiers(std::vector<Game::RPG::AttributeData*>& out) override { out.push_back(&m_Data); }

private:
    Game::RPG::AttributeData m_Data;
    Game::Settings::SpriteRef m_Icon;
};

// Loads the workshop level for each test and gives the tests short ways to reach its devices, hand
// out coins, count kits and effects, and write down the device clips as they begin. Devices are
// looked up by name below Director, so the names in the scene file are part of what these tests
// rely on.
class Workshop : public TestSupport::ZoneLevel
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadAndSpawn("Workshop.json"));
        Frames(1);
    }
    template <class T> T* Device(const std::string& name) { return Get<T>("Director/" + name); }
    void GiveCoin(int n = 1)
    {
        const auto* coin =
            Game::Settings::SettingsManager::GetSettings<Game::Settings::InventoryItemSettings>("InventoryItem.Coin");
        // The ASSERT returns from this helper alone; a test whose coin record is missing goes on
        // with no coins after the failure is recorded.
        ASSERT_NE(coin, nullptr);
        for (int i = 0; i < n; ++i)
            Player->Inventory()->AddGameplayItem(coin);
    }
    int Coins() const { return Player->Inventory()->GetGameplayInventoryItemsCount("InventoryItem.Coin"); }
    /// The decoy kits lying in the level.
    std::vector<Pickup*> Kits() const
    {
        std::vector<Pickup*> kits;
        // Walks the roots in scene order, so the list follows the order in which the kits stand in
        // the scene; the test of the two kits relies on the left one coming first.
        for (Engine::SceneObject* root : Scene->Roots())
            for (Pickup* p : root->GetComponentsInChildren<Pickup>(false))
                if (p->Settings() && p->Settings()->ID() == "InventoryItem.DecoyKit") kits.push_back(p);
        return kits;
    }
    size_t EffectsInUse(const char* path)
    {
        EffectManager* effects = Director->GetEffectManager();
        // Registering is used here to get the template effect that FindPool takes as its key; a
        // path with no pool gives 0 in place of a null access.
        GameplayEffect* t = effects->RegisterEffect(Engine::AssetRef<Engine::SceneTemplate>(path));
        EffectManager::EffectData* pool = effects->FindPool(t);
        return pool ? pool->Used.size() : 0;
    }
    /// Steps frames and notes each device clip the mission's audio starts, with the time since `from`.
    void Listen(float seconds, float from)
    {
        // Adding 0.5 rounds to the nearest whole frame; without it a quotient a hair below a whole
        // number would lose a frame.
        const int frames = static_cast<int>(seconds / DT + 0.5f);
        for (int i = 0; i < frames; ++i)
        {
            Frames(1);
            // Pairs the source with the clip name, so one clip on two sources counts twice, and a
            // source that changes its clip counts again.
            std::set<std::pair<const void*, std::string>> now;
            for (Engine::AudioSource* s : Find("Director/MissionAudio")->GetComponentsInChildren<Engine::AudioSource>(false))
                if (s->IsPlaying() && s->Clip() && s->Clip()->m_Name.starts_with("Audio/Devices/"))
                    now.insert({s, s->Clip()->m_Name});
            // A pair missing from the previous frame's set has just begun. A clip restarted on the
            // same source with no silent frame between is not noted again.
            for (const auto& p : now)
                if (!m_Playing.contains(p)) Heard.emplace_back(Engine::Time::TimeSinceLevelLoad() - from, p.second);
            // Kept between calls, so a clip that runs on from one Listen into the next is listed
            // once.
            m_Playing = std::move(now);
        }
    }
    Pickup* PlacePickup(const std::string& itemID, Engine::Vector3 at)
    {
        Engine::SceneObject* o = Scene->CreateObject("Pickup");
        o->GetTransform().SetPosition(at);
        auto* pickup = o->AddComponent<Pickup>();
        pickup->Initialize(Game::Settings::SettingsManager::GetSettings<Game::Settings::ItemSettings>(itemID), Director);
        EXPECT_NE(pickup->Settings(), nullptr) << itemID;
        Director->Pickups().push_back(pickup);
        return pickup;
    }

    std::vector<std::pair<float, std::string>> Heard;
    TestSupport::LogCapture Log;

private:
    std::set<std::pair<const void*, std::string>> m_Playing;
};

TEST_F(Workshop, ABenchWithoutCraftingTimeTakesOneCoinAndMakesBothKitsInTheSameUse)
{
    auto* bench = Device<CraftingStationInteractiveObject>("Bench");
    CraftListener listener;
    bench->AddItemCrafted(&listener, &CraftListener::OnCrafted);
    bench->AddItemCrafted(&listener, &CraftListener::OnCrafted);
    EXPECT_EQ(bench->ItemCraftedHandlerCount(), 1u) << "a second subscription of one handler is not added";
    GiveCoin(2);
    ASSERT_TRUE(bench->Interact(Player));
    EXPECT_EQ(Coins(), 1) << "one of each activation item";
    const std::vector<Pickup*> kits = Kits();
    ASSERT_EQ(kits.size(), 2u);
    EXPECT_LT(Engine::Vector3::Distance(kits[0]->Position(), Find("Director/Bench/Left")->GetTransform().Position()), 0.01f);
    EXPECT_LT(Engine::Vector3::Distance(kits[1]->Position(), Find("Director/Bench/Right")->GetTransform().Position()), 0.01f);
    EXPECT_EQ(EffectsInUse("Templates/Effects/SpawnFlash"), 2u) << "the spawn effect at each point";
    EXPECT_EQ(listener.Calls, 1);
    // All three are hidden straight after the use, as crafting starts and ends within Interact and
    // no frame is stepped in this test.
    EXPECT_FALSE(Find("Director/Bench/CoinShown")->ActiveSelf()) << "the coin was shown and is put away";
    EXPECT_FALSE(Find("Director/Bench/Cloth")->ActiveSelf());
    EXPECT_FALSE(Find("Director/Bench/Sparks")->ActiveSelf());
}

TEST_F(Workshop, ABenchWithCraftingTimeMakesItsKitThreeSecondsLaterWithoutTakingTheCoin)
{
    auto* bench = Device<CraftingStationInteractiveObject>("SlowBench");
    EXPECT_FALSE(Find("Director/SlowBench/Sparks")->ActiveSelf()) << "hidden at initialisation";
    CraftListener listener;
    bench->AddItemCrafted(&listener, &CraftListener::OnCrafted);
    GiveCoin();
    ASSERT_TRUE(bench->Interact(Player));
    EXPECT_TRUE(bench->IsCrafting());
    EXPECT_TRUE(Find("Director/SlowBench/Sparks")->ActiveSelf());
    EXPECT_TRUE(Find("Director/SlowBench/CoinShown")->ActiveSelf());
    EXPECT_FALSE(bench->CanInteract(Player)) << "not while crafting";
    // Brackets the crafting time: nothing at 2.9 s, the kit at 3.1 s. Margins wider than one frame
    // keep rounding in the step count from deciding the result.
    Run(2.9f, DT);
    EXPECT_TRUE(Kits().empty());
    Run(0.2f, DT);
    EXPECT_EQ(Kits().size(), 1u) << "the point whose item has no record makes nothing";
    // A failed lookup names the missing ID in the log and does not stop the bench's other point
    // from making its kit.
    EXPECT_TRUE(Log.Contains("InventoryItem.NoSuchItem"));
    EXPECT_EQ(Coins(), 1) << "made after the use: nothing is taken";
    EXPECT_EQ(listener.Calls, 1);
    EXPECT_TRUE(Find("Director/SlowBench/CoinShown")->ActiveSelf()) << "kept";
    EXPECT_FALSE(Find("Director/SlowBench/Sparks")->ActiveSelf());
    EXPECT_FALSE(bench->IsCrafting());
}

TEST_F(Workshop, ARefusedUseStillPutsTheCarriedItemsOnTheBenchAndADestroyedListenerIsSkipped)
{
    auto* bench = Device<CraftingStationInteractiveObject>("Bench");
    // Sets a list that the player can only half meet: the coin he carries is shown, yet the use is
    // refused and nothing is made.
    bench->SetActivationItems({"InventoryItem.Coin", "InventoryItem.Keycard"});
    GiveCoin();
    EXPECT_FALSE(bench->Interact(Player)) << "the keycard is missing";
    EXPECT_TRUE(Find("Director/Bench/CoinShown")->ActiveSelf());
    EXPECT_FALSE(Find("Director/Bench/Cloth")->ActiveSelf());
    EXPECT_TRUE(Kits().empty());

    bench->SetActivationItems({"InventoryItem.Coin"});
    auto* gone = Scene->CreateObject("Gone")->AddComponent<CraftComponent>();
    bench->AddItemCrafted(gone, &CraftComponent::OnCrafted);
    CraftListener kept;
    bench->AddItemCrafted(&kept, &CraftListener::OnCrafted);
    // The receiver is destroyed while still subscribed, and a frame passes before the bench calls
    // its handlers; the one subscribed after it must still be called.
    Engine::Destroy(gone->GetSceneObject());
    Frames(1);
    ASSERT_TRUE(bench->Interact(Player));
    EXPECT_EQ(kept.Calls, 1) << "the destroyed receiver is skipped";
}

TEST_F(Workshop, ThePlankWallsHoldShrinksWithTheBreakingSpeed)
{
    auto* wall = Device<PlankWallInteractiveObject>("Planks");
    struct Case
    {
        float Speed;
        float Hold;
    };
    Game::RPG::Attribute* speed = Player->Attributes()->BreakingSpeed();
    ASSERT_NE(speed, nullptr);
    // The expected holds fit 2 s * (1 - Speed / 100) with a floor: 40 gives 1.2 s, while 90 would
    // give 0.2 s and is held at 0.5 s.
    for (const Case& c : {Case{0, 2.0f}, Case{40, 1.2f}, Case{90, 0.5f}})
    {
        SCOPED_TRACE(c.Speed);
        Contribution contribution(speed->SettingsID(), c.Speed);
        Player->Attributes()->Register(&contribution);
        ASSERT_TRUE(wall->StartInteraction(Player));
        // 0.25 s is shorter than the shortest hold, so the use never completes and one wall serves
        // all three cases. The progress expected is 0.25 / 2.0 = 0.125, then about 0.21, then 0.5.
        Run(0.25f, DT);
        EXPECT_NEAR(wall->ActivationProgress(), 0.25f / c.Hold, 0.02f);
        wall->StopInteraction();
        // Without this the next case would also count this speed, and the manager would be left
        // with the address of a destroyed local.
        Player->Attributes()->Unregister(&contribution);
    }
}

TEST_F(Workshop, UsedPlanksFallThroughThePlayerSinkAfterFiveSecondsAndTheWallIsGoneAfterTen)
{
    auto* wall = Device<PlankWallInteractiveObject>("Planks");
    ASSERT_EQ(wall->Planks().size(), 3u);
    // Until the use the planks are held in place by being kinematic with gravity off. The use
    // flips both, and the sink turns kinematic on again, so that physics no longer moves them.
    for (const auto& p : wall->Planks())
    {
        EXPECT_TRUE(p->IsKinematic());
        EXPECT_FALSE(p->UseGravity());
    }
    ASSERT_NE(wall->Obstacle(), nullptr);
    EXPECT_TRUE(wall->Obstacle()->Enabled());
    ASSERT_TRUE(wall->Interact(Player));
    EXPECT_FALSE(wall->Obstacle()->Enabled()) << "enemies' paths open";
    for (const auto& p : wall->Planks())
    {
        EXPECT_FALSE(p->IsKinematic());
        EXPECT_TRUE(p->UseGravity());
        // Checked plank by plank, since the ignore is set for a pair of colliders and one missed
        // plank could still push the player.
        EXPECT_TRUE(Engine::Physics::GetIgnoreCollision(p->GetComponent<Engine::Collider>(), Player->Collider()));
    }
    Run(4.9f, DT);
    EXPECT_FALSE(wall->Planks()[0]->IsKinematic()) << "still falling";
    Run(0.2f, DT);
    Engine::Rigidbody* plank = wall->Planks()[0].Get();
    EXPECT_TRUE(plank->IsKinematic()) << "sinking";
    // Taken at 5.1 s, just after the sink began, so the next second measures its speed and not the
    // whole way: about 0.25 units down, and more than a fifth of the scale gone.
    const float y = plank->GetTransform().Position().y;
    const float scale = plank->GetTransform().LocalScale().x;
    Run(1.0f, DT);
    EXPECT_NEAR(plank->GetTransform().Position().y, y - 0.25f, 0.02f);
    EXPECT_LT(plank->GetTransform().LocalScale().x, scale * 0.8f);
    EXPECT_TRUE(Find("Director/Planks")->ActiveSelf());
    // 4.9 + 0.2 + 1.0 + 3.8 = 9.9 s, still there; the next 0.2 s passes the 10 s mark.
    Run(3.8f, DT);
    EXPECT_TRUE(Find("Director/Planks")->ActiveSelf());
    Run(0.2f, DT);
    EXPECT_FALSE(Find("Director/Planks")->ActiveSelf()) << "10 s after the use";
}

TEST_F(Workshop, TheChargeCountsDownFromTheLastClipThenExplodesOwnedByThePlayerAndIsGone)
{
    auto* charge = Device<PlaceExplosiveInteractiveObject>("Charge");
    ASSERT_NE(charge->ExplosionSettings(), nullptr);
    EXPECT_EQ(Director->GetExplosionManager()->Count("Explosion.Charge"), 1) << "one held ready";
    Engine::SceneObject* ring = Find("Director/Charge/Ring");
    EXPECT_FALSE(ring->ActiveSelf());
    EXPECT_FLOAT_EQ(ring->GetTransform().LocalScale().x, 3) << "the blast radius";
    const float start = Engine::Time::TimeSinceLevelLoad();
    ASSERT_TRUE(charge->Interact(Player));
    EXPECT_TRUE(ring->ActiveSelf());
    // Times are measured from the use, not from the call, so the second Listen below goes on with
    // the same clock: 4.0 + 0.35 = 4.35 s, just past the 4.25 s at which the charge goes off.
    Listen(4.0f, start);
    std::string heard;
    for (const auto& h : Heard) heard += std::to_string(h.first) + " " + h.second + "; ";
    ASSERT_EQ(Heard.size(), 4u) << heard;
    // The clips start 1.25 s apart, and the last at 3.75 s leaves half a second until the
    // explosion at 4.25 s.
    const std::pair<float, const char*> expected[] = {{0, "Audio/Devices/Countdown3"},
                                                      {1.25f, "Audio/Devices/Countdown2"},
                                                      {2.5f, "Audio/Devices/Countdown1"},
                                                      {3.75f, "Audio/Devices/ChargeSet"}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Heard[i].second, expected[i].second);
        EXPECT_NEAR(Heard[i].first, expected[i].first, 2 * DT) << Heard[i].second;
    }
    EXPECT_TRUE(Find("Director/Crate")->ActiveSelf());
    Listen(0.35f, start);
    EXPECT_FALSE(Find("Director/Charge")->ActiveSelf()) << "4.25 s: the device is gone";
    EXPECT_FALSE(Find("Director/Crate")->ActiveSelf());
    EXPECT_FALSE(ring->ActiveSelf());
    std::vector<Explosion*> shown;
    for (Engine::SceneObject* root : Scene->Roots())
        for (Explosion* e : root->GetComponentsInChildren<Explosion>(false))
            shown.push_back(e);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->Owner(), Player);
    EXPECT_FLOAT_EQ(shown[0]->Settings()->Radius, 3);
    EXPECT_LT(Engine::Vector3::Distance(shown[0]->Position(), {6, 0, -4}), 0.01f);
}

TEST_F(Workshop, AChargeWithoutClipsExplodesAtOnce)
{
    ASSERT_TRUE(Device<PlaceExplosiveInteractiveObject>("QuickCharge")->Interact(Player));
    // Two frames are enough here, so a charge with no clips does not wait out the half second that
    // follows the other charge's last clip.
    Frames(2);
    EXPECT_FALSE(Find("Director/QuickCharge")->ActiveSelf());
}

TEST_F(Workshop, TheConsoleHandsOverItsPickupSixPointEightSecondsAfterItsLaunch)
{
    // The keycard lies far away; the console, once finished, no longer keeps it back.
    Pickup* keycard = PlacePickup("InventoryItem.Keycard", {30, 0.5f, 30});
    ASSERT_NE(keycard, nullptr);
    auto* console = Device<RocketLaunchControl>("Console");
    EXPECT_EQ(console->GetPickup(), keycard);
    EXPECT_EQ(Device<RocketLaunchControl>("EmptyConsole")->GetPickup(), nullptr);
    const float start = Engine::Time::TimeSinceLevelLoad();
    ASSERT_TRUE(console->Interact(Player));
    Listen(4.6f, start);
    std::string heard;
    for (const auto& h : Heard) heard += std::to_string(h.first) + " " + h.second + "; ";
    ASSERT_EQ(Heard.size(), 4u) << heard;
    const std::pair<float, const char*> expected[] = {{0, "Audio/Devices/Countdown2"},
                                                      {1.25f, "Audio/Devices/Countdown1"},
                                                      {2.5f, "Audio/Devices/LaunchVoice"},
                                                      {4.5f, "Audio/Devices/Launch"}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(Heard[i].second, expected[i].second);
        EXPECT_NEAR(Heard[i].first, expected[i].first, 2 * DT) << Heard[i].second;
    }
    // The launch clip at 4.5 s starts the 6.8 s wait, so the hand-over is due at 11.3 s. The steps
    // end at 4.6, 11.2 and 11.4 s, the last two on either side of it.
    Listen(6.6f, start);
    EXPECT_FALSE(keycard->IsTaken()) << "4.5 + 6.8 s not yet reached";
    Listen(0.2f, start);
    EXPECT_TRUE(keycard->IsTaken());
    EXPECT_TRUE(Player->Inventory()->HasGameplayInventoryItem("InventoryItem.Keycard"));

    // Without its pickup a console plays its launch and gives nothing.
    Heard.clear();
    ASSERT_TRUE(Device<RocketLaunchControl>("EmptyConsole")->Interact(Player));
    // The time is still counted from the first console's use; only the clip's name is checked
    // here, so that offset does not matter.
    Listen(9.0f, start);
    ASSERT_EQ(Heard.size(), 1u);
    EXPECT_EQ(Heard[0].second, "Audio/Devices/LaunchVoice");
    EXPECT_EQ(Player->Inventory()->GetGameplayInventoryItemsCount("InventoryItem.Keycard"), 1);
}

TEST_F(Workshop, DevicesDestroyedMidwayStopTheirRoutinesAndCallNoOneGone)
{
    GiveCoin();
    auto* bench = Device<CraftingStationInteractiveObject>("SlowBench");
    auto* listener = Scene->CreateObject("Listener")->AddComponent<CraftComponent>();
    bench->AddItemCrafted(listener, &CraftComponent::OnCrafted);
    ASSERT_TRUE(bench->Interact(Player));
    ASSERT_TRUE(Device<PlaceExplosiveInteractiveObject>("Charge")->Interact(Player));
    ASSERT_TRUE(Device<PlankWallInteractiveObject>("Planks")->Interact(Player));
    // Stops after 1 s, when all three routines are still running: the craft ends at 3 s, the
    // charge goes off at 4.25 s and the planks begin to sink at 5 s.
    Run(1.0f, DT);
    Engine::Destroy(listener->GetSceneObject());
    for (const char* name : {"Director/Charge", "Director/Planks"})
        Engine::Destroy(Find(name));
    Run(4.0f, DT);
    EXPECT_EQ(Kits().size(), 1u) << "the bench crafts for nobody";
    EXPECT_TRUE(Find("Director/Crate")->ActiveSelf()) << "the charge never went off";
    Engine::Destroy(bench->GetSceneObject());
    Run(1.0f, DT);
}

TEST_F(Workshop, NoBenchInTheContentDeactivatesItselfWhileItStillHasACraftingTimeToRun)
{
    // Such a bench would stop being stepped before its timer ran out and never make its items.
    int benches = 0;
    for (const std::string& name : Engine::SceneFiles::List())
    {
        SCOPED_TRACE(name);
        // Every listed scene file is built beside the workshop under a name of its own, and no
        // frame is stepped, so the benches are read as the content sets them.
        Engine::Scene* scene = Runtime.Scenes().CreateScene("Check" + name);
        ASSERT_TRUE(Engine::SceneFiles::Build(name, *scene));
        for (Engine::SceneObject* root : scene->Roots())
            for (auto* bench : root->GetComponentsInChildren<CraftingStationInteractiveObject>(true))
            {
                ++benches;
                EXPECT_FALSE(bench->DeactivateWhenCrafted() && bench->CraftingTime() > 0)
                    << bench->GetSceneObject()->Name();
            }
    }
    // Without this the test would also pass when no bench was found at all.
    EXPECT_GE(benches, 1) << "the tutorial's workbench";
}

} // namespace
