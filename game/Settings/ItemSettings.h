/*
 * Declares data records whose fields have defaults and are handed to a visitor by Reflect.
 * Settings carries the identifiers, texts and icon, while small interfaces let a caller ask for
 * stack limits, rarity, attributes or a price without knowing the record class. Category supplies
 * the prefix of a record's full identifier, so changing that string renames the records of the
 * class. Records refer to one another by string identifier, as a firearm does to its projectile
 * and a projectile to its explosion. Several middle classes have a protected constructor, so
 * outside code creates the classes derived from them.
 */
#pragma once
// Records of items, equipment, weapons, explosions, projectiles, attributes, abilities and loot chests.
#include <string>
#include <vector>

#include "game/Gameplay/Damage/DamageTypes.h"
#include "game/Gameplay/Interfaces/IHintItem.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/EAttributeType.h"
#include "game/Settings/Settings.h"
#include "game/Utils/FloatRange.h"
#include "game/Utils/Price.h"

namespace Game::Settings
{

using Game::Utils::FloatRange;
using Game::Utils::Price;

// The values must stay contiguous from 0, because LocalizedEnumTextID uses the number directly as
// an offset. A sixth rarity would yield -1 until the upper bound there is raised.
enum class ERarity : int
{
    Common = 0,
    Uncommon = 1,
    Rare = 2,
    Epic = 3,
    Legendary = 4
};

/// Text identifier of the rarity's name; -1 for a value outside the enumeration.
constexpr int LocalizedEnumTextID(ERarity rarity)
{
    int v = static_cast<int>(rarity);
    // Rare is 2 and gives 1502; Legendary gives 1504. The range test catches numbers cast to the
    // enumeration, which C++ allows for a fixed underlying type: 7 gives -1.
    return v >= 0 && v <= 4 ? 1500 + v : -1;
}

enum class EWeaponAnimType : int
{
    None = 0,
    Pistol = 1,
    AssaultRifle = 2,
    Shotgun = 3,
    HandCrossbow = 4,
    GhostBuster = 5,
    Scepter = 6
};

// Unknown is what an AbilitySettings record holds until its Type is set, so code that branches on
// the type has to expect it.
enum class EAbility : int
{
    Unknown = 0,
    Scan = 1,
    Decoy = 2
};

// Inheriting ISettings virtually means that a class reaching it along several virtual paths holds
// a single ISettings, which keeps conversions to it unambiguous. CanStack and SlotMax are separate
// answers: by default ToolSettings returns true for the first and 1 for the second.
class IEquipmentItem : public virtual ISettings
{
public:
    virtual bool CanStack() const = 0;
    virtual int SlotMax() const = 0;
    virtual float ReuseTime() const = 0;
};

// Ask IsToggle first: GadgetSettings returns a reference from ToggleOffIcon even when the gadget
// is no toggle, so the icon says nothing about the kind of item.
class IToggleEquipmentItem : public virtual IEquipmentItem
{
public:
    virtual bool IsToggle() const = 0;
    virtual const SpriteRef& ToggleOffIcon() const = 0;
};

class IRarityItem
{
public:
    virtual ~IRarityItem() = default;
    virtual ERarity Rarity() const = 0;
};

// The implementers return their own vector by reference, so the result must not outlive the
// record. GearSetSettings has attributes too but does not implement this interface, so set bonuses
// are not found through it.
class IAttributesProvider
{
public:
    virtual ~IAttributesProvider() = default;
    virtual const std::vector<RPG::AttributeData>& Attributes() const = 0;
};

class ILootItem
{
public:
    virtual ~ILootItem() = default;
    virtual const Price& GetBasePrice() const = 0;
};

/// Marks what a vendor may sell.
class IVendorProduct
{
public:
    virtual ~IVendorProduct() = default;
};

// ---- items ----

class ItemSettings : public Settings, public ILootItem, public Gameplay::IHintItem
{
public:
    /// An item that is not generated together with this one.
    std::string ConflictingItem;
    bool IsHeavyObject = false;
    /// Resource path of the pickup object.
    TemplateRef TemplatePath;
    Price BasePrice;

