#pragma once
// Enemies of a given kind on a baked 40 m floor, armed with a recording weapon of a chosen range, and the
// mission running so that their state machines act. The player stand-in is the AI tests' own.
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshSurface.h"
#include "game/AI/StateMachines/AIState.h"
#include "game/AI/StateMachines/EnemyAIStateMachines.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Components/ComponentWeaponsEnemy.h"
#include "game/Gameplay/Weapons/WeaponFirearm.h"
#include "game/Settings/ItemSettings.h"
#include "tests/game/AI/AITestSupport.h"

namespace TestSupport
{

/// A weapon that records when it attacked and where its owner faced then.
class RecordingWeapon : public Game::Gameplay::WeaponFirearm
{
public:
    bool Ready = true;
    std::vector<float> Times;
    std::vector<Engine::Vector3> Facings;

protected:
    bool OnCanAttack() override { return Ready; }
    void OnAttack() override
    {
        Times.push_back(Engine::Time::TimeSinceLevelLoad());
        Game::Gameplay::Agent* owner = Owner();
        Facings.push_back(owner ? owner->Forward() : Engine::Vector3::Zero());
    }
};

/// A weapon record made in code.
class TestWeaponSettings : public Game::Settings::WeaponSettings
{
};

/// Carries one weapon, or none.
class SingleWeapon : public Game::Gameplay::ComponentWeaponsEnemy
{
public:
    void Hold(Game::Gameplay::Weapon* weapon)
    {
        MutableWeapons().assign(1, Engine::Ref<Game::Gameplay::Weapon>(weapon));
        SetWeaponIndex(0);
    }
};

class EnemyArena : public AITest
{
protected:
    static constexpr float NO_WEAPON = -1;

    EnemyArena()
    {
        Wall({0, -0.5f, 0}, {40, 1, 40});
        Surface = Scene->CreateObject("Navigation")->AddComponent<Engine::NavMeshSurface>();
        EXPECT_TRUE(Surface->Bake());
        Director->SetIsGameRunning(true);
    }

    /// A spawned enemy of the kind at the position, facing the direction, with a weapon of that range.
    template <class Machine, class EnemyType = Game::Gameplay::Enemy>
    EnemyType* MakeEnemy(Engine::Vector3 at, Engine::Vector3 forward = {0, 0, 1}, float weaponRange = 2,
                         const std::string& name = "Enemy", bool animated = false)
    {
        Engine::SceneObject* o = Scene->CreateObject(name);
        if (animated) o->AddComponent<Engine::Animator>()->SetControllerPath("Animators/Enemy");
        o->GetTransform().SetPosition(at);
        auto* nav = o->AddComponent<Engine::NavMeshAgent>();
        nav->SetRadius(0.35f);
        o->AddComponent<Game::Gameplay::AIConfig>();
        auto* sensors = o->AddComponent<Game::Gameplay::ComponentSensors>();
        Engine::SceneObject* eyes = o->CreateChild("Eyes");
        eyes->GetTransform().SetLocalPosition({0, 1.6f, 0});
        sensors->SetEyesPosition(eyes);
        auto* weapons = o->AddComponent<SingleWeapon>();
        o->AddComponent<Machine>();
        auto* enemy = o->AddComponent<EnemyType>();
        if (weaponRange >= 0)
        {
            auto settings = std::make_unique<TestWeaponSettings>();
            settings->Range = weaponRange;
            auto* weapon = o->CreateChild("Weapon")->AddComponent<RecordingWeapon>();
            weapon->Setup(settings.get(), enemy);
            weapons->Hold(weapon);
            m_WeaponSettings.push_back(std::move(settings));
        }
        enemy->Initialize(Director, Settings.get());
        enemy->Spawn(MakePoint(at, forward));
        Spawns->SpawnedEnemies().push_back(enemy);
        return enemy;
    }
    static RecordingWeapon* WeaponOf(Game::Gameplay::Enemy* e)
    {
        auto* weapons = e->GetSceneObject()->GetComponent<SingleWeapon>();
        return weapons ? dynamic_cast<RecordingWeapon*>(weapons->CurrentWeapon()) : nullptr;
    }
    static Game::Gameplay::AIState* Current(Game::Gameplay::Enemy* e)
    {
        return e->StateMachine()->CurrentState();
    }
    template <class State> static bool IsIn(Game::Gameplay::Enemy* e)
    {
        return dynamic_cast<State*>(Current(e)) != nullptr;
    }
    template <class State> static State* StateOf(Game::Gameplay::Enemy* e)
    {
        return e->StateMachine()->GetState<State>();
    }
    /// Runs frames until the condition holds, at most `seconds`; whether it held.
    template <class Condition> bool RunUntil(Condition condition, float seconds, float dt = 1.0f / 32)
    {
        for (float t = 0; t < seconds; t += dt)
        {
            if (condition()) return true;
            Runtime.Tick(dt);
        }
        return condition();
    }

    Engine::NavMeshSurface* Surface = nullptr;

private:
    std::vector<std::unique_ptr<TestWeaponSettings>> m_WeaponSettings;
};

} // namespace TestSupport
