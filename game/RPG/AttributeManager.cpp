/*
 * Connects modifiers, which supply records, to the attributes that sum them, and ends timed
 * records by itself. Register resolves each record's attribute by identifier, opens or extends a
 * timed entry when it has a duration, then adds it to the sum. Update counts the entries down and
 * undoes both steps on expiry; Unregister does so early. Records and modifiers are borrowed, so a
 * modifier must be unregistered before its records are destroyed. Messages go out in the middle of
 * these steps, which explains the copies and re-checks.
 */
#include "game/RPG/AttributeManager.h"

#include <algorithm>

#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"

namespace Game::RPG
{

AttributeManager::AttributeManager()
{
    m_Attributes.reserve(4);
    m_AttributeData.reserve(8);
    m_Expirables.reserve(16);
    Initialize();
}

void AttributeManager::Initialize()
{
    std::vector<Settings::AttributeSettings*> records;
    Settings::SettingsManager::GetCategory<Settings::AttributeSettings>("Attribute", records);
    std::vector<AttributeSource> sources;
    for (const Settings::AttributeSettings* r : records)
        sources.push_back({r, r->AttributeType, r->GetFullID()});
    Initialize(sources);
}

AttributeManager::AttributeManager(const std::vector<AttributeSource>& sources)
{
    m_Attributes.reserve(4);
    m_AttributeData.reserve(8);
    m_Expirables.reserve(16);
    Initialize(sources);
}

// Initialize dereferences the result unchecked for every value below ATTRIBUTE_TYPE_COUNT, so a
// new attribute type needs a case here.
Attribute** AttributeManager::Slot(EAttributeType type)
{
    switch (type)
    {
    case EAttributeType::MovementSpeed: return &m_MovementSpeed;
    case EAttributeType::Health: return &m_Health;
    case EAttributeType::Stealth: return &m_Stealth;
    case EAttributeType::HackingTime: return &m_HackingTime;
    case EAttributeType::StunDuration: return &m_StunDuration;
    case EAttributeType::BreakingSpeed: return &m_BreakingSpeed;
    case EAttributeType::EasierLockpick: return &m_EasierLockpick;
    case EAttributeType::ConfuseSecurity: return &m_ConfuseSecurity;
    case EAttributeType::Stamina: return &m_Stamina;
    case EAttributeType::StaminaRegenSpeed: return &m_StaminaRegenSpeed;
    }
    return nullptr;
}

void AttributeManager::Initialize(const std::vector<AttributeSource>& sources)
{
    // This destroys the previous attributes: pointers obtained from the accessors before must be
    // fetched again, and records registered with the old attributes no longer count.
    m_Owned.clear();
    m_Attributes.clear();
    for (int t = 0; t < ATTRIBUTE_TYPE_COUNT; ++t)
    {
        const auto type = static_cast<EAttributeType>(t);
        Attribute** slot = Slot(type);
        *slot = nullptr;
        auto it = std::find_if(sources.begin(), sources.end(), [type](const AttributeSource& s) { return s.Type == type; });
        if (it == sources.end()) continue;
        m_Owned.push_back(std::make_unique<Attribute>(it->Settings, it->Type, it->FullID));
        *slot = m_Owned.back().get();
    }
    // The list follows the order of the enum, whatever the order of the sources.
    for (int t = 0; t < ATTRIBUTE_TYPE_COUNT; ++t)
        if (Attribute* a = *Slot(static_cast<EAttributeType>(t))) m_Attributes.push_back(a);
}

void AttributeManager::Register(IAttributeModifier* modifier)
{
    if (!modifier) return;
    m_AttributeData.clear();
    modifier->GetModifiers(m_AttributeData);
    // Copied because m_AttributeData is a shared scratch buffer: a receiver of the Added message
    // may call Register or Unregister and refill it during this loop.
    const std::vector<AttributeData*> records = m_AttributeData;
    for (AttributeData* data : records)
    {
        if (!data) continue;
        Attribute* attribute = GetAttribute(data->AttributeID);
        // No attribute takes the record: it has nothing to add to and nothing to time.
        if (!attribute) continue;
        // The entry comes first, so the Added message is sent before the record is part of the
        // attribute's sum.
        if (data->Duration > 0) AddExpirabledata(modifier, data);
        attribute->Register(data);
    }
}

void AttributeManager::Unregister(IAttributeModifier* modifier)
{
    if (!modifier) return;
    m_AttributeData.clear();
    modifier->GetModifiers(m_AttributeData);
    const std::vector<AttributeData*> records = m_AttributeData;
    for (AttributeData* data : records)
    {
        if (!data) continue;
        Attribute* attribute = GetAttribute(data->AttributeID);
        if (!attribute) continue;
        if (data->Duration > 0)
        {
            // Copying the shared pointers keeps the walk valid, and each entry alive, while
            // RemoveExpirable erases from the real list.
            const auto entries = m_Expirables;
            for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            {
                ExpirableData& entry = **it;
                // Done for every entry, so that none keeps a pointer to a record whose owner is
                // leaving.
                std::erase(entry.Merged, data);
                if (entry.Data != data) continue;
                // Merged records have no timer of their own, so they leave the sums together with
                // the record that leads the entry.
                UnregisterEntryRecords(entry);
                RemoveExpirable(&entry);
            }
        }
        attribute->Unregister(data);
    }
}

Attribute* AttributeManager::GetAttribute(std::string_view attributeID) const
{
    for (auto it = m_Attributes.rbegin(); it != m_Attributes.rend(); ++it)
        if ((*it)->SettingsID() == attributeID) return *it;
    return nullptr;
}

void AttributeManager::AddExpirabledata(IAttributeModifier* modifier, AttributeData* data)
{
    if (!data) return;
    // This lookup already adds the duration. A 30 s record registered again with 12 s left runs
    // for 42 s but counts once, as the attribute ignores duplicates. Two different records of
    // value 5 and 30 s share one entry of 60 s and add 10.
    ExpirableData* entry = GetExpirableData(modifier, data);
    if (!entry)
    {
        auto created = std::make_shared<ExpirableData>();
        created->Owner = modifier;
        created->Data = data;
        // Seconds remaining, not a point in time.
        created->Expiration = data->Duration;
        m_Expirables.push_back(created);
        entry = created.get();
    }
    else if (entry->Data != data && std::find(entry->Merged.begin(), entry->Merged.end(), data) == entry->Merged.end())
        entry->Merged.push_back(data);
    // Sent for an extended entry as well as for a new one.
    Messages::Send(MessageID::Booster::Added, this, entry);
}

void AttributeManager::RemoveExpirable(ExpirableData* entry)
{
    auto it = std::find_if(m_Expirables.begin(), m_Expirables.end(),
                           [entry](const std::shared_ptr<ExpirableData>& e) { return e.get() == entry; });
    if (it == m_Expirables.end()) return;
    // Keeps the entry alive while the receivers look at it.
    const std::shared_ptr<ExpirableData> keep = *it;
    // Erased before the message, so receivers that query the manager no longer find the entry.
    m_Expirables.erase(it);
    ++m_Removals;
    Messages::Send(MessageID::Booster::Removed, this, keep.get());
}

// Handles Merged alone; both callers take entry.Data off its attribute themselves.
void AttributeManager::UnregisterEntryRecords(const ExpirableData& entry)
{
    for (AttributeData* merged : entry.Merged)
        if (Attribute* a = GetAttribute(merged->AttributeID)) a->Unregister(merged);
}

void AttributeManager::Update(float seconds)
{
    // A snapshot of addresses: receivers of a removal may add or remove entries. Until a removal happens
    // during the walk every address is still listed; after one, each is looked up (and kept alive)
    // before it is touched.
    std::vector<ExpirableData*> entries;
    entries.reserve(m_Expirables.size());
    for (const auto& e : m_Expirables)
        entries.push_back(e.get());
    // RemoveExpirable raises the counter, including when this loop calls it, so the raw pointers
    // are used without a lookup only until the first removal. Entries added during the walk wait
    // for the next call.
    const uint64_t removals = m_Removals;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        std::shared_ptr<ExpirableData> kept;
        ExpirableData* entry = *it;
        if (m_Removals != removals)
        {
            const auto listed = std::find_if(m_Expirables.begin(), m_Expirables.end(),
                                             [entry](const std::shared_ptr<ExpirableData>& e) { return e.get() == entry; });
            if (listed == m_Expirables.end()) continue;
            kept = *listed;
        }
        entry->Expiration -= seconds;
        // Exactly 0 counts as expired: 0.5 s left minus a 0.5 s step ends the entry now.
        if (entry->Expiration > 0) continue;
        // The sums are lowered before RemoveExpirable sends its message, so receivers read values
        // without the boost.
        if (Attribute* a = GetAttribute(entry->Data->AttributeID)) a->Unregister(entry->Data);
        UnregisterEntryRecords(*entry);
        RemoveExpirable(entry);
    }
}

