/*
 * Carries an item use from request to bookkeeping. Use tests the item and passes it to the
 * subclass's OnUsed, whose result decides whether TakeUnit and the cooldown follow. Consumables
 * act on the owner directly, while gadgets take an object from the pool or make one; it sits in
 * m_Cache while idle, in m_Used while out, and comes back through ReturnToCache. Both lists hold
 * references that can expire, so the walks skip dead entries. Initialize must come first, since it
 * sets the owner, the user and the pool container, and OnUpdate must keep running for cooldowns to
 * end.
 */
#include "game/Components/ComponentActivableItems.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Camera/PlayerCamera.h"
#include "game/Gameplay/Audio/AudioManager.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Equipment/Equipment.h"
#include "game/Gameplay/Gadgets/GadgetBase.h"
#include "game/Gameplay/Gadgets/GrenadeGadget.h"
#include "game/Gameplay/Pickups/PickupGadget.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Misc/GameLog.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

namespace
{
GameplayDirector* DirectorOf(const Agent* owner) { return owner ? owner->GameplayDirector() : nullptr; }

// Only a Player has a loadout. For another kind of agent this gives null, so item lookups find
// nothing and no unit is taken.
Equipment* LoadoutOf(const Agent* owner)
{
    const auto* player = dynamic_cast<const Player*>(owner);
    return player ? player->Equipment() : nullptr;
}

// An item that is neither a gadget nor a consumable counts as having no mission units, which sends
// TakeUnit on to the profile and the loadout.
int MissionUnits(const IActivableItem* item)
{
    if (const auto* gadget = dynamic_cast<const GadgetEquipment*>(item)) return gadget->MissionAmount();
    if (const auto* consumable = dynamic_cast<const ConsumableEquipment*>(item)) return consumable->MissionAmount();
    return 0;
}
} // namespace

// ---- the use protocol ----

void ComponentActivableItemsBase::OnInitialize(Agent* agent)
{
    GameplayDirector* director = DirectorOf(agent);
    // The user stays null when the agent has no director; TakeUnit then skips the profile and
    // takes the unit from the loadout alone.
    m_User = director ? director->User() : nullptr;
    m_Player.Reset(dynamic_cast<Player*>(agent));
    m_InCooldown.reserve(2);
}

EItemActivationResult ComponentActivableItemsBase::Use(IActivableItem* item)
{
    if (!item || !CanUse(item)) return EItemActivationResult::Failed;
    const EItemActivationResult result = OnUsed(item);
    // Both results leave before any cost is charged. A toggle item is therefore free to switch on,
    // and pays its unit and starts its cooldown on the later use that switches it off, provided
    // that use returns neither of these two results.
    if (result == EItemActivationResult::ToggleOn || result == EItemActivationResult::Failed) return result;
    TakeUnit(item);
    if (item->MaxReuseTime() > 0)
    {
        item->SetReuseTime(item->MaxReuseTime());
        // The item is listed once at most, because OnUpdate subtracts the frame time per entry and
        // a duplicate would make the cooldown run at double speed.
        if (std::find(m_InCooldown.begin(), m_InCooldown.end(), item) == m_InCooldown.end())
            m_InCooldown.push_back(item);
    }
    return result;
}

EItemActivationResult ComponentActivableItemsBase::OnUsed(IActivableItem*) { return EItemActivationResult::Activated; }

bool ComponentActivableItemsBase::CanUse(IActivableItem* item)
{
    // The amount is tested for nonzero, not for positive, so a negative amount also passes.
    return item && item->Amount() != 0 && item->ReuseTime() <= 0;
}

