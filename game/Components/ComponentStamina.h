#pragma once
// The player's sprint stamina: sprinting drains it, resting refills it (at half the rate while walking),
// running dry exhausts the player for five seconds, and while he sprints with stamina left the component's
// attribute contribution applies. It reads the controller's one-frame sprint request, so it must come
// after the controller in the player's component list (components update in reverse list order).
#include <functional>

#include "engine/core/Object.h"
#include "game/Components/AgentComponent.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/IAttributeModifier.h"

namespace Engine
{
class CharacterController;
}
namespace Game::Settings
{
class PlayerAgentSettings;
}

namespace Game::Gameplay
{

class ComponentPlayerController;

class ComponentStamina : public AgentComponent, public RPG::IAttributeModifier
{
public:
    /// Stamina drained per second of sprinting.
    static constexpr float CONSUME_SPEED = 50;
    /// Seconds of exhaustion after running dry.
    static constexpr float EXHAUSTED_DURATION = 5;

    void Reflect(Engine::FieldVisitor& v) override;

    float Stamina() const { return m_Stamina; }
    float MaxStamina() const;
    bool IsExhausted() const { return m_ExhaustedTimer > 0; }
    bool IsAttributeSet() const { return m_IsAttributeSet; }
    /// The one listener of stamina changes (the HUD's display).
    std::function<void(float)> Changed;
    void UpdateExhaustedState(float dt);

    const Settings::SpriteRef& Icon() const override { return m_Icon; }
    void GetModifiers(std::vector<RPG::AttributeData*>& modifiers) override
    {
        modifiers.push_back(&m_AttributeData);
    }

protected:
    void OnInitialize(Agent* agent) override;
    void OnSpawned(Agent* agent) override;
    void OnRespawn(Agent* agent) override;
    void OnUpdate(float dt) override;

private:
    void SetAttribute(bool on);

    RPG::AttributeData m_AttributeData;
    const Game::Settings::PlayerAgentSettings* m_Settings = nullptr;
    Engine::Ref<ComponentPlayerController> m_PlayerController;
    Engine::Ref<Engine::CharacterController> m_CharacterController;
    float m_Stamina = 0;
    float m_LastStamina = -1;
    float m_ExhaustedTimer = 0;
    bool m_IsAttributeSet = false;
    Settings::SpriteRef m_Icon;
};

} // namespace Game::Gameplay
