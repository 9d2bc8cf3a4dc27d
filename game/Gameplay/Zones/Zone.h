#pragma once
// Bounds zones: axis-aligned boxes the mission tests the player's position against every frame, without
// physics (faces count as inside). Crossing in or out switches two sets of level objects, the zone's
// ambience loop and its Enter or Exit actions (run last added first). The box is placed once, at
// initialisation, from the zone's position without its rotation or scale; moving the zone later does not
// move it. A game zone also switches its own children (rooms that exist only while the player is in
// them); an enemy zone swaps which spawn zones are populated; an audio zone is a plain zone.
#include <functional>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Spawn/SpawnZone.h"

namespace Game::Gameplay
{

/// A box by its centre and half extents.
struct ZoneBounds
{
    Engine::Vector3 Center;
    Engine::Vector3 Extents;
    void Reflect(Engine::FieldVisitor& v);
};

class Zone : public GameplayObject
{
public:
    using Action = std::function<void()>;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    const ZoneBounds& Bounds() const { return m_Bounds; }
    void SetBounds(ZoneBounds bounds) { m_Bounds = bounds; }
    /// The world box placed at initialisation.
    Engine::Bounds WorldBox() const { return m_Zone; }
    bool IsPlayerInside() const { return m_IsPlayerInside; }

    /// Adds an action run on entry (or exit); the id removes it.
    int AddEnter(Action action);
    int AddExit(Action action);
    void RemoveEnter(int id);
    void RemoveExit(int id);

protected:
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnReset() override;
    virtual void OnPlayerEnter();
    virtual void OnPlayerExit();

    /// `m_ToActivate` on and `m_ToDeactivate` off for the entry state, the reverse for the exit state.
    void SetObjectsState(bool entry);

private:
    void PlayerEnter();
    void PlayerExit();
    void EnableAmbience(bool on);
    static void Run(const std::vector<std::pair<int, Action>>& actions);

    ZoneBounds m_Bounds;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ToActivate;
    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_ToDeactivate;
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    float m_Volume = 0.7f;
    Engine::Bounds m_Zone;
    bool m_IsPlayerInside = false;
    std::vector<std::pair<int, Action>> m_Enter;
    std::vector<std::pair<int, Action>> m_Exit;
    int m_NextActionId = 0;
};

/// Its direct children, except the ignored ones, exist only while the player is inside.
class GameZone : public Zone
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void OnInitialize() override;
    void OnReset() override;
    void OnPlayerEnter() override;
    void OnPlayerExit() override;

private:
    void SetChildren(bool active);

    std::vector<Engine::ObjectRef<Engine::SceneObject>> m_Ignored;
};

/// One set of spawn zones is populated while the player is inside, the other while he is outside.
class EnemyZone : public Zone
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    void OnPlayerEnter() override;
    void OnPlayerExit() override;

private:
    static void Swap(const std::vector<Engine::ObjectRef<SpawnZone>>& emptied,
                     const std::vector<Engine::ObjectRef<SpawnZone>>& filled);

    std::vector<Engine::ObjectRef<SpawnZone>> m_ActiveSpawnZones;
    std::vector<Engine::ObjectRef<SpawnZone>> m_InactiveSpawnZones;
};

/// A plain zone, placed for its ambience.
class AudioZone : public Zone
{
};

} // namespace Game::Gameplay
