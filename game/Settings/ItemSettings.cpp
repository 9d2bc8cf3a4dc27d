/*
 * Passes the fields of items, gear, weapons and related settings to visitors, and builds the
 * localized descriptions shown for them. Each Reflect calls its direct base first, so a visitor
 * meets the fields from the root class down to the most derived. Descriptions come from localized
 * texts, attribute lines or both; a gear set also resolves its gadgets through SettingsManager.
 * Finding the set of a gear piece refills one process-wide list, so its content lasts only until
 * the next such search.
 */
#include "game/Settings/ItemSettings.h"

#include "engine/core/TypeRegistry.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Settings/SettingsManager.h"
#include "game/Utils/Format.h"

namespace Game::Settings
{

namespace
{

// Puts the separator between lines only: three attributes give two separators and no trailing one.
// Empty data gives an empty string, which GearSetSettings uses to tell that there is no bonus to
// show.
std::string JoinAttributeLines(const std::vector<RPG::AttributeData>& data, std::string_view separator)
{
    std::string out;
    for (size_t i = 0; i < data.size(); ++i)
    {
        if (i > 0) out += separator;
        out += data[i].GetLocalizedDescription();
    }
    return out;
}

} // namespace

void ItemSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, ConflictingItem);
    NJ_FIELD(v, IsHeavyObject);
    NJ_FIELD(v, TemplatePath);
    NJ_FIELD(v, BasePrice);
}

// Goes through ItemSettings, so ammunition also carries the price, template and conflict fields of
// an ordinary item.
void AmmoSettings::Reflect(Engine::FieldVisitor& v)
{
    ItemSettings::Reflect(v);
    NJ_FIELD(v, m_Amount);
}

// Continues from Settings rather than ItemSettings, so consumables have no BasePrice or
// TemplatePath among their visited fields. The registered base below says the same.
void ConsumableItemSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_Rarity);
    NJ_FIELD(v, m_SlotMax);
    NJ_FIELD(v, m_ReuseTime);
    NJ_FIELD(v, m_Sound);
}

void BoosterSettings::Reflect(Engine::FieldVisitor& v)
{
    ConsumableItemSettings::Reflect(v);
    NJ_FIELD(v, m_IsReplacable);
    NJ_FIELD(v, m_Attributes);
}

// Built from the attributes alone; a booster without attributes has an empty description.
std::string BoosterSettings::OnGetLocalizedDescription() const { return JoinAttributeLines(m_Attributes, "\n"); }

void HealingConsumableSettings::Reflect(Engine::FieldVisitor& v)
{
    ConsumableItemSettings::Reflect(v);
    NJ_FIELD(v, m_HealPercentual);
    NJ_FIELD(v, m_HealOverTime);
    NJ_FIELD(v, m_Duration);
}

// The localized text is a format string whose arguments depend on the mode: the heal percentage
// first and, only for healing over time, the duration second. A text for instant healing therefore
// must not refer to a duration.
std::string HealingConsumableSettings::OnGetLocalizedDescription() const
{
    std::string text = Localization::LocalizationManager::GetText(DescriptionID());
    if (m_HealOverTime) return Game::Utils::Format(text, m_HealPercentual, m_Duration);
    return Game::Utils::Format(text, m_HealPercentual);
}

void GadgetSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_Rarity);
    NJ_FIELD(v, m_TemplatePath);
    NJ_FIELD(v, m_IsToggle);
    NJ_FIELD(v, m_ToggleOffIcon);
    NJ_FIELD(v, m_CanStack);
    NJ_FIELD(v, m_SlotMax);
    NJ_FIELD(v, m_ReuseTime);
    NJ_FIELD(v, m_Duration);
    NJ_FIELD(v, m_Damage);
    NJ_FIELD(v, m_DamageType);
    NJ_FIELD(v, m_Radius);
    NJ_FIELD(v, m_InventoryItemID);
    NJ_FIELD(v, m_AttributeData);
}

