/*
 * Marks the pickups nearest the player on the radar, either at once or as a growing sphere reaches
 * them. ShowNearbyPickups gathers and sorts the candidates and gives each a record from a pool;
 * ShowItemsRoutine works on those same records and shows the ones not yet displayed. A mark ends
 * when its time is up, when its pickup is collected or when Clean is called, and all three go
 * through CleanRecord. Radar messages may call back into this class, so the lists are brought in
 * order before a message is sent.
 */
#include "game/Gameplay/Managers/HintManager.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Pickups/Pickup.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(HintManager, "Game.Gameplay.HintManager", GameplayManager);

namespace
{

void SendRadar(std::string_view message, Pickup* pickup)
{
    Messages::Send(message, pickup, std::any(GUI::ERadarItemType::Pickup));
}

} // namespace

void HintManager::PickupData::Clean()
{
    Pickup.Reset();
    EndTime = 0;
    IsDisplayed = false;
}

HintManager::HintManager()
{
    m_Pickups.reserve(64);
    m_PickupData.reserve(8);
    m_CachedPickupData.reserve(PRE_CACHED_RECORDS);
}

HintManager::~HintManager() = default;

void HintManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    NJ_FIELD(v, m_EffectTemplate);
    NJ_FIELD(v, m_ActivationSound);
    NJ_FIELD(v, m_PingSound);
}

void HintManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    for (int i = 0; i < PRE_CACHED_RECORDS; ++i)
        m_CachedPickupData.push_back(std::make_unique<PickupData>());
    // Built once and kept for later initialisations; it stays inactive at zero size until a sphere
    // starts.
    if (!m_Effect.Get() && !m_EffectTemplate.IsEmpty())
    {
        if (Engine::SceneObject* effect = Engine::Templates::Instantiate(m_EffectTemplate, GetSceneObject()))
        {
            effect->GetTransform().SetPosition(Engine::Vector3::Zero());
            effect->GetTransform().SetLocalScale(Engine::Vector3::Zero());
            effect->SetActive(false);
            m_Effect.Reset(effect);
        }
    }
    // Guards against a second Initialize, which would otherwise subscribe the handler twice.
    if (!m_IsSubscribed)
    {
        Messages::Subscribe(MessageID::Pickup::Collected, this, &HintManager::OnPickupCollected);
        m_IsSubscribed = true;
    }
}

void HintManager::OnDeinitialize()
{
    GameplayManager::OnDeinitialize();
    Messages::Unsubscribe(MessageID::Pickup::Collected, this, &HintManager::OnPickupCollected);
    m_IsSubscribed = false;
}

void HintManager::CollectCandidates()
{
    m_Pickups.clear();
    GameplayDirector* director = Director();
    if (!director) return;
    for (Pickup* pickup : director->Pickups())
    {
        if (!Engine::IsAlive(pickup) || !pickup->GetSceneObject()->ActiveSelf()) continue;
        // Pickups already marked are left out, so repeated scans reach further: two scans of 3
        // mark the nearest three and then, while those marks last, the next three.
        if (FindRecord(pickup)) continue;
        m_Pickups.push_back(pickup);
    }
}

HintManager::PickupData* HintManager::FindRecord(const Pickup* pickup) const
{
    for (const std::unique_ptr<PickupData>& record : m_PickupData)
        if (record->Pickup.Get() == pickup) return record.get();
    return nullptr;
}

// Refills the shared candidate list, so the count covers only pickups that are not marked yet.
int HintManager::GetNearbyItemsCount()
{
    CollectCandidates();
    return static_cast<int>(m_Pickups.size());
}

void HintManager::ShowNearbyPickups(int maxCount, float duration, bool withEffect)
{
    CollectCandidates();
    // Zero or a negative count means every candidate.
    if (maxCount <= 0) maxCount = static_cast<int>(m_Pickups.size());
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    const Engine::Vector3 from = player ? player->Position() : Engine::Vector3::Zero();
    // Stable, so pickups at equal distance keep the director's order. Without a player the
    // distances are measured from the world origin.
    std::stable_sort(m_Pickups.begin(), m_Pickups.end(),
                     [from](const Pickup* a, const Pickup* b) {
                         return Engine::Vector3::Distance(from, a->Position()) <
                                Engine::Vector3::Distance(from, b->Position());
                     });
    // A duration of 0 gives -1, which the expiry check reads as no end. Otherwise 10 seconds asked
    // for at 40 seconds of level time end at 50.
    const float endTime = duration == 0 ? -1 : Engine::Time::TimeSinceLevelLoad() + duration;
    const bool immediate = !withEffect || m_EffectRoutine.IsRunning();

    // Marks are sent after the records exist, so a receiver that reacts sees the whole scan.
    std::vector<Engine::Ref<Pickup>> shown;
    const size_t count = std::min(static_cast<size_t>(maxCount), m_Pickups.size());
    for (size_t i = 0; i < count; ++i)
    {
        std::unique_ptr<PickupData> record;
        // With the pool empty a new record is made; it joins the pool when it is cleaned, so the
        // pool grows to the peak demand.
        if (!m_CachedPickupData.empty())
        {
            record = std::move(m_CachedPickupData.back());
            m_CachedPickupData.pop_back();
        }
        else
            record = std::make_unique<PickupData>();
        record->Pickup.Reset(m_Pickups[i]);
        record->EndTime = endTime;
        // Shown now, also while a sphere runs: the sphere does not show or ping them again.
        record->IsDisplayed = immediate;
        m_PickupData.push_back(std::move(record));
        if (immediate) shown.emplace_back(m_Pickups[i]);
    }
    for (const Engine::Ref<Pickup>& pickup : shown)
        if (Pickup* p = pickup.Get()) SendRadar(MessageID::HUD::RadarShowItem, p);

    if (!immediate && count > 0) m_EffectRoutine = StartRoutine(ShowItemsRoutine(SPHERE_SPEED));
    // Counts the use even when there was nothing left to mark.
    if (director) director->MissionStatistics().HintLootUsed += 1;
}

