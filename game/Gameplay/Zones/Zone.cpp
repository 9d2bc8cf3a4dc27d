/*
 * Detects when the player crosses a box and turns each crossing into one round of effects. OnFrame
 * compares the current containment with the remembered one and calls PlayerEnter or PlayerExit
 * only on a change; these run the registered actions, switch the ambience and then call the
 * virtual hook. Derived zones add their own effects in that hook, GameZone for its children and
 * EnemyZone for its spawn zones. Initialisation has to come first, since it places the box and
 * puts the objects in their exit state.
 */
#include "game/Gameplay/Zones/Zone.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Spawn/SpawnZone.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Zone, "Game.Gameplay.Zone", GameplayObject);
NJ_REGISTER_TYPE(GameZone, "Game.Gameplay.GameZone", Zone);
NJ_REGISTER_TYPE(EnemyZone, "Game.Gameplay.EnemyZone", Zone);
NJ_REGISTER_TYPE(AudioZone, "Game.Gameplay.AudioZone", Zone);

namespace
{
void SetAll(const std::vector<Engine::ObjectRef<Engine::SceneObject>>& objects, bool active)
{
    for (const Engine::ObjectRef<Engine::SceneObject>& o : objects)
        if (Engine::SceneObject* object = o.Get()) object->SetActive(active);
}
} // namespace

void ZoneBounds::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, Center);
    NJ_FIELD(v, Extents);
}

// ---- Zone ----

void Zone::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_Bounds);
    NJ_FIELD(v, m_ToActivate);
    NJ_FIELD(v, m_ToDeactivate);
    NJ_FIELD(v, m_Sound);
    NJ_FIELD(v, m_Volume);
}

void Zone::OnInitialize()
{
    // With the zone at x = 10, a centre of 2 and an extent of 3, the box spans x from 9 to 15.
    // SetBounds called after this changes m_Bounds but not the box under test.
    m_Zone.center = Position() + m_Bounds.Center;
    m_Zone.extents = m_Bounds.Extents;
    // Matches m_IsPlayerInside starting as false: a player who begins inside the box triggers a
    // normal entry on the first frame that finds him.
    SetObjectsState(false);
}

void Zone::OnDeinitialize()
{
    m_Enter.clear();
    m_Exit.clear();
}

void Zone::OnReset() { EnableAmbience(false); }

void Zone::OnFrame(float)
{
    if (!IsInitialized()) return;
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    // Without a player the remembered state is kept, so his absence does not count as an exit.
    if (!player) return;
    const bool inside = m_Zone.Contains(player->Position());
    if (inside == m_IsPlayerInside) return;
    if (inside)
        PlayerEnter();
    else
        PlayerExit();
    // Updated last, so actions and hooks that read IsPlayerInside during a crossing still see the
    // previous state.
    m_IsPlayerInside = inside;
}

void Zone::PlayerEnter()
{
    Run(m_Enter);
    EnableAmbience(true);
    OnPlayerEnter();
}

void Zone::PlayerExit()
{
    Run(m_Exit);
    EnableAmbience(false);
    OnPlayerExit();
}

void Zone::OnPlayerEnter() { SetObjectsState(true); }

void Zone::OnPlayerExit() { SetObjectsState(false); }

void Zone::SetObjectsState(bool entry)
{
    SetAll(m_ToActivate, entry);
    SetAll(m_ToDeactivate, !entry);
}

// A zone without a sound leaves the ambience alone, as does one that cannot reach an audio
// manager.
void Zone::EnableAmbience(bool on)
{
    if (m_Sound.IsEmpty()) return;
    GameplayDirector* director = Director();
    if (AudioManager* audio = director ? director->GetAudioManager() : nullptr)
        audio->EnableAmbience(on, m_Sound.Shared(), m_Volume);
}

