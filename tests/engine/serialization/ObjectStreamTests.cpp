/*
 * Pins down the bytes that ObjectStream::WriteString produces and checks that ReadString either
 * gives the text back or refuses with a reason. The first two tests fix the record layout and the
 * size of the length prefix. The last two take streams from the writer and extend, alter or cut
 * them, using offsets that follow from the layout spelled out in the first test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/serialization/ObjectStream.h"

using namespace Engine;

namespace
{
// Takes ints so that values such as 0xFF can be listed without a cast, and appends one by one so
// that zero bytes are kept.
std::string Bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list) out.push_back(static_cast<char>(b));
    return out;
}
} // namespace

TEST(ObjectStream, EmptyObjectTextIsTheExactLayout)
{
    const std::string expected = Bytes({0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 6, 1, 0, 0, 0, 2,
                                        '{', '}', 11});
    EXPECT_EQ(ObjectStream::WriteString("{}"), expected);
    EXPECT_EQ(expected.size(), 26u);
}

TEST(ObjectStream, LengthTakesSevenBitsPerByte)
{
    struct Case
    {
        size_t Length;
        size_t StreamSize;
    };
    // The size is 23 fixed bytes plus prefix and text: 127 fits one prefix byte and gives 151,
    // while 128 needs two and gives 153.
    const Case cases[] = {{0, 24}, {100, 124}, {127, 151}, {128, 153}, {200, 225}, {16384, 16384 + 26}};
    for (const Case& c : cases)
    {
        std::string text(c.Length, 'a');
        std::string stream = ObjectStream::WriteString(text);
        EXPECT_EQ(stream.size(), c.StreamSize) << c.Length;
        auto read = ObjectStream::ReadString(stream);
        ASSERT_TRUE(read) << c.Length;
        EXPECT_EQ(*read, text);
    }
    // 200 is 72 + 1 * 128, so the low seven bits with the continuation bit set give 0xC8, and 0x01
    // follows.
    EXPECT_EQ(ObjectStream::WriteString(std::string(200, 'a')).substr(22, 2), Bytes({0xC8, 0x01}));
}

TEST(ObjectStream, BytesAfterTheEndRecordAreIgnored)
{
    std::string stream = ObjectStream::WriteString("{\"a\":1}") + "trailing junk";
    auto read = ObjectStream::ReadString(stream);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, "{\"a\":1}");
}

TEST(ObjectStream, AnythingElseIsUnreadable)
{
    const std::string good = ObjectStream::WriteString("hello");
    auto with = [&](size_t at, int byte) {
        std::string s = good;
        s[at] = static_cast<char>(byte);
        return s;
    };
    std::string prefix = good.substr(0, 22);
    struct Case
    {
        const char* Name;
        std::string Bytes;
    };
    // A length of 6 for "hello" would swallow the end record as text, leaving none to read.
    std::vector<Case> cases = {
        {"empty", ""},
        {"not a header", with(0, 1)},
        {"other root", with(1, 2)},
        {"headers present", with(5, 0)},
        {"other version", with(9, 2)},
        {"root is not a string", with(17, 8)},
        {"other object id", with(18, 2)},
        {"length past the end", with(22, 6)},
        {"no end record", good.substr(0, good.size() - 1)},
        {"second record instead of end", with(good.size() - 1, 6)},
        {"six length bytes", prefix + Bytes({0x80, 0x80, 0x80, 0x80, 0x80, 0x01})},
        {"length above the 32-bit range", prefix + Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}) + "x"},
        {"length truncated", prefix + Bytes({0x80})},
    };
    // Each proper prefix from one byte up must be refused; the empty stream is already in the
    // table.
    for (size_t n = 1; n < good.size(); ++n) cases.push_back({"truncated", good.substr(0, n)});
    for (const Case& c : cases)
    {
        std::string why;
        EXPECT_FALSE(ObjectStream::ReadString(c.Bytes, &why)) << c.Name << " (" << c.Bytes.size() << " bytes)";
        EXPECT_FALSE(why.empty()) << c.Name;
    }
}
