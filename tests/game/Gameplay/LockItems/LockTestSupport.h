/*
 * Builds the scene objects and settings that lock tests play with. BuildMinigame puts together the
 * pick, the case and a column template and returns pointers to them, while AddTestColumns,
 * Behaviour and Columns describe which locks can be played. Positions and sizes below the case are
 * local to it, so an x value there counts tenfold in the world, while y and z count as written.
 */
#pragma once
// A lock-picking minigame built in code, laid out like the game's template: five slots one world unit
// apart (a case scaled 10 along x), the pick starting beyond the first slot and travelling towards -x,
// each column with a start zone, an upper and a bottom rider and an unlock zone. Test move patterns
// hold a rider clear of the pick's path, or in it.
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/Gameplay/LockItems/LockCase.h"
#include "game/Gameplay/LockItems/LockColumn.h"
#include "game/Gameplay/LockItems/LockZone.h"
#include "game/Gameplay/LockItems/LockpickGame.h"
#include "game/Gameplay/LockItems/PickLock.h"
#include "game/Gameplay/LockItems/RiderMoveController.h"
#include "game/Settings/LockpickSettings.h"
#include "tests/game/TestSupport.h"

namespace LockTest
{

using namespace Game::Gameplay::LockItems;
using Game::Settings::LockRiderType;
using Game::Settings::MoveBase;
using Game::Settings::MovePatternSettings;

// Used for both the start marker and the pick, so that they coincide. With the case at 10.45 and
// five slots one unit apart, the first slot is at 12.45 and the pick starts 0.3 in front of it.
inline constexpr float PICK_START_X = 12.75f;

// The size is in the object's own space, so the scale of its parents applies to it. A trigger
// reports an overlap without pushing anything away.
inline Engine::BoxCollider* Trigger(Engine::SceneObject* o, Engine::Vector3 size)
{
    auto* box = o->AddComponent<Engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return box;
}

inline RiderMoveController* AddRider(Engine::SceneObject* column, const char* name, LockRiderType type,
                                     float unlockY)
{
    Engine::SceneObject* o = column->CreateChild(name);
    // Under the case's x scale of 10 this is 0.3 world units past the slot. The box below is 0.1
    // wide in the world and reaches 0.2 above and below the rider's centre.
    o->GetTransform().SetLocalPosition({-0.03f, 0, 0});
    Trigger(o, {0.01f, 0.4f, 0.2f});
    auto* rider = o->AddComponent<RiderMoveController>();
    rider->SetLockRiderType(type);
    rider->Dimensions().m_UnlockPosition = unlockY;
    rider->Dimensions().m_LockPosition = 0;
    return rider;
}

/// One column: start zone at the slot, riders 0.3 further on, the unlock zone 0.6 on (world units).
inline LockColumn* BuildColumnTemplate(Engine::SceneObject* parent)
{
    Engine::SceneObject* o = parent->CreateChild("ColumnTemplate");
    auto* column = o->AddComponent<LockColumn>();
    Engine::SceneObject* start = o->CreateChild("StartZone");
    // 0.1 world units on the pick's side of the slot, so a pick moving towards -x meets this zone
    // first, then the riders, then the unlock zone.
    start->GetTransform().SetLocalPosition({0.01f, 0, 0});
    Trigger(start, {0.004f, 1, 1});
    start->AddComponent<StartZone>();
    AddRider(o, "Upper", LockRiderType::Upper, 0.6f);
    AddRider(o, "Bottom", LockRiderType::Bottom, -0.6f);
    Engine::SceneObject* unlock = o->CreateChild("UnlockZone");
    unlock->GetTransform().SetLocalPosition({-0.06f, 0, 0});
    Trigger(unlock, {0.01f, 1, 1});
    unlock->AddComponent<UnlockZone>();
    // The template itself must stay out of the game: left active, its zones and riders would be
    // extra triggers in the pick's path.
    o->SetActive(false);
    return column;
}

// Pointers into one minigame that own nothing. The parts hang below Root, so they are valid only
// as long as it lives, and they are null until BuildMinigame fills them.
struct Minigame
{
    Engine::SceneObject* Root = nullptr;
    LockpickGame* Game = nullptr;
    PickLock* Pick = nullptr;
    LockCase* Case = nullptr;
    Engine::SceneObject* Start = nullptr;
    Engine::Animator* Animator = nullptr;
};

/// The minigame object, not yet initialised.
inline Minigame BuildMinigame(Engine::SceneObject* parent)
{
    Minigame m;
    m.Root = parent->CreateChild("LockpickGame");
    m.Game = m.Root->AddComponent<LockpickGame>();
    m.Start = m.Root->CreateChild("PickStart");
    m.Start->GetTransform().SetLocalPosition({PICK_START_X, 0, 0});
    Engine::SceneObject* camera = m.Root->CreateChild("CameraPoint");
    camera->GetTransform().SetLocalPosition({10.45f, 0, -3});

    Engine::SceneObject* pick = m.Root->CreateChild("Pick");
    pick->GetTransform().SetLocalPosition({PICK_START_X, 0, 0});
    // Turned a quarter about z, the box has its 0.2 side along the path and its 0.05 side upright,
    // so the pick reaches just 0.025 above and below the path.
    pick->GetTransform().SetLocalRotation(Engine::Quaternion::Euler(0, 0, 90));
    Trigger(pick, {0.05f, 0.2f, 0.05f});
    // Kinematic, so code moves the pick and gravity or forces do not.
    pick->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
    m.Animator = pick->AddComponent<Engine::Animator>();
    m.Pick = pick->AddComponent<PickLock>();
    m.Pick->SetStartPosition(m.Start);

    Engine::SceneObject* lockCase = m.Root->CreateChild("LockCase");
    lockCase->GetTransform().SetLocalPosition({10.45f, 0, 0});
    lockCase->GetTransform().SetLocalScale({10, 1, 1});
    m.Case = lockCase->AddComponent<LockCase>();
    m.Case->SetColumnTemplate(BuildColumnTemplate(lockCase));
    m.Game->SetParts(m.Pick, m.Case, camera);
    return m;
}

// Column settings refer to the pattern as "MovePattern." followed by the id. The result is the
// registered entry itself, so a test can go on changing it.
inline MovePatternSettings& Pattern(TestSupport::MemoryContent& content, const std::string& id,
                                    LockRiderType type, float start, std::vector<MoveBase> moves,
                                    float delayAfterMoves = 0)
{
    auto& p = content.Add<MovePatternSettings>("MovePattern", id);
    p.m_LockRiderType = type;
    p.m_StartPosition = start;
    p.m_Moves = std::move(moves);
    p.m_DelayAfterMoves = delayAfterMoves;
    return p;
}

/// Column settings "Open" (both riders clear of the pick's path) and "Blocked" (the upper rider in it).
inline void AddTestColumns(TestSupport::MemoryContent& content)
{
    // A rider is 0.4 high: centred at 0.35 its lower edge is at 0.15, clear of the pick's 0.025,
    // and -0.35 mirrors that. Centred at 0 it covers -0.2 to 0.2 and blocks the path. Each single
    // move repeats the start position, so the rider stays put.
    Pattern(content, "HighStill", LockRiderType::Upper, 0.35f, {{0.35f, 1, 0}});
    Pattern(content, "LowStill", LockRiderType::Bottom, -0.35f, {{-0.35f, 1, 0}});
    Pattern(content, "InThePath", LockRiderType::Upper, 0, {{0, 1, 0}});
    content.Add<Game::Settings::ColumnSettings>("ColumnSetting", "Open").m_MovePatternIDs = {
        "MovePattern.HighStill", "MovePattern.LowStill"};
    content.Add<Game::Settings::ColumnSettings>("ColumnSetting", "Blocked").m_MovePatternIDs = {
        "MovePattern.InThePath", "MovePattern.LowStill"};
}

inline Game::Settings::LockpickBehaviour Behaviour(std::vector<std::string> columns, bool shuffle = false,
                                                   bool disableDelay = false)
{
    Game::Settings::LockpickBehaviour b;
    b.ColumnIDs = std::move(columns);
    // The setting is a negative flag: the default shuffle = false stores true here, and the
    // columns keep the order given.
    b.IsDisableShuffleColumns = !shuffle;
    b.IsDisableActiveDelay = disableDelay;
    return b;
}

// Columns(5) fills every slot with the same column; a smaller count leaves slots unfilled. The
// count must not be negative, since the cast would turn it into a huge size.
inline std::vector<std::string> Columns(int count, const std::string& id = "ColumnSetting.Open")
{
    return std::vector<std::string>(static_cast<size_t>(count), id);
}

} // namespace LockTest
