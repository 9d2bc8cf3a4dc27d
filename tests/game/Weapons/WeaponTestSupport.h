#pragma once
// The player of the game's template in a mission with audio, weapons from the game's settings, and
// helpers for armed guards, hit targets and a settable attack director.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/AI/Blackboard.h"
#include "game/Components/ComponentWeaponsEnemy.h"
#include "game/Components/ComponentWeaponsPlayer.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/HitZones/HitZone.h"
#include "game/Gameplay/Objects/AnimatorEventsProvider.h"
#include "game/Gameplay/Weapons/IAttackDirector.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Gameplay/Weapons/WeaponHolder.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "engine/device/Device.h"
#include "game/User/User.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/game/MissionContext/MissionContext.h"
#include "tests/game/Player/PlayerTestSupport.h"

namespace TestSupport
{

/// Aims from and along what the test sets; the target is valid unless told otherwise.
class StubAttackDirector : public Engine::Object, public Game::Gameplay::IAttackDirector
{
public:
    Engine::Vector3 Position;
    Engine::Vector3 Direction{0, 0, 1};
    int Mask = 0;
    bool Valid = true;
    Engine::Vector3 GetAttackPosition() override { return Position; }
    Engine::Vector3 GetAttackDirection() override { return Direction; }
    int GetLayerMask() override { return Mask; }
    bool IsValidTarget() override { return Valid; }
};

/// A target box with a hit zone that counts the hits it takes, refusing them when told.
struct HitTarget
{
    Game::Gameplay::HitZone* Zone = nullptr;
    int Hits = 0;
    bool Refuse = false;
};

class WeaponTest : public PlayerTest
{
protected:
    WeaponTest()
    {
        // Profiles made here read and write their file in a folder of the test's own.
        m_PreviousDataPath = Engine::Device::DataPath();
        Engine::Device::SetDataPath(DataFolder.Path.string());
        Audio = Instantiate("Templates/MissionAudio")->GetComponent<Game::Gameplay::AudioManager>();
        Director->SetAudioManager(Audio);
        Audio->Initialize(Director);
    }

    static const Game::Settings::WeaponSettings* WeaponRecord(const std::string& id)
    {
        auto* s = Game::Settings::SettingsManager::GetSettings<Game::Settings::WeaponSettings>(id);
        EXPECT_NE(s, nullptr) << id;
        return s;
    }
    Game::Gameplay::ComponentWeaponsPlayer* PlayerWeapons() const
    {
        return dynamic_cast<Game::Gameplay::ComponentWeaponsPlayer*>(Player->WeaponComponent());
    }
    Game::Gameplay::FPSHandsAnimController& Hands() const { return Controller->FPSHandsController(); }

    /// A guard with a fallback holder and the enemy weapon component, spawned at the point.
    StubEnemy* MakeArmedEnemy(const std::string& weaponID, Engine::Vector3 at,
                              Engine::Vector3 forward = {0, 0, 1})
    {
        Engine::SceneObject* o = Scene->CreateObject("Guard");
        o->SetLayer(Game::Gameplay::Utils::Layers::Enemy);
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetForward(forward);
        o->AddComponent<Engine::CapsuleCollider>();
        o->AddComponent<StubSensors>();
        Engine::SceneObject* model = o->CreateChild("Model");
        model->AddComponent<Engine::Animator>();
        model->AddComponent<Game::Gameplay::AnimatorEventsProvider>();
        Engine::SceneObject* holder = o->CreateChild("Holder");
        holder->GetTransform().SetLocalPosition({0.2f, 1, 0.3f});
        Engine::Json::Read(R"({"m_WeaponIDs": [""]})", *holder->AddComponent<Game::Gameplay::WeaponHolder>());
        o->AddComponent<Game::Gameplay::ComponentWeaponsEnemy>();
        StubEnemy* e = o->AddComponent<StubEnemy>();
        EnemySettings.push_back(std::make_unique<Game::Settings::EnemyAgentSettings>());
        EnemySettings.back()->Health = 50;
        EnemySettings.back()->WeaponID = weaponID;
        e->Initialize(Director, EnemySettings.back().get());
        e->Spawn(nullptr);
        Spawns->SpawnedEnemies().push_back(e);
        return e;
    }

    /// A 1 m box on the layer with a hit zone owned by the player (which accepts every hit).
    HitTarget* MakeTarget(Engine::Vector3 at, int layer)
    {
        Engine::SceneObject* o = MakeBox("Target", at, {1, 1, 1}, "", layer);
        Targets.push_back(std::make_unique<HitTarget>());
        HitTarget* t = Targets.back().get();
        t->Zone = o->AddComponent<Game::Gameplay::HitZone>();
        t->Zone->Initialize(
            Player, [t](const Game::Gameplay::DamageData&) { return !t->Refuse; },
            [t](Game::Gameplay::HitZone*, Game::Gameplay::DamageData&) { ++t->Hits; });
        return t;
    }

    /// Flat plays of the clip running in the mission's audio pool.
    int FlatPlays(const char* clip) const
    {
        int n = 0;
        const Game::AudioCache& pool = Audio->OneShots();
        for (size_t i = 0; i < pool.Count(); ++i)
            if (const Game::AudioCache::Audio* a = pool.At(i); a && a->IsActive())
                if (Engine::AudioSource* s = a->audioSource(); s && s->ClipName() == clip) ++n;
        return n;
    }

    /// The profile of tests/fixtures/profiles/<name>.json as the scene's user.
    Game::User::User* LoadProfile(const std::string& name)
    {
        std::ifstream file(std::string(NIGHTJAR_FIXTURES) + "/profiles/" + name + ".json");
        std::stringstream text;
        text << file.rdbuf();
        Profile = std::make_unique<Game::User::User>();
        EXPECT_TRUE(Profile->ImportUserData(text.str())) << name;
        Root.Record.SetUser(Profile.get());
        Director->SetScene(&Root);
        return Profile.get();
    }
    ~WeaponTest() override
    {
        Director->SetScene(nullptr);
        Profile.reset();
        Engine::Device::SetDataPath(m_PreviousDataPath);
    }

    Game::Gameplay::AudioManager* Audio = nullptr;
    std::vector<std::unique_ptr<HitTarget>> Targets;
    TempFolder DataFolder;
    SceneStub Root;
    std::unique_ptr<Game::User::User> Profile;

private:
    std::string m_PreviousDataPath;
};

} // namespace TestSupport