void Zone::Run(const std::vector<std::pair<int, Action>>& actions)
{
    // Works on a copy because an action may add or remove actions, which would invalidate the
    // iterators. An action removed during the run is therefore still called this time, and one
    // added waits for the next crossing.
    const std::vector<std::pair<int, Action>> snapshot = actions;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        if (it->second) it->second();
}

int Zone::AddEnter(Action action)
{
    // Entry and exit actions draw from one counter starting at 1, so an entry action added first
    // gets 1 and an exit action added next gets 2. An id belongs to one list only, and removing it
    // from the other does nothing.
    m_Enter.emplace_back(++m_NextActionId, std::move(action));
    return m_NextActionId;
}

int Zone::AddExit(Action action)
{
    m_Exit.emplace_back(++m_NextActionId, std::move(action));
    return m_NextActionId;
}

void Zone::RemoveEnter(int id)
{
    std::erase_if(m_Enter, [id](const std::pair<int, Action>& a) { return a.first == id; });
}

void Zone::RemoveExit(int id)
{
    std::erase_if(m_Exit, [id](const std::pair<int, Action>& a) { return a.first == id; });
}

// ---- GameZone ----

void GameZone::Reflect(Engine::FieldVisitor& v)
{
    Zone::Reflect(v);
    NJ_FIELD(v, m_Ignored);
}

void GameZone::SetChildren(bool active)
{
    Engine::SceneObject* self = GetSceneObject();
    std::vector<Engine::SceneObject*> children;
    // The children are gathered before any is switched, so a change to the child list during
    // activation cannot upset the index walk.
    for (size_t i = 0; i < self->ChildCount(); ++i)
        children.push_back(self->Child(i));
    for (Engine::SceneObject* child : children)
    {
        // Compared by identity with direct children, so listing a deeper descendant has no effect.
        const bool ignored = std::any_of(m_Ignored.begin(), m_Ignored.end(),
                                         [child](const Engine::ObjectRef<Engine::SceneObject>& o)
                                         { return o.Get() == child; });
        if (!ignored) child->SetActive(active);
    }
}

void GameZone::OnInitialize()
{
    Zone::OnInitialize();
    // Runs after the base has set the object lists, so a child that is also in one of them ends up
    // with the state given here, unless it is ignored.
    SetChildren(false);
}

void GameZone::OnReset()
{
    Zone::OnReset();
    SetChildren(false);
}

void GameZone::OnPlayerEnter()
{
    Zone::OnPlayerEnter();
    SetChildren(true);
}

void GameZone::OnPlayerExit()
{
    Zone::OnPlayerExit();
    SetChildren(false);
}

// ---- EnemyZone ----

void EnemyZone::Reflect(Engine::FieldVisitor& v)
{
    Zone::Reflect(v);
    NJ_FIELD(v, m_ActiveSpawnZones);
    NJ_FIELD(v, m_InactiveSpawnZones);
}

// Empties one set completely before filling the other, so a spawn zone listed in both ends up
// populated. References that resolve to nothing are skipped.
void EnemyZone::Swap(const std::vector<Engine::ObjectRef<SpawnZone>>& emptied,
                     const std::vector<Engine::ObjectRef<SpawnZone>>& filled)
{
    for (const Engine::ObjectRef<SpawnZone>& z : emptied)
        if (SpawnZone* zone = z.Get())
        {
            zone->Pause();
            zone->DespawnAll();
        }
    for (const Engine::ObjectRef<SpawnZone>& z : filled)
        if (SpawnZone* zone = z.Get())
        {
            zone->Resume();
            zone->Spawn();
        }
}

void EnemyZone::OnPlayerEnter()
{
    SetObjectsState(true);
    // Happens only on a crossing: initialisation does not call Swap, so before the first entry
    // this class leaves both sets as they are.
    Swap(m_InactiveSpawnZones, m_ActiveSpawnZones);
}

void EnemyZone::OnPlayerExit()
{
    SetObjectsState(false);
    Swap(m_ActiveSpawnZones, m_InactiveSpawnZones);
}

} // namespace Game::Gameplay
