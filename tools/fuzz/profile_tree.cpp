// Fuzzes the profile reader: any text fills the section tree in place or is refused, and a filled
// tree is written as text that fills a fresh tree to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/serialization/Json.h"
#include "game/User/User.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Game::User::User;
    Engine::Log::SetLevel(Engine::ELogLevel::Off);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    User::Data tree;
    if (!User::Deserialize(text, tree)) return 0;
    const std::string written = Engine::Json::Write(tree);
    User::Data again;
    if (!User::Deserialize(written, again)) std::abort();
    if (Engine::Json::Write(again) != written) std::abort();
    return 0;
}
