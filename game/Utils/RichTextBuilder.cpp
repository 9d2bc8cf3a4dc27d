/*
 * Writes and extracts settings references by plain text search, working on its own copy of the
 * text and returning it.
 */
#include "game/Utils/RichTextBuilder.h"

namespace Game::Utils::RichTextBuilder
{

std::string AddSettingsReference(std::string text, std::string_view settingsID)
{
    // An empty reference, "[id=]", serves as a slot that fixes where the identifier goes.
    std::string empty = std::string(SettingsStartSymbols) + std::string(SettingsEndSymbols);
    size_t pos = text.find(empty);
    if (pos != std::string::npos)
    {
        text.insert(pos + SettingsStartSymbols.size(), settingsID);
        return text;
    }
    text += SettingsStartSymbols;
    text += settingsID;
    text += SettingsEndSymbols;
    return text;
}

std::string GetSettingsReferences(std::string text, std::vector<std::string>& results, std::string_view replaceWith)
{
    size_t from = 0;
    while (true)
    {
        size_t start = text.find(SettingsStartSymbols, from);
        if (start == std::string::npos) break;
        size_t end = text.find(SettingsEndSymbols, start);
        if (end == std::string::npos) break;
        size_t idStart = start + SettingsStartSymbols.size();
        results.push_back(end >= idStart ? text.substr(idStart, end - idStart) : std::string());
        text.replace(start, end - start + SettingsEndSymbols.size(), replaceWith);
        // Continues behind the replacement, whose length may differ from the reference's; this
        // also guarantees progress when the replacement itself contains a reference.
        from = start + replaceWith.size();
    }
    return text;
}

} // namespace Game::Utils::RichTextBuilder
