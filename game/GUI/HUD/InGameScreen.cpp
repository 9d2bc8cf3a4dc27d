#include "game/GUI/HUD/InGameScreen.h"

#include "engine/core/TypeRegistry.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Input/InputController.h"
#include "game/Messages/MessageID.h"
#include "game/Messages/Messages.h"
#include "game/Scenes/IScene.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(InGameScreen, "Game.GUI.InGameScreen", Engine::Component);

void InGameScreen::Initialize(GUI::Frontend* frontend)
{
    m_Frontend.Reset(frontend);
    // The controller (priority 2) announced itself before this screen could listen.
    IScene* scene = frontend ? frontend->Scene() : nullptr;
    if (const InputModule::InputController* input = scene ? scene->InputController() : nullptr)
        if (input->IsInitialized()) UseTouchInput(input->Settings());
    Messages::Subscribe(MessageID::Input::TouchInitialized, this, &InGameScreen::OnTouchInitialized);
    m_IsInitialized = true;
}

void InGameScreen::Deinitialize()
{
    Messages::Unsubscribe(MessageID::Input::TouchInitialized, this, &InGameScreen::OnTouchInitialized);
}

void InGameScreen::OnTouchInitialized(Engine::Object*, const std::any& param)
{
    if (const auto* settings = Messages::ParamObject<InputModule::InputSettings>(param))
        UseTouchInput(*settings);
}

void InGameScreen::UseTouchInput(const InputModule::InputSettings& settings)
{
    m_IsTouchInput = true;
    m_TouchSettings = settings;
}

} // namespace Game::GUI
