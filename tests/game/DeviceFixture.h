#pragma once
// Gives each test a fresh device: preferences in memory only, default device facts.
#include <string>

#include "engine/device/Device.h"
#include "engine/device/Preferences.h"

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
    }
    void SetLanguage(const std::string& code)
    {
        Engine::DeviceFacts facts = Engine::Device::Facts();
        facts.Language = code;
        Engine::Device::SetFacts(facts);
    }
};

} // namespace TestSupport
