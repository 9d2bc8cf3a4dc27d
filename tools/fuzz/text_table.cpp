// Fuzzes the text-table reader: any text fills a table with what its good lines hold (bad lines are
// reported and skipped), and every identifier it reports in file order is in the table.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/Localization/LocalizationManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::Log::SetLevel(Engine::ELogLevel::Off);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Game::Localization::LocalizationManager::TextTable table;
    std::vector<int> order;
    Game::Localization::LocalizationManager::ParseTable(text, table, "fuzz.txt", &order);
    for (int id : order)
        if (!table.count(id)) std::abort();
    if (table.size() > order.size()) std::abort();
    return 0;
}