void ComponentActivableItemsBase::TakeUnit(IActivableItem* item)
{
    const Settings::IEquipmentItem* settings = item->Settings();
    // The lookup by identifier keeps an item outside the loadout from being charged. Items that
    // cannot stack are never used up; only their cooldown limits them.
    if (!settings || !settings->CanStack() || !GetItem(settings->ID())) return;
    if (MissionUnits(item) > 0)
    {
        item->SetAmount(item->Amount() - 1);
        return;
    }
    // The loadout is touched directly only when there is no user or the profile did not remove the
    // unit, so one use never goes through both successfully.
    if (m_User && m_User->Equipment().RemoveItem(settings, item->Slot(), 1, false)) return;
    if (Equipment* loadout = LoadoutOf(Owner())) loadout->RemoveItem(settings);
}

void ComponentActivableItemsBase::OnUpdate(float dt)
{
    // Walks backwards because erasing entry i shifts only the entries after it, which have already
    // been counted down this frame.
    for (size_t i = m_InCooldown.size(); i-- > 0;)
    {
        IActivableItem* item = m_InCooldown[i];
        // Clamping makes the exact comparison with zero below reliable: with 0.01 left and a frame
        // of 0.016 the time becomes 0, not -0.006, and the item leaves the list.
        item->SetReuseTime(std::max(0.0f, item->ReuseTime() - dt));
        if (item->ReuseTime() == 0) m_InCooldown.erase(m_InCooldown.begin() + static_cast<long>(i));
    }
}

ComponentActivableItemsBase::~ComponentActivableItemsBase() = default;

// ---- consumables ----

IActivableItem* ComponentConsumables::GetItem(const std::string& itemID) const
{
    const Equipment* loadout = LoadoutOf(Owner());
    if (!loadout) return nullptr;
    for (const std::unique_ptr<ConsumableEquipment>& item : loadout->Consumables())
        if (item->ItemSettings() && item->ItemSettings()->ID() == itemID) return item.get();
    return nullptr;
}

bool ComponentConsumables::CanUse(IActivableItem* item)
{
    if (!ComponentActivableItemsBase::CanUse(item)) return false;
    const Agent* owner = Owner();
    // Without an owner the health test is skipped and the item passes here; OnUsed then returns
    // Failed, so nothing is spent.
    if (dynamic_cast<const Settings::HealingConsumableSettings*>(item->Settings()) && owner &&
        owner->Health() == owner->MaxHealth())
        return false;
    return true;
}

void ComponentConsumables::ReplaceRunningBoosters(const std::vector<RPG::AttributeData>& attributes)
{
    RPG::AttributeManager* manager = Owner() ? Owner()->Attributes() : nullptr;
    if (!manager) return;
    // An unregister takes every entry of its modifier: walk a copy and skip the entries gone meanwhile.
    const std::vector<const RPG::AttributeManager::ExpirableData*> running = manager->Expirables();
    for (size_t i = running.size(); i-- > 0;)
    {
        const std::vector<const RPG::AttributeManager::ExpirableData*> now = manager->Expirables();
        if (std::find(now.begin(), now.end(), running[i]) == now.end()) continue;
        RPG::IAttributeModifier* modifier = running[i]->Owner;
        // A modifier need not be an item, so this casts across to the item interface. Modifiers
        // from other sources give null here and are left running.
        const auto* activable = dynamic_cast<const IActivableItem*>(modifier);
        const auto* booster =
            activable ? dynamic_cast<const Settings::BoosterSettings*>(activable->Settings()) : nullptr;
        if (!booster || !booster->IsReplacable() || booster->Attributes().size() != attributes.size()) continue;
        // Attributes are compared by identifier and position, not by strength: a booster on A and
        // B replaces another on A and B whatever their values, but not one listed as B and A.
        bool same = true;
        for (size_t a = 0; a < attributes.size() && same; ++a)
            same = booster->Attributes()[a].AttributeID == attributes[a].AttributeID;
        if (same) manager->Unregister(modifier);
    }
}