// Adds its own radius to the m_Radius that GadgetSettings already visits; the two are separate
// fields.
void PlaceableGadgetSettings::Reflect(Engine::FieldVisitor& v)
{
    GadgetSettings::Reflect(v);
    NJ_FIELD(v, m_DamageRadius);
}

void ThrowableGadgetSettings::Reflect(Engine::FieldVisitor& v)
{
    GadgetSettings::Reflect(v);
    NJ_FIELD(v, m_ActivateOnImpact);
    NJ_FIELD(v, m_ActivationTime);
}

// The first entry of m_Icons takes precedence over the single m_Icon, which is used only when the
// list is empty. The result refers to a member, so it must not be kept across a change to the
// list.
const SpriteRef& GearSettings::Icon() const { return m_Icons.empty() ? m_Icon : m_Icons.front(); }

// One list for the whole process, created on the first call with room for eight sets and reused
// afterwards to avoid a new allocation per search. It can still grow past eight. Everyone who
// calls this gets the same vector, so a kept reference sees its content replaced by the next
// GetGearSets.
std::vector<GearSetSettings*>& GearSettings::SharedGearSets()
{
    static std::vector<GearSetSettings*> sets = [] {
        std::vector<GearSetSettings*> v;
        v.reserve(8);
        return v;
    }();
    return sets;
}

// Despite the plural, returns a single set: the first in category order that lists the piece, or
// null when none does. A piece listed in two sets always resolves to the earlier one.
GearSetSettings* GearSettings::GetGearSets(std::string_view gearID)
{
    auto& sets = SharedGearSets();
    // Drops the pointers of the previous search before the refill but keeps the capacity. Only
    // pointers are removed, so a set returned earlier is not destroyed by this.
    sets.clear();
    SettingsManager::GetCategory<GearSetSettings>("GearSet", sets);
    for (GearSetSettings* set : sets)
        for (const std::string& part : set->m_Parts)
            if (part == gearID) return set;
    return nullptr;
}

void GearSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_Rarity);
    NJ_FIELD(v, m_Icons);
    NJ_FIELD(v, m_Attributes);
}

// As with boosters, the attributes are the whole description, and no attributes means an empty
// one.
std::string GearSettings::OnGetLocalizedDescription() const { return JoinAttributeLines(m_Attributes, "\n"); }

void GearSetSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_OverridePlayerID);
    NJ_FIELD(v, m_Parts);
    NJ_FIELD(v, m_Attributes);
    NJ_FIELD(v, m_Gadgets);
}

// Writes one coloured line per gadget that the set grants, in list order. A gadget named "Decoy"
// described as "Lures guards" reads "+Decoy - Lures guards"; without a description the dash is
// left out too.
std::string GearSetSettings::GetAbilitiesDescription() const
{
    std::string out;
    for (size_t i = 0; i < m_Gadgets.size(); ++i)
    {
        const std::string& id = m_Gadgets[i];
        // Blank identifiers and identifiers that resolve to no gadget settings add no text, so
        // incomplete data does not stop the other abilities from being listed.
        if (id.empty()) continue;
        auto* gadget = SettingsManager::GetSettings<GadgetSettings>(id);
        if (!gadget) continue;
        // The colour is opened and closed for each gadget, which keeps the line breaks outside the
        // coloured text.
        out += "<color=#226df7>+";
        out += gadget->GetLocalizedName();
        std::string description = gadget->GetLocalizedDescription();
        if (!description.empty())
        {
            out += " - ";
            out += description;
        }
        out += "</color>";
        if (i + 1 < m_Gadgets.size()) out += "\n\r";
    }
    return out;
}

