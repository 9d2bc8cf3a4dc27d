#pragma once
// An agent's ten attributes and the timed contributions (boosts) that run out on their own.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/RPG/Attribute.h"
#include "game/RPG/IAttributeModifier.h"

namespace Game::RPG
{

class AttributeManager : public Engine::Object
{
public:
    /// A running timed contribution. Records of other sources with the same attribute and value extend
    /// it instead of starting their own entry; they are kept in `Merged` and leave with it.
    struct ExpirableData
    {
        IAttributeModifier* Owner = nullptr;
        AttributeData* Data = nullptr;
        float Expiration = 0;
        std::vector<AttributeData*> Merged;
    };

    /// What an attribute is made from: its settings record, type and full identifier.
    struct AttributeSource
    {
        const Settings::AttributeSettings* Settings = nullptr;
        EAttributeType Type = EAttributeType::MovementSpeed;
        std::string FullID;
    };

    /// Builds the attributes from the settings catalogue.
    AttributeManager();
    /// Builds the attributes from the given records (the first of each type counts); types without a
    /// record have no attribute.
    explicit AttributeManager(const std::vector<AttributeSource>& sources);

    Attribute* MovementSpeed() const { return m_MovementSpeed; }
    Attribute* Health() const { return m_Health; }
    Attribute* Stealth() const { return m_Stealth; }
    Attribute* HackingTime() const { return m_HackingTime; }
    Attribute* StunDuration() const { return m_StunDuration; }
    Attribute* BreakingSpeed() const { return m_BreakingSpeed; }
    Attribute* EasierLockpick() const { return m_EasierLockpick; }
    Attribute* ConfuseSecurity() const { return m_ConfuseSecurity; }
    Attribute* Stamina() const { return m_Stamina; }
    Attribute* StaminaRegenSpeed() const { return m_StaminaRegenSpeed; }

    /// Reads every attribute record of the catalogue.
    void Initialize();
    void Initialize(const std::vector<AttributeSource>& sources);

    void Register(IAttributeModifier* modifier);
    void Unregister(IAttributeModifier* modifier);
    /// The attribute whose settings carry the identifier, searched from the last to the first.
    Attribute* GetAttribute(std::string_view attributeID) const;
    void AddExpirabledata(IAttributeModifier* modifier, AttributeData* data);
    void RemoveExpirable(ExpirableData* entry);
    /// Counts the timed entries down; the agent calls it once a frame.
    void Update(float seconds);
    bool HasExpirable(std::string_view attributeID) const;
    /// The first entry with the record's attribute and value, extended by the record's duration.
    ExpirableData* GetExpirableData(IAttributeModifier* modifier, AttributeData* data);

    const std::vector<Attribute*>& Attributes() const { return m_Attributes; }
    std::vector<const ExpirableData*> Expirables() const;
    /// A handle on a listed entry that expires when the manager drops the entry (or is destroyed);
    /// empty for an entry it does not list.
    std::weak_ptr<const ExpirableData> Track(const ExpirableData* entry) const;

private:
    Attribute** Slot(EAttributeType type);
    /// Takes the record off every attribute it counts in through this entry.
    void UnregisterEntryRecords(const ExpirableData& entry);

    std::vector<std::unique_ptr<Attribute>> m_Owned;
    Attribute* m_MovementSpeed = nullptr;
    Attribute* m_Health = nullptr;
    Attribute* m_Stealth = nullptr;
    Attribute* m_HackingTime = nullptr;
    Attribute* m_StunDuration = nullptr;
    Attribute* m_BreakingSpeed = nullptr;
    Attribute* m_EasierLockpick = nullptr;
    Attribute* m_ConfuseSecurity = nullptr;
    Attribute* m_Stamina = nullptr;
    Attribute* m_StaminaRegenSpeed = nullptr;
    std::vector<Attribute*> m_Attributes;
    std::vector<AttributeData*> m_AttributeData;
    std::vector<std::shared_ptr<ExpirableData>> m_Expirables;
    /// Counts removals, so that a walk re-checks its entries only after one happened during it.
    uint64_t m_Removals = 0;
};

} // namespace Game::RPG
