/*
 * Runs timed abilities and the world objects that show them. The manager's frame drives
 * Ability::Update, which calls the kind's own step, advances the run time and lowers the cooldown;
 * Activate and Deactiavate wrap the kind's hooks and send the messages. Each kind builds its
 * object once in its constructor from the settings' template and then switches it on and off. Two
 * clocks run side by side: the ability counts its run time up, while the object counts its own
 * duration down in OnFrame.
 */
#include "game/Gameplay/Abilities/Abilities.h"

#include <algorithm>
#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Agent.h"
#include "game/Agents/Enemy.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/EffectManager.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Gameplay/Gadgets/GadgetScan.h"
#include "game/Gameplay/Gadgets/PlacedGadgets.h"
#include "game/Gameplay/Navigation/NavMeshUtils.h"
#include "game/Gameplay/Utils/Layers.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AbilityObject, "Game.Gameplay.AbilityObject", BaseBehaviour);
NJ_REGISTER_TYPE(AbilityObjectScan, "Game.Gameplay.AbilityObjectScan", AbilityObject);
NJ_REGISTER_TYPE(AbilityObjectDecoy, "Game.Gameplay.AbilityObjectDecoy", AbilityObject);
NJ_REGISTER_TYPE(AbilityManager, "Game.Gameplay.AbilityManager", AgentComponent);

namespace
{
// Accepts a null agent, so callers can pass Owner() unchecked and test only the director.
GameplayDirector* DirectorOf(const Agent* agent) { return agent ? agent->GameplayDirector() : nullptr; }
} // namespace

// ---- ability objects ----

void AbilityObject::Initialize(Agent* owner, Gameplay::Ability* ability)
{
    // Owner and ability are stored before OnInitialize because the decoy's set-up reaches the
    // effect manager through Owner().
    m_Owner.Reset(owner);
    m_Ability = ability;
    OnInitialize();
    SetActive(false);
}

void AbilityObject::Activate()
{
    // Without settings the duration is 0, so the first frame with a positive dt ends the object
    // again.
    const Game::Settings::AbilitySettings* settings = m_Ability ? m_Ability->Settings() : nullptr;
    m_Duration = settings ? settings->Duration : 0;
    SetActive(true);
    OnActivate();
}

void AbilityObject::Deactivate()
{
    OnDeactivate();
    SetActive(false);
}

void AbilityObject::OnFrame(float dt)
{
    m_Duration -= dt;
    // The test is strict: with 1 second left and frames of 0.5, the object still updates at
    // exactly 0 and ends on the third frame, at -0.5.
    if (m_Duration < 0)
    {
        Deactivate();
        return;
    }
    OnUpdate(dt);
}

void AbilityObjectDecoy::Reflect(Engine::FieldVisitor& v)
{
    AbilityObject::Reflect(v);
    NJ_FIELD(v, m_SpawnEffect);
}

void AbilityObjectDecoy::OnInitialize()
{
    // Registers the effect at set-up, ahead of the GetEffect calls that PlaySpawnEffect makes
    // under the same template.
    if (EffectManager* effects = DirectorOf(Owner()) ? DirectorOf(Owner())->GetEffectManager() : nullptr)
        if (!m_SpawnEffect.IsEmpty()) effects->RegisterEffect(m_SpawnEffect);
}

void AbilityObjectDecoy::PlaySpawnEffect()
{
    EffectManager* effects = DirectorOf(Owner()) ? DirectorOf(Owner())->GetEffectManager() : nullptr;
    // The conditional binds looser than &&, so GetEffect is reached only with both a manager and a
    // non-empty template.
    if (GameplayEffect* effect = effects && !m_SpawnEffect.IsEmpty() ? effects->GetEffect(m_SpawnEffect) : nullptr)
        effect->Activate(Position(), nullptr);
}

void AbilityObjectDecoy::OnActivate()
{
    PlaySpawnEffect();
    // Zero makes the first update scan at once instead of waiting a full interval.
    m_ScanTime = 0;
    m_Targets.clear();
}

void AbilityObjectDecoy::OnUpdate(float deltaTime)
{
    m_ScanTime -= deltaTime;
    if (m_ScanTime > 0) return;
    // The timer restarts from the full interval and drops any overshoot. With frames of 0.1 it
    // goes 0.15, 0.05, -0.05, so scans come every 0.3 seconds, not every 0.25.
    m_ScanTime = SCAN_TIME;
    const Game::Settings::AbilitySettings* settings = Ability() ? Ability()->Settings() : nullptr;
    if (settings) CharmEnemies(DirectorOf(Owner()), this, Position(), settings->Range, m_Targets);
}

void AbilityObjectDecoy::OnDeactivate()
{
    // The same effect marks both the appearance and the disappearance. The collected targets are
    // still in the list for the report and are cleared only at the next activation.
    PlaySpawnEffect();
    ReportDecoyLost(Position(), m_Targets);
}

// ---- abilities ----

Ability::Ability(const Game::Settings::AbilitySettings* settings, Agent* owner) : m_Settings(settings), m_Owner(owner) {}

Ability::~Ability() = default;

