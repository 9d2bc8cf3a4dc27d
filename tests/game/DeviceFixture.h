#pragma once
// Gives each test a fresh device: empty preferences and English as the device language.
#include <string>

namespace StubDevice
{
void Reset();
void SetLanguage(const std::string&);
} // namespace StubDevice

namespace TestSupport
{

class DeviceFixture
{
public:
    DeviceFixture() { Reset(); }
    ~DeviceFixture() { Reset(); }
    void Reset() { StubDevice::Reset(); }
    void SetLanguage(const std::string& code) { StubDevice::SetLanguage(code); }
};

} // namespace TestSupport
