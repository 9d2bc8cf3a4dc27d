/*
 * Two sets of tools meet here: the scene objects made from templates, which a use shows and plays,
 * and the owned item settings, which only answer HasTool and supply attributes. A use starts in
 * ActivateTool, which picks the object and starts a routine that clears the weapon away and asks
 * the hands to play. The hands then report start, timing and exit through callbacks that act on
 * the active tool, while the routine waits for them to finish before it gives the weapon back.
 */
#include "game/Components/ComponentTools.h"

#include <algorithm>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Agents/Player.h"
#include "game/Components/ComponentPlayerController.h"
#include "game/Components/ComponentWeapons.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/FPS/FPSHandsAnimController.h"
#include "game/Gameplay/Tools/Tool.h"
#include "game/Gameplay/Weapons/Weapon.h"
#include "game/Misc/GameLog.h"
#include "game/RPG/AttributeManager.h"
#include "game/Settings/GameSettings.h"
#include "game/Settings/ItemSettings.h"
#include "game/Settings/SettingsManager.h"
#include "game/User/InventoryUserData.h"
#include "game/User/User.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(ComponentTools, "Game.Gameplay.ComponentTools", AgentComponent);

ComponentTools::ComponentTools()
{
    m_PhysicalTools.reserve(2);
    m_Attribures.reserve(4);
    m_Tools.reserve(8);
}

// Looked up at each call instead of being stored; the result is null without a player or
// controller, so callers must check it.
FPSHandsAnimController* ComponentTools::Hands() const
{
    Player* player = m_PlayerOwner.Get();
    ComponentPlayerController* controller = player ? player->PlayerController() : nullptr;
    return controller ? &controller->FPSHandsController() : nullptr;
}

void ComponentTools::OnInitialize(Agent* agent)
{
    m_PlayerOwner.Reset(dynamic_cast<Player*>(agent));
    Player* player = m_PlayerOwner.Get();
    if (!player) return;
    if (FPSHandsAnimController* hands = Hands())
    {
        // The hands controller lives in another component and keeps these callbacks, so they hold
        // a checked reference instead of a bare this.
        Engine::Ref<ComponentTools> self(this);
        hands->ToolStart = [self](EToolType type)
        {
            if (ComponentTools* tools = self.Get()) tools->OnToolStart(type);
        };
        hands->ToolTimingDone = [self](EToolType type)
        {
            if (ComponentTools* tools = self.Get()) tools->OnToolTiming(type);
        };
        hands->ToolExit = [self](EToolType type)
        {
            if (ComponentTools* tools = self.Get()) tools->OnToolExit(type);
        };
        Engine::Transform* holder = hands->WeaponHolder();
        const Game::Settings::GameSettings* game = Game::Settings::SettingsManager::GameSettings();
        if (holder && game)
            for (const Game::Settings::TemplateRef& path : game->PlayerTools)
            {
                Engine::SceneObject* copy = Engine::Templates::Instantiate(path, holder->GetSceneObject(),
                                                                           GetSceneObject()->GetScene());
                Tool* tool = copy ? copy->GetComponent<Tool>() : nullptr;
                // A template without a tool is logged and its copy destroyed, so no stray object
                // stays under the holder and the remaining templates still load.
                if (!tool)
                {
                    GameLog::Error("no tool in the player's tool template \"" + path.Path() + "\"");
                    if (copy) Engine::Destroy(copy);
                    continue;
                }
                tool->Initialize(player);
                // Clears the template's own local offset so that the tool sits exactly on the
                // holder.
                copy->GetTransform().SetLocalPosition(Engine::Vector3::Zero());
                copy->GetTransform().SetLocalRotation(Engine::Quaternion::Identity());
                tool->SetActive(false);
                m_PhysicalTools.emplace_back(tool);
            }
    }
    GameplayDirector* director = player->GameplayDirector();
    // In the tutorial the profile's tools are not loaded, yet the physical tools made above can
    // still be used.
    if (!director || !director->IsTutorial()) LoadUserTools();
    // Registered after loading, so the list that GetModifiers hands out is already filled.
    if (RPG::AttributeManager* attributes = player->Attributes()) attributes->Register(this);
}

void ComponentTools::LoadUserTools()
{
    m_Tools.clear();
    Player* player = m_PlayerOwner.Get();
    GameplayDirector* director = player ? player->GameplayDirector() : nullptr;
    Game::User::User* user = director ? director->User() : nullptr;
    if (!user) return;
    std::vector<std::string> ids;
    user->Inventory().GetTools(ids);
    std::vector<const Game::Settings::ToolSettings*> owned;
    // Replaced identifiers are gathered over the whole list before anything is removed, because an
    // upgrade may come before or after the tool it replaces. If B replaces A and C replaces B,
    // owning all three leaves only C.
    std::vector<std::string> replaced;
    for (const std::string& id : ids)
    {
        const auto* settings = Game::Settings::SettingsManager::GetSettings<Game::Settings::ToolSettings>(id);
        if (!settings) continue;
        owned.push_back(settings);
        if (!settings->ReplacementFor().empty()) replaced.push_back(settings->ReplacementFor());
    }
    std::erase_if(owned, [&](const Game::Settings::ToolSettings* s)
                  { return std::find(replaced.begin(), replaced.end(), s->ID()) != replaced.end(); });
    for (const Game::Settings::ToolSettings* s : owned)
        for (const RPG::AttributeData& a : s->Attributes())
            m_Attribures.push_back(const_cast<RPG::AttributeData*>(&a));
    m_Tools.insert(m_Tools.end(), owned.begin(), owned.end());
}