std::string GearSetSettings::OnGetLocalizedDescription() const
{
    std::string bonus = JoinAttributeLines(m_Attributes, "\n\r");
    std::string abilities = GetAbilitiesDescription();
    // Tested before the heading is written; otherwise a set with neither bonuses nor abilities
    // would show a heading with nothing under it.
    if (bonus.empty() && abilities.empty()) return {};
    // Starts with a line break, so the block stands on its own line when it is appended to other
    // text. The order is heading, attribute bonuses, abilities.
    std::string out = "\n\r<color=#02FF00>";
    out += Localization::LocalizationManager::GetText(SET_BONUS_TEXT_ID);
    out += "</color>\n\r";
    if (!bonus.empty())
    {
        out += bonus;
        out += "\n\r";
    }
    out += abilities;
    return out;
}

void ToolSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_Rarity);
    NJ_FIELD(v, m_CanStack);
    NJ_FIELD(v, m_GadgetID);
    NJ_FIELD(v, m_ReplacementForTool);
    NJ_FIELD(v, m_Attributes);
}

// Unlike gear, a tool keeps its own localized text and the attribute lines follow directly after
// it. Without attributes the text stands alone.
std::string ToolSettings::OnGetLocalizedDescription() const
{
    return Localization::LocalizationManager::GetText(DescriptionID()) + JoinAttributeLines(m_Attributes, "\n");
}

void WeaponSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_Rarity);
    NJ_FIELD(v, InventoryItemID);
    NJ_FIELD(v, TemplatePath);
    NJ_FIELD(v, AnimType);
    NJ_FIELD(v, Damage);
    NJ_FIELD(v, DamageType);
    NJ_FIELD(v, Cadence);
    NJ_FIELD(v, Range);
}

// Visits the shared weapon fields first, then those for projectiles, spread and ammunition. Melee
// weapons are registered directly under WeaponSettings and so do not get these.
void FirearmWeaponSetttings::Reflect(Engine::FieldVisitor& v)
{
    WeaponSettings::Reflect(v);
    NJ_FIELD(v, m_ProjectileID);
    NJ_FIELD(v, m_NumberOfProjectiles);
    NJ_FIELD(v, m_ProjectileSpeed);
    NJ_FIELD(v, m_MinDispersion);
    NJ_FIELD(v, m_MaxDispersion);
    NJ_FIELD(v, m_Ammo);
    NJ_FIELD(v, m_InitialAmmo);
    NJ_FIELD(v, m_MaxAmmo);
    NJ_FIELD(v, m_AmmoImage);
    NJ_FIELD(v, m_AttractAI);
}

// The longest chain here: the fields of Settings, then eight from WeaponSettings, ten from the
// firearm and these two. A field added to any of those levels reaches beam weapons without a
// change here.
void BeamWeaponSettings::Reflect(Engine::FieldVisitor& v)
{
    FirearmWeaponSetttings::Reflect(v);
    NJ_FIELD(v, m_IsRechargable);
    NJ_FIELD(v, m_FullRechargeTime);
}

void ExplosionSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, Radius);
    NJ_FIELD(v, Damage);
    NJ_FIELD(v, DamageToOwner);
    NJ_FIELD(v, TemplatePath);
}

// The explosion is named by identifier rather than embedded, so several projectiles can share one
// ExplosionSettings.
void ProjectileSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, MaxRange);
    NJ_FIELD(v, DontDespawnOnImpact);
    NJ_FIELD(v, TemplatePath);
    NJ_FIELD(v, ExplosionID);
    NJ_FIELD(v, Debuffs);
}

void AttributeSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, AttributeType);
}

void AbilitySettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, Type);
    NJ_FIELD(v, Duration);
    NJ_FIELD(v, Cooldown);
    NJ_FIELD(v, Range);
    NJ_FIELD(v, ItemID);
    NJ_FIELD(v, Template);
    NJ_FIELD(v, ActivationSound);
}

void LootChestSettings::Reflect(Engine::FieldVisitor& v)
{
    Settings::Reflect(v);
    NJ_FIELD(v, m_TemplatePath);
    NJ_FIELD(v, m_IsLocked);
    NJ_FIELD(v, m_Reward);
}