EItemActivationResult ComponentConsumables::OnUsed(IActivableItem* item)
{
    const auto* settings = dynamic_cast<const Settings::ConsumableItemSettings*>(item->Settings());
    Agent* owner = Owner();
    if (!settings || !owner) return EItemActivationResult::Failed;
    const auto* provider = dynamic_cast<const Settings::IAttributesProvider*>(settings);
    if (provider && !provider->Attributes().empty())
    {
        // The old booster goes before the new one is registered. In the opposite order the new one
        // could match its own attribute list and be removed at once.
        ReplaceRunningBoosters(provider->Attributes());
        if (auto* modifier = dynamic_cast<RPG::IAttributeModifier*>(item); modifier && owner->Attributes())
            owner->Attributes()->Register(modifier);
    }
    if (const auto* healing = dynamic_cast<const Settings::HealingConsumableSettings*>(settings))
    {
        // HealPercentual is used as a fraction: a maximum health of 200 with 0.25 heals 50,
        // whatever the current health is. With HealOverTime the same amount is passed together
        // with the duration.
        const float amount = owner->MaxHealth() * healing->HealPercentual();
        if (healing->HealOverTime())
            owner->Heal(amount, healing->Duration());
        else
            owner->Heal(amount);
    }
    if (std::shared_ptr<Engine::AudioClip> clip = settings->Sound().Shared())
        if (Engine::AudioSource* audio = owner->Audio()) audio->PlayOneShot(clip);
    // Reached only when the use has succeeded, so refused heals and failed uses do not appear in
    // the mission statistics.
    if (GameplayDirector* director = DirectorOf(owner))
        director->MissionStatistics().ConsumablesUsed.push_back(settings->ID());
    return EItemActivationResult::Activated;
}

// ---- gadgets ----

void ComponentGadgets::Reflect(Engine::FieldVisitor& v)
{
    // The base goes first so that its fields are visited along with the two added here.
    ComponentActivableItemsBase::Reflect(v);
    NJ_FIELD(v, m_ThrowPosition);
    NJ_FIELD(v, m_ThrowSound);
}

void ComponentGadgets::OnInitialize(Agent* agent)
{
    // The base must run first: GenerateEquipment below reads the user that it sets, and would skip
    // the profile's tools without it.
    ComponentActivableItemsBase::OnInitialize(agent);
    m_Cache.reserve(4);
    m_Used.reserve(4);
    // A container kept from an earlier initialisation is reused, so initialising again does not
    // create a second one.
    if (!m_Container)
    {
        Engine::Scene* scene = GetSceneObject()->GetScene();
        if (scene) m_Container.Reset(scene->CreateObject("Cache_Gadgets"));
    }
    const GameplayDirector* director = DirectorOf(agent);
    // An agent with no director still gets its equipment; only a director that reports a tutorial
    // holds it back.
    if (!director || !director->IsTutorial()) GenerateEquipment();
    // Unsubscribing first leaves a single subscription when the part is initialised again. With
    // two, one collected gadget would be added twice.
    Messages::Unsubscribe(MessageID::Player::GadgetCollected, this, &ComponentGadgets::OnGadgetCollected);
    Messages::Subscribe(MessageID::Player::GadgetCollected, this, &ComponentGadgets::OnGadgetCollected);
}

void ComponentGadgets::OnDeinitialize(Agent*)
{
    // The handler needs Owner to reach the loadout, so messages stop here, before Deinitialize
    // clears it.
    Messages::Unsubscribe(MessageID::Player::GadgetCollected, this, &ComponentGadgets::OnGadgetCollected);
}

IActivableItem* ComponentGadgets::GetItem(const std::string& itemID) const
{
    const Equipment* loadout = LoadoutOf(Owner());
    if (!loadout) return nullptr;
    for (const std::unique_ptr<GadgetEquipment>& item : loadout->Gadgets())
        if (item->ItemSettings() && item->ItemSettings()->ID() == itemID) return item.get();
    return nullptr;
}

