// The pickup kinds that only change a hook or two of the base.
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Pickups/Ammo.h"
#include "game/Gameplay/Pickups/Booster.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Gameplay/Pickups/PickupUnicorn.h"
#include "game/Gameplay/Pickups/PickupWashingMachine.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(PickupGadget, "Game.Gameplay.PickupGadget", Pickup);
NJ_REGISTER_TYPE(Ammo, "Game.Gameplay.Ammo", Pickup);
NJ_REGISTER_TYPE(Booster, "Game.Gameplay.Booster", Pickup);
NJ_REGISTER_TYPE(PickupUnicorn, "Game.Gameplay.PickupUnicorn", Pickup);
NJ_REGISTER_TYPE(PickupWashingMachine, "Game.Gameplay.PickupWashingMachine", Pickup);

void PickupGadget::Reflect(Engine::FieldVisitor& v)
{
    Pickup::Reflect(v);
    NJ_FIELD(v, m_GadgetID);
}

// Returns a reference, so when there are no settings it falls back to an empty sprite that
// outlives the call.
const Game::Settings::SpriteRef& Booster::Icon() const
{
    // Static because a plain local would be destroyed on return and leave the caller with a
    // dangling reference.
    static const Game::Settings::SpriteRef none;
    const Game::Settings::ItemSettings* settings = Settings();
    return settings ? settings->Icon() : none;
}

void Booster::OnTake(Agent* owner)
{
    Pickup::OnTake(owner);
    // The base take has already run by this point; with no owner, or an owner without attributes,
    // the booster is taken but registered nowhere.
    if (owner)
        if (RPG::AttributeManager* attributes = owner->Attributes()) attributes->Register(this);
}

void PickupUnicorn::Reflect(Engine::FieldVisitor& v)
{
    Pickup::Reflect(v);
    NJ_FIELD(v, m_InitialModel);
    NJ_FIELD(v, m_FinalModel);
}

// Undoes the swap made by TakeRoutine, so an instance that is spawned again starts with its first
// model; a model that is not set is skipped.
void PickupUnicorn::OnSpawned(ItemSpawnPointBase*)
{
    if (Engine::SceneObject* initial = m_InitialModel.Get()) initial->SetActive(true);
    if (Engine::SceneObject* final = m_FinalModel.Get()) final->SetActive(false);
}

// Does not call Pickup::OnTake, so the owner is recorded here. A second take during the routine,
// or one on an inactive object, starts no new routine.
void PickupUnicorn::OnTake(Agent* owner)
{
    SetPickupOwner(owner);
    if (!m_Routine.IsRunning() && GetSceneObject()->ActiveInHierarchy())
        m_Routine = StartRoutine(TakeRoutine());
}

Engine::Routine PickupUnicorn::TakeRoutine()
{
    ActivateEffect(Position());
    co_await Engine::NextFrame{};
    if (Engine::SceneObject* initial = m_InitialModel.Get()) initial->SetActive(false);
    if (Engine::SceneObject* final = m_FinalModel.Get()) final->SetActive(true);
    co_await Engine::WaitSeconds{1};
    // Cleared before the object is hidden, so IsTakeRunning is already false and the next OnTake
    // can start the routine again.
    m_Routine = {};
    EnableHighlight(false);
    GetSceneObject()->SetActive(false);
}

void PickupWashingMachine::Reflect(Engine::FieldVisitor& v)
{
    Pickup::Reflect(v);
    NJ_FIELD(v, m_PickupTime);
}

void PickupWashingMachine::OnInitailized(const Game::Settings::ItemSettings*)
{
    m_Audio.Reset(GetSceneObject()->GetComponent<Engine::AudioSource>());
}

void PickupWashingMachine::OnSpawned(ItemSpawnPointBase*) { m_Timer = NO_WASH; }

bool PickupWashingMachine::OnCanTake()
{
    // With the default time of 30, the first attempt sets the timer to 30 and returns false; later
    // attempts skip this block and return false until OnFrame has brought the timer to 0.
    if (m_Timer == NO_WASH)
    {
        m_Timer = m_PickupTime;
        if (Engine::AudioSource* audio = m_Audio.Get()) audio->Play();
    }
    // The exact comparison with 0 works because OnFrame clamps the finished timer to exactly 0.
    return m_Timer == 0;
}

void PickupWashingMachine::OnFrame(float dt)
{
    // NO_WASH is the lowest float, so without this check it would count as a finished wash and be
    // clamped to 0, making the pickup takeable without any wash.
    if (m_Timer == NO_WASH || m_Timer == 0) return;
    m_Timer -= dt;
    // A wash that ends exactly on 0 is over as well; only below 0 is the timer clamped.
    if (m_Timer <= 0)
    {
        m_Timer = 0;
        StopWashing();
    }
}

void PickupWashingMachine::StopWashing()
{
    if (Engine::AudioSource* audio = m_Audio.Get()) audio->Stop();
}

} // namespace Game::Gameplay
