/*
 * Loads the service record on first use and keeps it in one slot that Get and Reset share.
 */
#include "game/Marketing/ServiceSettings.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/serialization/JsonAsset.h"

namespace Game::Marketing
{

namespace
{
std::unique_ptr<ServiceSettings>& Slot()
{
    static std::unique_ptr<ServiceSettings> settings;
    return settings;
}
} // namespace

const ServiceSettings& ServiceSettings::Get()
{
    auto& slot = Slot();
    if (!slot)
    {
        std::string error;
        if (auto loaded = Engine::LoadJsonAsset<ServiceSettings>(PATH, error))
            slot = std::make_unique<ServiceSettings>(*loaded);
        else
        {
            // A content fault, on the engine's channel: the game's own channel is off for players.
            Engine::Log::Warning("service settings: " + error);
            // Keeping the empty record stops each later Get from reading and warning again, until
            // Reset.
            slot = std::make_unique<ServiceSettings>();
        }
    }
    return *slot;
}

void ServiceSettings::Reset(const ServiceSettings* replacement)
{
    // Destroys the old record, so references taken from an earlier Get must not be used
    // afterwards.
    Slot() = replacement ? std::make_unique<ServiceSettings>(*replacement) : nullptr;
}

} // namespace Game::Marketing