GadgetBase* ComponentGadgets::CreateGadget(const Settings::GadgetSettings* settings)
{
    if (!settings) return nullptr;
    Engine::SceneObject* copy =
        settings->TemplatePath().IsEmpty()
            ? nullptr
            : Engine::Templates::Instantiate(settings->TemplatePath(), m_Container.Get(), GetSceneObject()->GetScene());
    GadgetBase* gadget = copy ? copy->GetComponent<GadgetBase>() : nullptr;
    // An empty template path, a failed instantiation, a template without a gadget and a gadget
    // that refuses the record all end here. The copy, if one was made, is destroyed so that it
    // does not stay in the container.
    if (!gadget || !gadget->AcceptsSettings(settings))
    {
        GameLog::Error("gadget \"" + settings->ID() + "\" has no gadget template for its record at \"" +
                       settings->TemplatePath().Path() + "\"");
        if (copy) Engine::Destroy(copy);
        return nullptr;
    }
    // The pool outlives no gadget of its own, but the callback holds it weakly all the same.
    const Engine::Ref<ComponentGadgets> self(this);
    gadget->Initialize(Owner(), settings, [self](GadgetBase* g) {
        if (ComponentGadgets* pool = self.Get()) pool->ReturnToCache(g);
    });
    return gadget;
}

GadgetBase* ComponentGadgets::GetOrCreateGadget(const std::string& settingsID)
{
    // The record is needed only to make a new object. An idle one with this identifier is handed
    // out even if the catalogue has no such record.
    return GetOrCreateGadget(settingsID, Settings::SettingsManager::GetSettings<Settings::GadgetSettings>(settingsID));
}

GadgetBase* ComponentGadgets::GetOrCreateGadget(const std::string& settingsID, const Settings::GadgetSettings* settings)
{
    GadgetBase* gadget = nullptr;
    // Matching is by identifier, so an object made from another record instance with the same
    // identifier is reused. The newest match is taken, and the loop ends right after the erase.
    for (size_t i = m_Cache.size(); i-- > 0;)
    {
        GadgetBase* g = m_Cache[i].Get();
        if (g && g->Settings() && g->Settings()->ID() == settingsID)
        {
            gadget = g;
            m_Cache.erase(m_Cache.begin() + static_cast<long>(i));
            break;
        }
    }
    if (!gadget) gadget = CreateGadget(settings);
    if (!gadget) return nullptr;
    gadget->GetSceneObject()->SetParent(nullptr, true);
    // From here the object is updated every frame until ReturnToCache takes it out of m_Used, so a
    // caller whose spawn fails has to return it.
    m_Used.emplace_back(gadget);
    return gadget;
}

EItemActivationResult ComponentGadgets::OnUsed(IActivableItem* item)
{
    const auto* settings = dynamic_cast<const Settings::GadgetSettings*>(item->Settings());
    Agent* owner = Owner();
    if (!settings || !owner) return EItemActivationResult::Failed;
    // Toggles branch off before an object is taken, because a second use has to find the one
    // already running. They also skip the GadgetsUsed entry below.
    if (settings->IsToggle()) return ProcessTogle(item);
    GadgetBase* gadget = GetOrCreateGadget(settings->ID(), settings);
    // No object could be made (the error names the record): nothing is used.
    if (!gadget) return EItemActivationResult::Failed;
    // Stays Failed for a record of none of the three classes below, which sends the object
    // straight back to the pool.
    EItemActivationResult result = EItemActivationResult::Failed;
    if (dynamic_cast<const Settings::ThrowableGadgetSettings*>(settings))
        result = Throw(gadget);
    else if (dynamic_cast<const Settings::PlaceableGadgetSettings*>(settings))
        result = gadget->Spawn(owner->Position(), owner->Rotation());
    else if (dynamic_cast<const Settings::SimpleGadgetSettings*>(settings))
        result = gadget->Spawn(owner->Position(), Engine::Quaternion::Identity());
    gadget->SetActivatingItem(item);
    if (result == EItemActivationResult::Activated || result == EItemActivationResult::ToggleOn)
    {
        if (GameplayDirector* director = DirectorOf(owner))
            director->MissionStatistics().GadgetsUsed.push_back(settings->ID());
    }
    else if (result == EItemActivationResult::Failed)
        ReturnToCache(gadget);
    // A result other than Activated, ToggleOn or Failed passes through with no statistics entry
    // and no return to the pool, and Use still charges for it.
    return result;
}