// The last argument names the direct base class and has to agree with the base whose Reflect is
// called above. When a class moves to another parent, change the declaration, the Reflect call and
// this entry together.
NJ_REGISTER_TYPE(ItemSettings, "Game.Settings.ItemSettings", Settings);
NJ_REGISTER_TYPE(InventoryItemSettings, "Game.Settings.InventoryItemSettings", ItemSettings);
NJ_REGISTER_TYPE(AmmoSettings, "Game.Settings.AmmoSettings", ItemSettings);
NJ_REGISTER_TYPE(ConsumableItemSettings, "Game.Settings.ConsumableItemSettings", Settings);
NJ_REGISTER_TYPE(BoosterSettings, "Game.Settings.BoosterSettings", ConsumableItemSettings);
NJ_REGISTER_TYPE(HealingConsumableSettings, "Game.Settings.HealingConsumableSettings", ConsumableItemSettings);
NJ_REGISTER_TYPE(GadgetSettings, "Game.Settings.GadgetSettings", Settings);
NJ_REGISTER_TYPE(PlaceableGadgetSettings, "Game.Settings.PlaceableGadgetSettings", GadgetSettings);
NJ_REGISTER_TYPE(SimpleGadgetSettings, "Game.Settings.SimpleGadgetSettings", GadgetSettings);
NJ_REGISTER_TYPE(ThrowableGadgetSettings, "Game.Settings.ThrowableGadgetSettings", GadgetSettings);
NJ_REGISTER_TYPE(GearSettings, "Game.Settings.GearSettings", Settings);
// The five gear kinds each have a registered name of their own, so an equipment slot group can
// name one kind in its Type instead of all gear.
NJ_REGISTER_TYPE(HeadGearSettings, "Game.Settings.HeadGearSettings", GearSettings);
NJ_REGISTER_TYPE(ChestGearSettings, "Game.Settings.ChestGearSettings", GearSettings);
NJ_REGISTER_TYPE(HandsGearSettings, "Game.Settings.HandsGearSettings", GearSettings);
NJ_REGISTER_TYPE(LegsGearSettings, "Game.Settings.LegsGearSettings", GearSettings);
NJ_REGISTER_TYPE(BootsGearSettings, "Game.Settings.BootsGearSettings", GearSettings);
NJ_REGISTER_TYPE(GearSetSettings, "Game.Settings.GearSetSettings", Settings);
NJ_REGISTER_TYPE(ToolSettings, "Game.Settings.ToolSettings", Settings);
NJ_REGISTER_TYPE(WeaponSettings, "Game.Settings.WeaponSettings", Settings);
NJ_REGISTER_TYPE(FirearmWeaponSetttings, "Game.Settings.FirearmWeaponSetttings", WeaponSettings);
NJ_REGISTER_TYPE(BeamWeaponSettings, "Game.Settings.BeamWeaponSettings", FirearmWeaponSetttings);
// The string repeats the spelling of the class name. Correcting only one of them would break that
// match, and data that names the type has to use exactly this string.
NJ_REGISTER_TYPE(MeleeWeaponSeettings, "Game.Settings.MeleeWeaponSeettings", WeaponSettings);
NJ_REGISTER_TYPE(ExplosionSettings, "Game.Settings.ExplosionSettings", Settings);
NJ_REGISTER_TYPE(ProjectileSettings, "Game.Settings.ProjectileSettings", Settings);
NJ_REGISTER_TYPE(AttributeSettings, "Game.Settings.AttributeSettings", Settings);
NJ_REGISTER_TYPE(AbilitySettings, "Game.Settings.AbilitySettings", Settings);
NJ_REGISTER_TYPE(LootChestSettings, "Game.Settings.LootChestSettings", Settings);

} // namespace Game::Settings