void HintManager::PlayOneShot(const Engine::AssetRef<Engine::AudioClip>& clip) const
{
    GameplayDirector* director = Director();
    AudioManager* audio = director ? director->GetAudioManager() : nullptr;
    if (audio && clip) audio->Play2D(clip.Shared(), 0);
}

Engine::Routine HintManager::ShowItemsRoutine(float speed)
{
    PlayOneShot(m_ActivationSound);
    GameplayDirector* director = Director();
    Player* player = director ? director->GetPlayer() : nullptr;
    const Engine::Vector3 from = player ? player->Position() : Engine::Vector3::Zero();
    float radius = 0;
    // A scan appends its records nearest first, so the last record decides how far the sphere has
    // to grow. With no record or a destroyed pickup the reach is 0 and the loop does not run.
    const Pickup* farthest = m_PickupData.empty() ? nullptr : m_PickupData.back()->Pickup.Get();
    const float maxDistance =
        farthest ? SPHERE_REACH * Engine::Vector3::Distance(from, farthest->Position()) : 0;
    if (Engine::SceneObject* effect = m_Effect.Get())
    {
        effect->GetTransform().SetPosition(from);
        effect->GetTransform().SetLocalScale(Engine::Vector3::Zero());
        effect->SetActive(true);
    }
    while (radius < maxDistance)
    {
        // Scaled by frame time, so growth does not depend on the frame rate: at a speed of 10, a
        // frame of 0.02 seconds adds 0.2.
        radius += Engine::Time::DeltaTime() * speed;
        if (Engine::SceneObject* effect = m_Effect.Get())
            effect->GetTransform().SetLocalScale(Engine::Vector3::One() * radius);
        // A receiver may collect a pickup and so change the records: walk a snapshot of them.
        std::vector<PickupData*> targets;
        targets.reserve(m_PickupData.size());
        for (const std::unique_ptr<PickupData>& record : m_PickupData)
            targets.push_back(record.get());
        for (PickupData* record : targets)
        {
            Pickup* pickup = record->Pickup.Get();
            // A record freed during this walk has moved to the pool, so its pointer still holds,
            // and its emptied pickup makes it drop out here. One reused by a new scan is already
            // flagged as displayed.
            if (!pickup || record->IsDisplayed) continue;
            // Measured from where the player stood at the start; the sphere does not follow.
            if (Engine::Vector3::Distance(from, pickup->Position()) > radius) continue;
            // Set before the message, because a receiver may free this record and a later write
            // would touch one that is back in the pool.
            record->IsDisplayed = true;
            SendRadar(MessageID::HUD::RadarShowItem, pickup);
            PlayOneShot(m_PingSound);
        }
        co_await Engine::NextFrame{};
    }
    if (Engine::SceneObject* effect = m_Effect.Get())
    {
        effect->SetActive(false);
        effect->GetTransform().SetLocalScale(Engine::Vector3::Zero());
    }
    m_EffectRoutine = {};
}

void HintManager::OnFrame(float dt)
{
    m_Timer -= dt;
    if (m_Timer > 0) return;
    // Expiry is only looked at once per interval, so a mark can outlast its end time by up to
    // about that long.
    m_Timer = EXPIRY_CHECK_INTERVAL;
    const float now = Engine::Time::TimeSinceLevelLoad();
    for (size_t i = m_PickupData.size(); i-- > 0;)
    {
        // Cleaning a record sends a message whose receiver may remove further records. If five
        // shrink to two while index 4 is handled, indexes 3 and 2 are skipped here.
        if (i >= m_PickupData.size()) continue;
        const PickupData& record = *m_PickupData[i];
        if (record.EndTime != -1 && now >= record.EndTime) CleanRecord(i);
    }
}

void HintManager::CleanRecord(size_t index)
{
    if (index >= m_PickupData.size()) return;
    std::unique_ptr<PickupData> record = std::move(m_PickupData[index]);
    m_PickupData.erase(m_PickupData.begin() + static_cast<std::ptrdiff_t>(index));
    // Copied first, because Clean empties the record's own reference and the hide message still
    // needs the pickup.
    Engine::Ref<Pickup> pickup = record->Pickup;
    record->Clean();
    m_CachedPickupData.push_back(std::move(record));
    // Sent last: a receiver that starts a scan finds the record free and the lists whole.
    if (Pickup* p = pickup.Get()) SendRadar(MessageID::HUD::RadarHideItem, p);
}

void HintManager::OnPickupCollected(Engine::Object* sender, const std::any& param)
{
    (void)sender;
    Pickup* pickup = Messages::ParamObject<Pickup>(param);
    if (!pickup) return;
    for (size_t i = 0; i < m_PickupData.size(); ++i)
        if (m_PickupData[i]->Pickup.Get() == pickup)
        {
            CleanRecord(i);
            // One record per pickup is kept, so the first match is the only one, and the index no
            // longer holds after the removal.
            return;
        }
}

void HintManager::Clean()
{
    // Back to front, so a removal does not shift the entries still to come. An index past the end,
    // after a receiver removed more, is ignored by CleanRecord.
    for (size_t i = m_PickupData.size(); i-- > 0;)
        CleanRecord(i);
}

} // namespace Game::Gameplay