EItemActivationResult ComponentGadgets::ProcessTogle(IActivableItem* item)
{
    const Settings::IEquipmentItem* settings = item->Settings();
    // Switching off may bring the object back through ReturnToCache, which edits m_Used, so the
    // search walks a copy.
    const std::vector<Engine::Ref<GadgetBase>> used = m_Used;
    // Both the record and the item must match, so two items that share a record each switch off
    // their own object. A match ends the call; with none, this use is a switch-on.
    for (const Engine::Ref<GadgetBase>& ref : used)
        if (GadgetBase* g = ref.Get();
            g && static_cast<const Settings::IEquipmentItem*>(g->Settings()) == settings && g->ActivatingItem() == item)
            return g->ToggleOff();
    Agent* owner = Owner();
    GadgetBase* gadget =
        settings && owner
            ? GetOrCreateGadget(settings->ID(), dynamic_cast<const Settings::GadgetSettings*>(settings))
            : nullptr;
    if (!gadget) return EItemActivationResult::Failed;
    gadget->SetActivatingItem(item);
    const EItemActivationResult result = gadget->ToggleOn(owner->Position(), owner->Rotation());
    // A failed switch-on returns the object, which also clears its item, so the next use starts
    // afresh instead of trying to switch it off.
    if (result == EItemActivationResult::Failed) ReturnToCache(gadget);
    return result;
}

EItemActivationResult ComponentGadgets::Throw(GadgetBase* gadget)
{
    Agent* owner = Owner();
    if (!gadget || !owner) return EItemActivationResult::Failed;
    const Player* player = PlayerOwner();
    const PlayerCamera* camera = player ? player->PlayerCamera() : nullptr;
    // The origin is chosen in order: the player's camera, then the assigned throw position, then
    // the owner's target position. The direction follows the camera as well, or the owner's
    // forward when there is none.
    Engine::Vector3 origin = owner->TargetPosition();
    if (camera)
        origin = camera->Position();
    else if (const Engine::SceneObject* throwFrom = m_ThrowPosition.Get())
        origin = throwFrom->GetTransform().Position();
    const EItemActivationResult result = gadget->Spawn(origin, Engine::Quaternion::Identity());
    if (result == EItemActivationResult::Failed) return result;
    const Engine::Vector3 forward = camera ? camera->Forward() : owner->Forward();
    // The push comes after a successful spawn and only for grenades; another kind of throwable is
    // just spawned at the origin.
    if (auto* grenade = dynamic_cast<GrenadeGadget*>(gadget)) grenade->ApplyForce(forward, 20);
    GameplayDirector* director = DirectorOf(owner);
    if (AudioManager* audio = director ? director->GetAudioManager() : nullptr)
        if (std::shared_ptr<Engine::AudioClip> clip = m_ThrowSound.Shared())
            audio->Play(clip, Engine::Vector3::Zero(), 0, 1, 10);
    return result;
}

void ComponentGadgets::ReturnToCache(GadgetBase* gadget)
{
    if (!gadget) return;
    // ProcessTogle finds running gadgets by their item, so an idle object must not keep an old
    // one.
    gadget->SetActivatingItem(nullptr);
    // References to destroyed gadgets are dropped in the same pass, so they do not pile up in
    // m_Used.
    std::erase_if(m_Used, [gadget](const Engine::Ref<GadgetBase>& g) { return g.Get() == gadget || !g; });
    // A second return of the same object is ignored: it is pooled once.
    if (std::find_if(m_Cache.begin(), m_Cache.end(), [gadget](const Engine::Ref<GadgetBase>& g) {
            return g.Get() == gadget;
        }) == m_Cache.end())
        m_Cache.emplace_back(gadget);
    // Without a container the object is still pooled but keeps its present parent and position.
    // With one, it is placed at the container's origin.
    if (Engine::SceneObject* container = m_Container.Get())
    {
        gadget->GetSceneObject()->SetParent(container, false);
        gadget->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
    }
}

