#include "engine/core/TypeRegistry.h"
#include "game/Components/ComponentActivableItems.h"
#include "game/Components/ComponentEmotes.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Gameplay/Weapons/Weapon.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentWeapons, "Game.Gameplay.ComponentWeapons", AgentComponent);
NJ_REGISTER_TYPE(ComponentActivableItemsBase, "Game.Gameplay.ComponentActivableItemsBase", AgentComponent);
NJ_REGISTER_TYPE(ComponentConsumables, "Game.Gameplay.ComponentConsumables", ComponentActivableItemsBase);
NJ_REGISTER_TYPE(ComponentGadgets, "Game.Gameplay.ComponentGadgets", ComponentActivableItemsBase);

ComponentActivableItemsBase::~ComponentActivableItemsBase() = default;

void ComponentWeapons::AddWeapon(Weapon* weapon) { m_Weapons.emplace_back(weapon); }

} // namespace Game::Gameplay
