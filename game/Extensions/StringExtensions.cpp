/*
 * Turns the written line-break escapes of a text into real control characters, in one pass that
 * builds a new string.
 */
#include "game/Extensions/StringExtensions.h"

namespace Game::StringExtensions
{

std::string FixLineBreaks(std::string text)
{
    if (text.empty()) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The bounds check keeps a lone backslash at the end of the text as it is.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')
        {
            out += "\n\r";
            ++i;
        }
        else
            out.push_back(text[i]);
    }
    return out;
}

} // namespace Game::StringExtensions