bool AttributeManager::HasExpirable(std::string_view attributeID) const
{
    return std::any_of(m_Expirables.begin(), m_Expirables.end(),
                       [attributeID](const std::shared_ptr<ExpirableData>& e) { return e->Data->AttributeID == attributeID; });
}

AttributeManager::ExpirableData* AttributeManager::GetExpirableData(IAttributeModifier* modifier, AttributeData* data)
{
    (void)modifier;
    if (!data) return nullptr;
    for (const auto& e : m_Expirables)
    {
        // Values are compared exactly, so 5 and 5.01 run as separate entries.
        if (e->Data->AttributeID != data->AttributeID || e->Data->Value != data->Value) continue;
        // Not a plain query: every call that finds a match lengthens the entry.
        e->Expiration += data->Duration;
        return e.get();
    }
    return nullptr;
}

std::weak_ptr<const AttributeManager::ExpirableData> AttributeManager::Track(const ExpirableData* entry) const
{
    for (const auto& e : m_Expirables)
        if (e.get() == entry) return e;
    return {};
}

// The pointers are borrowed and hold only until the entry is removed; Track gives a handle that
// notices this.
std::vector<const AttributeManager::ExpirableData*> AttributeManager::Expirables() const
{
    std::vector<const ExpirableData*> out;
    out.reserve(m_Expirables.size());
    for (const auto& e : m_Expirables)
        out.push_back(e.get());
    return out;
}

} // namespace Game::RPG