bool Ability::CanActivate() { return IsAvailable && Cooldown == 0; }

// The hook runs first, then the message, and only then are the running flag and cooldown set, so a
// handler of Activated still sees Cooldown at 0. The cooldown counts from activation, not from the
// end: with a duration of 5 and a cooldown of 20, the ability is ready 15 seconds after it stops.
bool Ability::Activate()
{
    if (!CanActivate()) return false;
    OnActivate();
    Messages::Send(MessageID::Ability::Activated, this);
    m_Duration = 0;
    m_IsRunning = true;
    Cooldown = m_Settings ? m_Settings->Cooldown : 0;
    return true;
}

void Ability::Deactiavate()
{
    // Makes repeated calls harmless: an ability that is not running neither runs its hook nor
    // sends the message again.
    if (!m_IsRunning) return;
    OnDeactivate();
    m_IsRunning = false;
    m_Duration = 0;
    Messages::Send(MessageID::Ability::Deactivated, this);
}

void Ability::Update(float deltaTime)
{
    // The hook is called whether or not the ability is running, so a kind with its own progress
    // must keep its own flag, as the scan does.
    OnUpdate(deltaTime);
    if (m_IsRunning)
    {
        m_Duration += deltaTime;
        // Without settings there is no end time, and the ability runs until something calls
        // Deactiavate.
        if (m_Settings && m_Duration >= m_Settings->Duration) Deactiavate();
    }
    // Clamping to exactly 0 matters because CanActivate compares with ==. A cooldown of 0.05 less
    // a frame of 0.1 would otherwise stay at -0.05 and block the ability.
    if (Cooldown != 0) Cooldown = std::max(0.0f, Cooldown - deltaTime);
}

void Ability::Deactivate_Internal()
{
    OnDeactivate();
    Cooldown = m_Settings ? m_Settings->Cooldown : 0;
}

// Called from the derived constructors, when the base's settings and owner are already set. The
// object keeps a raw pointer to this ability, so the ability must outlive the object's use of it.
AbilityObject* Ability::MakeObject(Engine::SceneObject* parent)
{
    Agent* owner = Owner();
    if (!m_Settings || m_Settings->Template.IsEmpty() || !owner) return nullptr;
    Engine::SceneObject* copy =
        Engine::Templates::Instantiate(m_Settings->Template, parent, owner->GetSceneObject()->GetScene());
    AbilityObject* object = copy ? copy->GetComponent<AbilityObject>() : nullptr;
    if (!object)
    {
        // A template without an AbilityObject is of no use here, so its fresh copy is removed
        // rather than left in the scene.
        if (copy) Engine::Destroy(copy);
        return nullptr;
    }
    object->Initialize(owner, this);
    return object;
}

// ---- scan ----

AbilityScan::AbilityScan(const Game::Settings::AbilitySettings* settings, Agent* owner) : Ability(settings, owner)
{
    m_Targets.reserve(8);
    // Parented to the owner, the object moves along with it while it grows.
    m_AbilityObject.Reset(MakeObject(owner ? owner->GetSceneObject() : nullptr));
}

void AbilityScan::ScaleObject(float scale)
{
    if (AbilityObject* object = m_AbilityObject.Get()) object->GetTransform().SetLocalScale({scale, scale, scale});
}

void AbilityScan::OnActivate()
{
    m_Duration = Settings() ? Settings()->Duration : 0;
    // If the sphere is still growing from an earlier activation, it carries on with its radius and
    // targets instead of starting over.
    if (m_IsScanRunning) return;
    m_Targets.clear();
    m_IsScanRunning = true;
    if (AbilityObject* object = m_AbilityObject.Get()) object->Activate();
    m_ScanRadius = 0;
    // Zero lets the first update announce at once.
    m_NextScanTime = 0;
    ScaleObject(1);
    const GameplayDirector* director = DirectorOf(Owner());
    if (std::shared_ptr<Engine::AudioClip> clip = Settings() ? Settings()->ActivationSound.Shared() : nullptr; clip && director)
        director->PlayAudio(clip);
}

// Grows the radius each frame but announces only at steps of at least 0.1 seconds. At speed 50
// with frames of 0.03, the steps see radii 1.5, 7.5 and 13.5; with a range of 10 the third one
// ends the scan and announces nothing.
void AbilityScan::OnUpdate(float deltaTime)
{
    if (!m_IsScanRunning) return;
    m_ScanRadius += m_ScanSpeed * deltaTime;
    m_NextScanTime -= deltaTime;
    ScaleObject(m_ScanRadius);
    if (m_NextScanTime > 0) return;
    m_NextScanTime = SCAN_STEP;
    if (!Settings() || m_ScanRadius > Settings()->Range)
    {
        // Only the growth ends here. The ability itself keeps running until its settings' duration
        // has passed, so IsRunning() can be true while IsScanRunning() is false.
        m_IsScanRunning = false;
        m_DurationTimer = m_Duration;
        if (AbilityObject* object = m_AbilityObject.Get()) object->SetActive(false);
        return;
    }
    if (const Agent* owner = Owner()) AnnounceEnemiesWithin(DirectorOf(owner), owner->Position(), m_ScanRadius, m_Targets, this);
}