void ComponentTools::GetModifiers(std::vector<RPG::AttributeData*>& modifiers)
{
    modifiers.insert(modifiers.end(), m_Attribures.begin(), m_Attribures.end());
}

bool ComponentTools::HasTool(std::string_view toolID) const
{
    return std::any_of(m_Tools.begin(), m_Tools.end(),
                       [&](const Game::Settings::ToolSettings* s) { return s && s->ID() == toolID; });
}

void ComponentTools::OnRespawned(Agent* agent)
{
    AgentComponent::OnRespawned(agent);
    // A late event from the hands then finds no tool to act on.
    m_ActiveTool.Reset();
}

// ---- a use ----

bool ComponentTools::IsUseUnderWay() const
{
    FPSHandsAnimController* hands = Hands();
    // Both halves are needed: the routine covers putting the weapon away and returning it, but
    // without a weapon it ends right after UseTool, and then only the hands tell that the use goes
    // on.
    return m_Use.IsRunning() || (hands && hands->IsToolActive());
}

void ComponentTools::ActivateTool(EToolType toolType, TimingCallback timingDone)
{
    // Holds the callback parameter by reference, so it must not be called after the parameter is
    // moved into the member below.
    auto refuse = [&timingDone](const std::string& why)
    {
        GameLog::Warning("ComponentTools: the tool use is refused: " + why);
        if (timingDone) timingDone(false);
    };
    FPSHandsAnimController* hands = Hands();
    if (!hands)
    {
        refuse("no hands");
        return;
    }
    // Checked before anything changes, so that the running use keeps its tool and its callback.
    if (IsUseUnderWay())
    {
        refuse("another use is under way");
        return;
    }
    Tool* tool = nullptr;
    for (const Engine::Ref<Tool>& t : m_PhysicalTools)
        if (t.Get() && t->Type() == toolType)
        {
            tool = t.Get();
            break;
        }
    // Set even when no tool matched, which clears the last choice; no use is under way at this
    // point, so none loses its tool.
    m_ActiveTool.Reset(tool);
    if (!tool)
    {
        refuse("no tool of type " + std::to_string(static_cast<int>(toolType)));
        return;
    }
    // Stored before the routine starts, so it is in place whenever the hands report the timing
    // point.
    m_TimingDone = std::move(timingDone);
    m_Use = StartRoutine(ActivateRoutine(toolType));
}

Engine::Routine ComponentTools::ActivateRoutine(EToolType toolType)
{
    Player* player = m_PlayerOwner.Get();
    ComponentWeapons* weapons = player ? player->WeaponComponent() : nullptr;
    Weapon* current = weapons ? weapons->CurrentWeapon() : nullptr;
    // With no weapon in hand there is nothing to lock, wait for or restore.
    if (!current)
    {
        if (FPSHandsAnimController* hands = Hands()) hands->UseTool(toolType);
        co_return;
    }
    // Held as a checked reference because the weapon may disappear during the waits below.
    Engine::Ref<Weapon> weapon(current);
    weapons->Lock(this);
    weapons->Disarm();
    // A vanished weapon also ends the wait; otherwise the routine would hang here with the weapon
    // component still locked.
    Engine::WaitUntil disarmed{
        [weapon] { return !weapon.Get() || weapon->State() == Weapon::EWeaponState::Disarmed; }};
    co_await disarmed;
    // Hidden only once it is disarmed, so the putting-away is not cut short.
    if (Weapon* w = weapon.Get()) w->SetActive(false);
    if (FPSHandsAnimController* hands = Hands()) hands->UseTool(toolType);
    // Missing hands end the wait too, so the weapon is still given back.
    co_await Engine::WaitWhile{[this]
                               {
                                   FPSHandsAnimController* hands = Hands();
                                   return hands && hands->IsToolActive();
                               }};
    // The routine belongs to this component: the weapon component is the owner's and may be gone.
    weapons = player && Engine::IsAlive(player) ? player->WeaponComponent() : nullptr;
    if (!weapons) co_return;
    // The lock was taken with this component as its key, so the same pointer releases it.
    weapons->Unlock(this);
    if (Weapon* w = weapon.Get()) w->SetActive(true);
    weapons->Arm();
}

void ComponentTools::OnToolStart(EToolType)
{
    if (Tool* tool = m_ActiveTool.Get()) tool->Activate();
}

void ComponentTools::OnToolTiming(EToolType)
{
    if (Tool* tool = m_ActiveTool.Get()) tool->TimingDone();
    // Taken out of the member before the call, so it runs at most once per use and the member is
    // already empty if the callback calls back into this component.
    TimingCallback callback = std::move(m_TimingDone);
    m_TimingDone = nullptr;
    if (callback) callback(true);
}

void ComponentTools::OnToolExit(EToolType)
{
    Tool* tool = m_ActiveTool.Get();
    // Tolerates an exit with no active tool, such as one arriving after a respawn.
    if (!tool) return;
    tool->SetActive(false);
    tool->Deactivate();
    // Forgotten last, so ActiveTool() answers null between uses.
    m_ActiveTool.Reset();
}

} // namespace Game::Gameplay