void ComponentGadgets::OnUpdate(float dt)
{
    // The cooldown countdown lives in the base, so without this call a used gadget item would
    // never become usable again.
    ComponentActivableItemsBase::OnUpdate(dt);
    // A gadget that despawns during the walk leaves m_Used: walk a copy so the next one keeps its update.
    const std::vector<Engine::Ref<GadgetBase>> used = m_Used;
    for (const Engine::Ref<GadgetBase>& ref : used)
        if (GadgetBase* gadget = ref.Get()) gadget->UpdateGadget(dt);
}

void ComponentGadgets::AddGadgetItem(const Settings::GadgetSettings* settings)
{
    GadgetBase* gadget = CreateGadget(settings);
    // The loadout gains the item only once an object exists, so a record without a usable template
    // adds nothing to either.
    if (!gadget) return;
    m_Cache.emplace_back(gadget);
    if (Equipment* loadout = LoadoutOf(Owner())) loadout->AddExtraItem(typeid(GadgetEquipment), settings);
}

void ComponentGadgets::GenerateEquipment()
{
    Equipment* loadout = LoadoutOf(Owner());
    if (!loadout) return;
    // The records are gathered before tools and gear set gadgets extend the loadout. These already
    // have their loadout items, so they only need an object, while the later ones go through
    // AddGadgetItem to get both. With two loadout gadgets, one tool and a gear set of two, the
    // pool gains five objects if every template works. The current pool is not consulted, so each
    // call adds a full set again.
    std::vector<const Settings::GadgetSettings*> loadoutGadgets;
    for (const std::unique_ptr<GadgetEquipment>& item : loadout->Gadgets())
        loadoutGadgets.push_back(item->ItemSettings());
    for (const Settings::GadgetSettings* settings : loadoutGadgets)
        if (GadgetBase* gadget = CreateGadget(settings)) m_Cache.emplace_back(gadget);
    if (User())
    {
        std::vector<std::string> tools;
        User()->Inventory().GetTools(tools);
        for (const std::string& toolID : tools)
        {
            // A tool leads to its gadget through a second lookup; if either record is missing, the
            // tool is skipped without an error.
            const auto* tool = Settings::SettingsManager::GetSettings<Settings::ToolSettings>(toolID);
            const auto* settings =
                tool ? Settings::SettingsManager::GetSettings<Settings::GadgetSettings>(tool->GadgetID()) : nullptr;
            if (settings) AddGadgetItem(settings);
        }
    }
    if (const Settings::GearSetSettings* set = loadout->GetEquippedGearSet())
        for (const std::string& gadgetID : set->m_Gadgets)
            if (const auto* settings = Settings::SettingsManager::GetSettings<Settings::GadgetSettings>(gadgetID))
                AddGadgetItem(settings);
}

void ComponentGadgets::OnGadgetCollected(Engine::Object*, const std::any& param)
{
    const Settings::GadgetSettings* settings = Messages::ParamObject<const Settings::GadgetSettings>(param);
    // The message may carry the record or a pickup. A pickup gives only an identifier, so its
    // record comes from the catalogue; a message that yields no record is ignored.
    if (!settings)
        if (const auto* pickup = Messages::ParamObject<PickupGadget>(param); pickup && !pickup->GadgetID().empty())
            settings = Settings::SettingsManager::GetSettings<Settings::GadgetSettings>(pickup->GadgetID());
    if (settings) AddGadgetItem(settings);
}

} // namespace Game::Gameplay
