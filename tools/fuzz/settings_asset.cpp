// Fuzzes the settings-asset reader: any text gives an asset or a stated fault, never both or neither.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "game/Settings/SettingsLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::Log::SetLevel(Engine::ELogLevel::Off);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto asset = Game::Settings::LoadSettingsAssetFromText("Settings/Fuzz", text, error, "fuzz.json");
    if (!asset == error.empty()) std::abort();
    return 0;
}