void AbilityScan::OnDeactivate()
{
    m_IsScanRunning = false;
    m_DurationTimer = 0;
    if (AbilityObject* object = m_AbilityObject.Get()) object->SetActive(false);
    // The cast gives null for a missing owner or one that is not a player, and the message then
    // carries false.
    const auto* player = dynamic_cast<const Player*>(Owner());
    Messages::Send(MessageID::Scan::Disabled, this, std::any(player && player->IsParalyzed));
}

// ---- decoy ----

AbilityDecoy::AbilityDecoy(const Game::Settings::AbilitySettings* settings, Agent* owner) : Ability(settings, owner)
{
    m_LayerMask = Utils::LayerMasks::Default | Utils::LayerMasks::Interaction;
    // Made without a parent, so the decoy stays where it is put while the owner walks on.
    m_AbilityObject.Reset(MakeObject(nullptr));
}

bool AbilityDecoy::GetPlacePosition(Engine::Vector3& position) const
{
    const Agent* owner = Owner();
    if (!owner) return false;
    const Engine::Vector3 from = owner->Position();
    const Engine::Vector3 forward = owner->Forward();
    std::array<Engine::RaycastHit, 8> hits{};
    const int count = Engine::Physics::SphereCastAll(from, CAST_RADIUS, forward, hits, CAST_DISTANCE, m_LayerMask,
                                                     Engine::EQueryTriggerInteraction::Ignore);
    // Overlaps at the start carry no point: only real hits count.
    const Engine::RaycastHit* nearest = nullptr;
    // The hits are not assumed to be sorted. Distances 0, 2.4 and 1.1 give 1.1: the 0 is an
    // overlap, and the other is farther away.
    for (int i = 0; i < count; ++i)
    {
        const Engine::RaycastHit& hit = hits[static_cast<size_t>(i)];
        if (hit.Distance() > 0 && (!nearest || hit.Distance() < nearest->Distance())) nearest = &hit;
    }
    if (nearest) return NavMeshUtils::GetSafeNavmeshPosition(from, nearest->Point(), -1, position, CAST_DISTANCE);
    return NavMeshUtils::GetSafeNavmeshPosition(from, from + forward * AHEAD, -1, position, AHEAD);
}

bool AbilityDecoy::CanActivate()
{
    Engine::Vector3 position;
    // The cheap base test comes first, so no sphere is cast during a cooldown.
    return Ability::CanActivate() && GetPlacePosition(position);
}

void AbilityDecoy::OnActivate()
{
    AbilityObject* object = m_AbilityObject.Get();
    Engine::Vector3 position;
    // The position is worked out again because CanActivate discards the one it found.
    if (!object || !GetPlacePosition(position)) return;
    object->GetTransform().SetPosition(position);
    if (const Agent* owner = Owner()) object->GetTransform().SetForward(owner->Forward());
    object->Activate();
}

void AbilityDecoy::OnDeactivate()
{
    if (AbilityObject* object = m_AbilityObject.Get()) object->Deactivate();
}

// ---- the manager ----

AbilityManager::~AbilityManager() = default;

// The caller owns the result, which is updated only once it has gone through Add. Add accepts
// null, so the two calls can be chained.
std::unique_ptr<Ability> AbilityManager::AbilityFactory(const Game::Settings::AbilitySettings* settings)
{
    if (!settings) return nullptr;
    switch (settings->Type)
    {
    case Game::Settings::EAbility::Decoy: return std::make_unique<AbilityDecoy>(settings, Owner());
    case Game::Settings::EAbility::Scan: return std::make_unique<AbilityScan>(settings, Owner());
    default: return nullptr;
    }
}

Ability* AbilityManager::Add(std::unique_ptr<Ability> ability)
{
    if (!ability) return nullptr;
    m_Abilities.push_back(std::move(ability));
    // The returned pointer is borrowed. It stays valid when the vector grows, since only the
    // unique_ptr moves, not the ability.
    return m_Abilities.back().get();
}

void AbilityManager::OnInventoryItemTaken(Engine::Object*, const std::any& data)
{
    const auto* item = Messages::ParamObject<const Game::Settings::ItemSettings>(data);
    if (!item) return;
    for (const std::unique_ptr<Ability>& ability : m_Abilities)
        if (ability->Settings() && ability->Settings()->ItemID == item->ID())
        {
            ability->IsAvailable = true;
            // The loop is left right after sending, so a handler that adds an ability cannot upset
            // the iteration.
            Messages::Send(MessageID::Ability::Unlocked, this, ability.get());
            return;
        }
}

void AbilityManager::OnPlayerCatched(Engine::Object*, const std::any&)
{
    for (const std::unique_ptr<Ability>& ability : m_Abilities)
        ability->Deactiavate();
}

void AbilityManager::OnUpdate(float dt)
{
    // An update can send Deactivated from inside this loop. A handler must not call Add then, as
    // growing the vector would invalidate the iterators.
    for (const std::unique_ptr<Ability>& ability : m_Abilities)
        ability->Update(dt);
}

} // namespace Game::Gameplay
