#include "game/Gameplay/Triggers/TeleportZone.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Extensions/CollectionExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Teleport/TeleportPoint.h"
#include "game/Misc/Routines.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(TeleportZone, "Game.Gameplay.TeleportZone", Trigger);

void TeleportZone::Reflect(Engine::FieldVisitor& v)
{
    Trigger::Reflect(v);
    NJ_FIELD(v, m_DontTeleportOnEnter);
    NJ_FIELD(v, m_Destinations);
    NJ_FIELD(v, m_ActivatedSound);
    NJ_FIELD(v, m_RunningSound);
}

void TeleportZone::OnInitialize()
{
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    m_TeleportDestinations.clear();
    for (const Engine::ObjectRef<TeleportPoint>& point : m_Destinations)
        if (TeleportPoint* p = point.Get()) m_TeleportDestinations.emplace_back(p);
}

void TeleportZone::OnPlayerEnter(Player*)
{
    if (!m_DontTeleportOnEnter) TeleportToRandomDestination();
}

void TeleportZone::TeleportToRandomDestination()
{
    std::vector<TeleportPoint*> points;
    for (const Engine::Ref<TeleportPoint>& p : m_TeleportDestinations)
        if (TeleportPoint* point = p.Get()) points.push_back(point);
    if (points.empty()) return;
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    if (!player) return;
    const int index = CollectionExtensions::GetRandomElementIndex(points);
    player->TeleportTo(points[static_cast<size_t>(index)], true, false);
    if (GUI::Frontend* frontend = director->Frontend(); frontend && !m_ActivatedSound.IsEmpty())
        frontend->PlayOneShot(m_ActivatedSound.Shared());
    Routines::Start(FixPlayerTriggerExitRoutine(Engine::Ref<TeleportZone>(this)));
}

Engine::Routine TeleportZone::FixPlayerTriggerExitRoutine(Engine::Ref<TeleportZone> zone)
{
    co_await Engine::NextFrame{};
    TeleportZone* self = zone.Get();
    if (!self || !self->IsPlayerIn()) co_return;
    GameplayDirector* director = self->Director();
    if (Player* player = director ? director->GetPlayer() : nullptr) self->ReportPlayerExit(player);
}

} // namespace Game::Gameplay
