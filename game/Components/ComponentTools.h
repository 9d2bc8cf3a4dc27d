#pragma once
// The player's tools. It makes one object per tool template of the game settings under the hands'
// weapon holder, knows which tool items the profile owns (an upgrade drops the tool it replaces) and
// adds their attributes, and runs a tool use: the weapon is put away and the weapon component locked,
// the hands play the tool's state (the tool shows at its entry, acts at its timing point, hides at its
// exit), then the weapon is shown and armed again. A use requested while one is under way (from its call
// until the weapon is back) is refused: its callback hears so at once and the running use keeps its own.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Animations/AnimBehaviour.h"
#include "game/Components/AgentComponent.h"
#include "game/RPG/IAttributeModifier.h"

namespace Game::Settings
{
class ToolSettings;
}

namespace Game::Gameplay
{

class FPSHandsAnimController;
class Player;
class Tool;

class ComponentTools : public AgentComponent, public RPG::IAttributeModifier
{
public:
    /// Called with true right after the tool's own action, or with false at once when the use is refused.
    using TimingCallback = std::function<void(bool acted)>;

    ComponentTools();

    /// Uses the tool of that type; `timingDone` runs right after the tool's own action. Refused (with a
    /// line, `timingDone(false)` at once) without hands, without a tool of that type, or while a use is
    /// under way.
    void ActivateTool(EToolType toolType, TimingCallback timingDone);
    /// Whether a use runs: from its call until the tool is put away and the weapon given back.
    bool IsUseUnderWay() const;
    /// Whether an owned tool item has this settings identifier.
    bool HasTool(std::string_view toolID) const;
    const std::vector<Engine::Ref<Tool>>& PhysicalTools() const { return m_PhysicalTools; }
    const std::vector<const Game::Settings::ToolSettings*>& Tools() const { return m_Tools; }
    Tool* ActiveTool() const { return m_ActiveTool.Get(); }

    // ---- IAttributeModifier ----
    const Settings::SpriteRef& Icon() const override { return m_Icon; }
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override;

protected:
    void OnInitialize(Agent* agent) override;
    void OnRespawned(Agent* agent) override;

private:
    void LoadUserTools();
    Engine::Routine ActivateRoutine(EToolType toolType);
    void OnToolStart(EToolType toolType);
    void OnToolTiming(EToolType toolType);
    void OnToolExit(EToolType toolType);
    FPSHandsAnimController* Hands() const;

    Engine::Ref<Player> m_PlayerOwner;
    std::vector<Engine::Ref<Tool>> m_PhysicalTools;
    std::vector<RPG::AttributeData*> m_Attribures;
    std::vector<const Game::Settings::ToolSettings*> m_Tools;
    Engine::Ref<Tool> m_ActiveTool;
    TimingCallback m_TimingDone;
    Engine::RoutineHandle m_Use;
    Settings::SpriteRef m_Icon;
};

} // namespace Game::Gameplay