    std::string_view Category() const override { return "Item"; }
    const Price& GetBasePrice() const override { return BasePrice; }
    const SpriteRef& Icon() const override { return m_Icon; }
    // The hint's label is given as the text identifier of the record's name, which keeps it
    // translatable; Label therefore returns an empty string.
    int LabelID() const override { return m_NameID; }
    std::string Label() const override { return {}; }
    bool CanShow() const override { return true; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class InventoryItemSettings : public ItemSettings
{
public:
    std::string_view Category() const override { return "InventoryItem"; }
};

class AmmoSettings : public ItemSettings
{
public:
    int m_Amount = 0;

    // Identifiers start with Ammunition, not with Ammo as the class name suggests.
    std::string_view Category() const override { return "Ammunition"; }
    int Amount() const { return m_Amount; }

    void Reflect(Engine::FieldVisitor& v) override;
};

// ---- consumables ----

class ConsumableItemSettings : public Settings, public IEquipmentItem, public IRarityItem, public IVendorProduct
{
public:
    ERarity m_Rarity = ERarity::Common;
    // Consumables report true from CanStack unconditionally, so stacking is tuned here: three to a
    // slot unless the record says otherwise.
    int m_SlotMax = 3;
    float m_ReuseTime = 10;
    AudioClipRef m_Sound;

    // Boosters and healing items inherit this category, so their m_ID values share one name space.
    // A booster and a healing item with equal m_ID would get the same full identifier.
    std::string_view Category() const override { return "Consumable"; }
    bool CanStack() const override { return true; }
    int SlotMax() const override { return m_SlotMax; }
    float ReuseTime() const override { return m_ReuseTime; }
    ERarity Rarity() const override { return m_Rarity; }
    const AudioClipRef& Sound() const { return m_Sound; }

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    ConsumableItemSettings() = default;
};

class BoosterSettings : public ConsumableItemSettings, public IAttributesProvider
{
public:
    bool m_IsReplacable = false;
    std::vector<RPG::AttributeData> m_Attributes;

    bool IsReplacable() const { return m_IsReplacable; }
    const std::vector<RPG::AttributeData>& Attributes() const override { return m_Attributes; }

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    std::string OnGetLocalizedDescription() const override;
};

class HealingConsumableSettings : public ConsumableItemSettings
{
public:
    // Stored in percent but handed out as a fraction: 10 comes out of HealPercentual() as 0.1.
    // Code reading the field directly gets a number 100 times larger.
    float m_HealPercentual = 10;
    bool m_HealOverTime = false;
    // Stays 0 unless the record sets it, even with m_HealOverTime on, so code that divides by the
    // duration must handle 0.
    float m_Duration = 0;

    /// Fraction of full health.
    float HealPercentual() const { return m_HealPercentual / 100.0f; }
    bool HealOverTime() const { return m_HealOverTime; }
    float Duration() const { return m_Duration; }

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    std::string OnGetLocalizedDescription() const override;
};

// ---- gadgets ----

class GadgetSettings : public Settings,
                       public IToggleEquipmentItem,
                       public IRarityItem,
                       public IAttributesProvider,
                       public IVendorProduct
{
public:
    ERarity m_Rarity = ERarity::Common;
    TemplateRef m_TemplatePath;
    bool m_IsToggle = false;
    SpriteRef m_ToggleOffIcon;
    // SlotMax() returns m_SlotMax whatever this flag says. A gadget with stacking off still
    // reports 3 unless its record lowers the limit, so callers need both answers.
    bool m_CanStack = true;
    int m_SlotMax = 3;
    float m_ReuseTime = 10;
    float m_Duration = 0;
    float m_Damage = 0;
    Gameplay::EDamageType m_DamageType = Gameplay::EDamageType::Undefined;
    float m_Radius = 0;
    std::string m_InventoryItemID;
    std::vector<RPG::AttributeData> m_AttributeData;

    std::string_view Category() const override { return "Gadget"; }
    bool CanStack() const override { return m_CanStack; }
    int SlotMax() const override { return m_SlotMax; }
    float ReuseTime() const override { return m_ReuseTime; }
    bool IsToggle() const override { return m_IsToggle; }
    const SpriteRef& ToggleOffIcon() const override { return m_ToggleOffIcon; }
    ERarity Rarity() const override { return m_Rarity; }
    const std::vector<RPG::AttributeData>& Attributes() const override { return m_AttributeData; }
    const TemplateRef& TemplatePath() const { return m_TemplatePath; }
    float Duration() const { return m_Duration; }
    float Damage() const { return m_Damage; }
    Gameplay::EDamageType DamageType() const { return m_DamageType; }
    float Radius() const { return m_Radius; }
    const std::string& InventoryItem() const { return m_InventoryItemID; }

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    // A bare gadget cannot be created from outside. The placeable, simple and throwable classes
    // can, and they share the Gadget category, so an m_ID has to be unique across all three.
    GadgetSettings() = default;
};

class PlaceableGadgetSettings : public GadgetSettings
{
public:
    // Independent of the inherited m_Radius: setting one leaves the other at its default of 0.
    float m_DamageRadius = 0;

    float DamageRadius() const { return m_DamageRadius; }

    void Reflect(Engine::FieldVisitor& v) override;
};

// Adds no data, but its implicit constructor is public, so it serves for gadgets that need neither
// the placeable nor the throwable fields.
class SimpleGadgetSettings : public GadgetSettings
{
};

class ThrowableGadgetSettings : public GadgetSettings
{
public:
    bool m_ActivateOnImpact = false;
    // Holds 3 by default even when m_ActivateOnImpact is true, so test that flag instead of
    // looking for a zero time.
    float m_ActivationTime = 3;

    bool ActivateOnImpact() const { return m_ActivateOnImpact; }
    float ActivationTime() const { return m_ActivationTime; }

    void Reflect(Engine::FieldVisitor& v) override;
};

// ---- gear ----

class GearSetSettings;

// Stacking, slot limit and reuse time are fixed in the overrides and are not fields, so a gear
// record cannot change them through its data.
class GearSettings : public Settings,
                     public IEquipmentItem,
                     public IRarityItem,
                     public IAttributesProvider,
                     public IVendorProduct
{
public:
    ERarity m_Rarity = ERarity::Common;
    std::vector<SpriteRef> m_Icons;
    std::vector<RPG::AttributeData> m_Attributes;

    std::string_view Category() const override { return "Gear"; }
    bool CanStack() const override { return false; }
    int SlotMax() const override { return 1; }
    float ReuseTime() const override { return 0; }
    ERarity Rarity() const override { return m_Rarity; }
    const std::vector<RPG::AttributeData>& Attributes() const override { return m_Attributes; }
    /// The first picture of m_Icons, else the record's own icon.
    const SpriteRef& Icon() const override;
    // Goes through the virtual Icon(), so both names give the same picture, also in a subclass
    // that overrides Icon().
    const SpriteRef& GetIcon() const { return Icon(); }

    /// The first gear set, in catalogue order, whose parts list the gear identifier; null when none.
    static GearSetSettings* GetGearSets(std::string_view gearID);

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    GearSettings() = default;
    std::string OnGetLocalizedDescription() const override;

private:
    // Hands out the list by mutable reference, not as a copy. It is static because GetGearSets
    // works from an identifier and has no gear object.
    static std::vector<GearSetSettings*>& SharedGearSets();
};

// The five slot classes add no fields, so the slot is told by the type alone. They share the Gear
// category: head gear and boots with equal m_ID would get the same full identifier.
class HeadGearSettings : public GearSettings
{
};
class ChestGearSettings : public GearSettings
{
};
class HandsGearSettings : public GearSettings
{
};
class LegsGearSettings : public GearSettings
{
};
class BootsGearSettings : public GearSettings
{
};

// A set is not equipment itself: it has no rarity or slot limit and names its parts by identifier.
// GearSettings::GetGearSets goes the other way, from a part to a set, and returns one set even if
// two list the same part.
class GearSetSettings : public Settings
{
public:
    /// The heading of the set bonus in the description.
    static constexpr int SET_BONUS_TEXT_ID = 1143;

    /// Player settings used while the set is worn complete.
    std::string m_OverridePlayerID;
    std::vector<std::string> m_Parts;
    std::vector<RPG::AttributeData> m_Attributes;
    std::vector<std::string> m_Gadgets;

    std::string_view Category() const override { return "GearSet"; }
    std::string GetAbilitiesDescription() const;

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    std::string OnGetLocalizedDescription() const override;
};

// ---- tools ----

class ToolSettings : public Settings,
                     public IEquipmentItem,
                     public IRarityItem,
                     public IAttributesProvider,
                     public IVendorProduct,
                     public Gameplay::IHintItem
{
public:
    ERarity m_Rarity = ERarity::Common;
    bool m_CanStack = true;
    std::string m_GadgetID;
    std::string m_ReplacementForTool;
    std::vector<RPG::AttributeData> m_Attributes;

    std::string_view Category() const override { return "Tool"; }
    bool CanStack() const override { return m_CanStack; }
    int SlotMax() const override { return 1; }
    float ReuseTime() const override { return 0; }
    ERarity Rarity() const override { return m_Rarity; }
    const std::vector<RPG::AttributeData>& Attributes() const override { return m_Attributes; }
    const std::string& GadgetID() const { return m_GadgetID; }
    const std::string& ReplacementFor() const { return m_ReplacementForTool; }
    const SpriteRef& Icon() const override { return m_Icon; }
    // Tools derive from Settings directly and inherit nothing from ItemSettings, so the hint
    // answers are repeated here. A change to how item hints are labelled has to be made in both
    // classes.
    int LabelID() const override { return m_NameID; }
    std::string Label() const override { return {}; }
    bool CanShow() const override { return true; }

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    std::string OnGetLocalizedDescription() const override;
};

// ---- weapons ----

class WeaponSettings : public Settings, public IEquipmentItem, public IRarityItem, public IVendorProduct
{
public:
    ERarity m_Rarity = ERarity::Common;
    /// The pickup item that gives the weapon.
    std::string InventoryItemID;
    TemplateRef TemplatePath;
    EWeaponAnimType AnimType = EWeaponAnimType::None;
    float Damage = 1;
    Gameplay::EDamageType DamageType = Gameplay::EDamageType::Undefined;
    float Cadence = 0;
    float Range = 0;

    std::string_view Category() const override { return "Weapon"; }
    bool CanStack() const override { return false; }
    int SlotMax() const override { return 1; }
    float ReuseTime() const override { return 0; }
    ERarity Rarity() const override { return m_Rarity; }

    void Reflect(Engine::FieldVisitor& v) override;

protected:
    // Weapons are created as firearm, beam or melee records. These share the Weapon category, so
    // an m_ID must not repeat among them.
    WeaponSettings() = default;
};

class FirearmWeaponSetttings : public WeaponSettings
{
public:
    // The largest 32-bit signed integer, so it works in ordinary comparisons without a special
    // case. Adding to it overflows, which is undefined behaviour; compute the remaining room by
    // subtraction instead.
    static constexpr int NO_AMMO_LIMIT = 2147483647;

    std::string m_ProjectileID;
    int m_NumberOfProjectiles = 1;
    float m_ProjectileSpeed = 30;
    // The lower and the upper dispersion are each a range of their own, not two ends of a single
    // one.
    FloatRange m_MinDispersion{0, 0};
    FloatRange m_MaxDispersion{0, 0};
    std::vector<std::string> m_Ammo;
    int m_InitialAmmo = 0;
    // Read this through MaxAmmo(): 0 or -5 gives 2147483647, while 30 gives 30. Taken raw, the
    // default would look like a weapon that can hold nothing.
    int m_MaxAmmo = 0;
    SpriteRef m_AmmoImage;
    bool m_AttractAI = false;

    /// m_MaxAmmo when above 0, else no limit.
    int MaxAmmo() const { return m_MaxAmmo > 0 ? m_MaxAmmo : NO_AMMO_LIMIT; }
    int GetMaxAmmo() const { return MaxAmmo(); }

    void Reflect(Engine::FieldVisitor& v) override;
};

// Inherits the firearm's ammunition fields and the MaxAmmo() rule, so a beam weapon whose
// m_MaxAmmo stays 0 has no limit either.
class BeamWeaponSettings : public FirearmWeaponSetttings
{
public:
    bool m_IsRechargable = false;
    float m_FullRechargeTime = 0;

    void Reflect(Engine::FieldVisitor& v) override;
};

// Adds no fields. Code that needs projectile or ammunition data must check for
// FirearmWeaponSetttings, since a WeaponSettings may be one of these.
class MeleeWeaponSeettings : public WeaponSettings
{
};

// ---- explosions, projectiles ----

class ExplosionSettings : public Settings
{
public:
    float Radius = 3;
    float Damage = 10;
    // Separate from Damage and 0 by default, so raising Damage leaves it unchanged.
    float DamageToOwner = 0;
    TemplateRef TemplatePath;

    std::string_view Category() const override { return "Explosion"; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class ProjectileSettings : public Settings
{
public:
    float MaxRange = 1000;
    bool DontDespawnOnImpact = false;
    TemplateRef TemplatePath;
    // Empty by default, so code that looks up the explosion must allow for a projectile that names
    // none.
    std::string ExplosionID;
    std::vector<Gameplay::DebuffData> Debuffs;

    std::string_view Category() const override { return "Projectile"; }

    void Reflect(Engine::FieldVisitor& v) override;
};

// ---- attributes, abilities, chests ----

class AttributeSettings : public Settings
{
public:
    // The default is a real attribute, not a marker for unset: a record that omits the type counts
    // as MovementSpeed.
    RPG::EAttributeType AttributeType = RPG::EAttributeType::MovementSpeed;

    std::string_view Category() const override { return "Attribute"; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class AbilitySettings : public Settings
{
public:
    EAbility Type = EAbility::Unknown;
    float Duration = 0;
    float Cooldown = 0;
    float Range = 0;
    /// Inventory item that makes the ability available.
    std::string ItemID;
    TemplateRef Template;
    AudioClipRef ActivationSound;

    std::string_view Category() const override { return "Ability"; }

    void Reflect(Engine::FieldVisitor& v) override;
};

class LootChestSettings : public Settings
{
public:
    TemplateRef m_TemplatePath;
    bool m_IsLocked = false;
    // A Price, unlike the Reward lists of missions, so chests do not take part in IRewardProvider.
    Price m_Reward;

    std::string_view Category() const override { return "LootChest"; }
    const TemplateRef& TemplatePath() const { return m_TemplatePath; }
    bool IsLocked() const { return m_IsLocked; }
    const Price& Reward() const { return m_Reward; }

    void Reflect(Engine::FieldVisitor& v) override;
};

} // namespace Game::Settings
