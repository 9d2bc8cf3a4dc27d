#pragma once
// Gives each test a fresh device: preferences in memory only, default device facts, no input held and the
// keyboard and mouse as the controls (the touch layer's start switches the whole process to touch).
#include <string>

#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/input/Input.h"
#include "game/Input/InputController.h"

namespace TestSupport
{

class DeviceFixture
{
public:
    DeviceFixture() { Reset(); }
    ~DeviceFixture() { Reset(); }
    void Reset()
    {
        Engine::Preferences::Close();
        Engine::Device::Reset();
        Engine::Input::Reset();
        Game::InputModule::InputController::SetControlType(Game::InputModule::EControlType::KeyboardMouse);
    }
    void SetLanguage(const std::string& code)
    {
        Engine::DeviceFacts facts = Engine::Device::Facts();
        facts.Language = code;
        Engine::Device::SetFacts(facts);
    }
};

} // namespace TestSupport
