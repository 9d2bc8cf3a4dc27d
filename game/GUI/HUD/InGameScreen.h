#pragma once
// The mission HUD's screen controller. The frontend calls it once every view and HUD element is
// set up. Touch input may have been announced before that, so the screen also asks the scene's
// input controller directly.
#include <any>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/IScreenController.h"
#include "game/Input/InputSettings.h"

namespace Game::GUI
{

class InGameScreen : public Engine::Component, public IScreenController
{
public:
    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }
    void Initialize(GUI::Frontend* frontend) override;
    /// Ends the subscriptions; nothing else.
    void Deinitialize() override;

    bool IsInitialized() const { return m_IsInitialized; }
    bool IsTouchInput() const { return m_IsTouchInput; }
    /// The touch options of the input controller, once touch input is on.
    const InputModule::InputSettings& TouchSettings() const { return m_TouchSettings; }

    /// "input.touch.initialized": the sender is the input controller, the parameter its settings.
    void OnTouchInitialized(Engine::Object* sender, const std::any& param);

private:
    void UseTouchInput(const InputModule::InputSettings& settings);

    Engine::Ref<GUI::Frontend> m_Frontend;
    bool m_IsInitialized = false;
    bool m_IsTouchInput = false;
    InputModule::InputSettings m_TouchSettings;
};

} // namespace Game::GUI
