/*
 * Compares formatted text with fixed expected strings, covering numbers, patterns, alignment,
 * braces and faulty placeholders. Tables of cases go straight to FormatComposite, while FormatWith
 * is checked on direct arguments through the string helpers. A separate test parses the shortest
 * float text back to prove that no precision is lost. The cases share no state, so one can be
 * added anywhere in a table, and a failing table case prints its input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "game/Extensions/StringExtensions.h"
#include "game/Utils/Format.h"

using Game::Utils::FormatArg;
using Game::Utils::FormatComposite;

namespace
{
struct Case
{
    const char* Format;
    std::vector<FormatArg> Args;
    const char* Expected;
};
} // namespace

TEST(Format, PlaceholdersAndSpecifiers)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Rounding works on the decimal text and not on the binary value: 0.145f is stored slightly
    // below 0.145, yet gives 0.15. Halves move away from zero, so 0.125f * 100 = 12.5 becomes 13
    // and -2.5 becomes -3. A carry may add a digit, as when 999.96 turns into 1,000.0, and
    // grouping has to follow it. A negative value that rounds to zero loses its sign. Faulty
    // placeholders come back unchanged instead of throwing.
    const std::vector<Case> cases = {
        // Shortest round-trip text of floats.
        {"{0}", {15.0f}, "15"},
        {"{0}", {2.5f}, "2.5"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {-0.75f}, "-0.75"},
        {"{0}", {123456.7f}, "123456.7"},
        {"{0}", {1e20f}, "1E+20"},
        {"{0}", {1e-7f}, "1E-07"},
        {"{0}", {0.0001f}, "0.0001"},
        {"{0}", {-0.0f}, "0"},
        {"{0}", {0.1 + 0.2}, "0.30000000000000004"},
        {"{0}", {std::nanf("")}, "NaN"},
        {"{0}", {-inf}, "-Infinity"},
        // Integers, booleans and texts.
        {"{0}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"{0}", {std::numeric_limits<uint64_t>::max()}, "18446744073709551615"},
        {"{0} / {1}", {3, 7}, "3 / 7"},
        {"{1}:{0}", {"a", "b"}, "b:a"},
        {"{0}", {true}, "True"},
        {"[{0}]", {static_cast<const char*>(nullptr)}, "[]"},
        // Zero-padded patterns round half away from zero.
        {"{0:00}", {5}, "05"},
        {"{0:00}", {123}, "123"},
        {"{0:00}", {0.125f * 100}, "13"},
        {"{0:0}", {2.5f}, "3"},
        {"{0:0}", {-2.5f}, "-3"},
        {"{0:0}", {0.49999997f}, "0"},
        {"{0:0}", {-0.4f}, "0"},
        {"{0:0}", {9.5f}, "10"},
        {"{0:00}", {99.5f}, "100"},
        {"{0:0} m", {12.4f}, "12 m"},
        {"{0:0.00}", {0.145f}, "0.15"},
        {"{0:0.00}", {2.0f}, "2.00"},
        {"{0:0.0}", {9.96f}, "10.0"},
        {"{0:#.##}", {0.5f}, ".5"},
        {"{0:#,##0}", {1234567}, "1,234,567"},
        {"{0:0%}", {0.256f}, "26%"},
        {"{0:0' pts'}", {7}, "7 pts"},
        // Standard specifiers.
        {"{0:N0}", {1234.5f}, "1,235"},
        {"{0:N0}", {1234567}, "1,234,567"},
        {"{0:N0}", {-1234}, "-1,234"},
        {"+{0:N0}%", {15}, "+15%"},
        {"{0:N0}", {0.4f}, "0"},
        {"{0:N2}", {1234.5f}, "1,234.50"},
        {"{0:n1}", {999.96f}, "1,000.0"},
        {"{0:F1}", {2.25f}, "2.3"},
        {"{0:F}", {3}, "3.00"},
        {"{0:D3}", {7}, "007"},
        {"{0:D3}", {-7}, "-007"},
        // Alignment and braces.
        {"{0,5}|", {42}, "   42|"},
        {"{0,-4}|", {"ab"}, "ab  |"},
        {"{{0}} {0}", {1}, "{0} 1"},
        {"a}}b", {}, "a}b"},
        // Faulty placeholders are kept as text.
        {"{0", {1}, "{0"},
        {"{x} {0}", {1}, "{x} 1"},
        {"{2}", {1}, "{2}"},
        {"}", {}, "}"},
        {"{0:00", {1}, "{0:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatComposite(c.Format, c.Args), c.Expected) << "format \"" << c.Format << "\"";
}

TEST(Format, ShortestTextReadsBackTheSameValue)
{
    // The exact comparison is intended. The list includes a repeating fraction, 2^24, where floats
    // stop holding every integer, and both ends of the normal range.
    for (float v : {0.1f, 1.0f / 3.0f, 16777216.0f, 3.4028235e38f, 1.1754944e-38f, 2.7182817f})
        EXPECT_EQ(std::stof(Game::Utils::ShortestText(v)), v);
}

TEST(StringExtensions, FormatWithAndTextTests)
{
    using namespace Game::StringExtensions;
    // A typed null is used because a bare nullptr would not say which text type is meant. As a
    // format it yields empty text, even with arguments present.
    const char* none = nullptr;
    EXPECT_EQ(FormatWith(none, 1, 2), "");
    EXPECT_EQ(FormatWith("{0}:{1:00}", 3, 7), "3:07");
    EXPECT_EQ(FormatWith(std::string("{0}"), 2.5f), "2.5");
    EXPECT_TRUE(IsNullOrEmpty(none));
    EXPECT_TRUE(IsNullOrEmpty(std::string()));
    EXPECT_FALSE(IsNullOrEmpty("x"));
    EXPECT_TRUE(HasValue(std::string("x")));
    EXPECT_FALSE(HasValue(none));
}

TEST(StringExtensions, FixLineBreaksReplacesOnlyBackslashN)
{
    struct FixCase
    {
        std::string In, Out;
    };
    // The two characters backslash and n become a line feed followed by a carriage return, in that
    // order. A real line break is left alone, and a backslash at the very end survives, so looking
    // ahead must stop at the end of the text.
    const std::vector<FixCase> cases = {
        {"", ""},
        {"one\\ntwo", "one\n\rtwo"},
        {"real\nbreak", "real\nbreak"},
        {"\\n\\n", "\n\r\n\r"},
        {"end\\", "end\\"},
        {"\\t stays", "\\t stays"},
    };
    for (const FixCase& c : cases) EXPECT_EQ(Game::StringExtensions::FixLineBreaks(c.In), c.Out) << c.In;
}
