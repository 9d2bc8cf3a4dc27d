/*
 * Writes and reads a byte stream that holds one string between a fixed header and an end byte.
 * ReadString steps through the parts in the order in which WriteString puts them down, moving one
 * position forward and stopping with a reason at the first mismatch. The two must change together,
 * since the reader accepts only the header values that the writer emits.
 */
#include "engine/serialization/ObjectStream.h"

#include <cstdint>
#include <limits>

namespace Engine
{

namespace
{

// Goes through unsigned so that the shifts act on plain bits; -1 is written as four FF bytes.
void PutInt32(std::string& out, int32_t v)
{
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Needs pos <= in.size(), or the unsigned subtraction wraps. On false, pos and v are unchanged.
bool GetInt32(std::string_view in, size_t& pos, int32_t& v)
{
    if (in.size() - pos < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += 4;
    v = static_cast<int32_t>(u);
    return true;
}

std::optional<std::string> Fail(std::string* error, const char* why)
{
    if (error) *error = why;
    return std::nullopt;
}

} // namespace

std::string ObjectStream::WriteString(std::string_view text)
{
    std::string out;
    // The prefix is 1 header byte, 4 integers of 4 bytes, 1 record byte and a 4-byte identifier,
    // 22 in all.
    out.reserve(PREFIX_SIZE + MAX_LENGTH_BYTES + text.size() + 1);
    out.push_back(static_cast<char>(RECORD_HEADER));
    PutInt32(out, 1);  // root object
    PutInt32(out, -1); // no headers
    PutInt32(out, 1);  // major version
    PutInt32(out, 0);  // minor version
    out.push_back(static_cast<char>(RECORD_STRING));
    PutInt32(out, 1); // object identifier
    uint64_t n = text.size();
    // Seven bits a byte, lowest first, with the high bit set while more follow: 300 becomes AC 02.
    // The body runs once even for 0, so an empty text still gets a length byte.
    do
    {
        unsigned char b = static_cast<unsigned char>(n & 0x7F);
        n >>= 7;
        if (n) b |= 0x80;
        out.push_back(static_cast<char>(b));
    } while (n);
    out.append(text);
    out.push_back(static_cast<char>(RECORD_END));
    return out;
}

std::optional<std::string> ObjectStream::ReadString(std::string_view in, std::string* error)
{
    size_t pos = 0;
    if (in.empty()) return Fail(error, "empty stream");
    if (static_cast<unsigned char>(in[pos++]) != RECORD_HEADER) return Fail(error, "no serialization header");
    int32_t root, headers, major, minor;
    if (!GetInt32(in, pos, root) || !GetInt32(in, pos, headers) || !GetInt32(in, pos, major) ||
        !GetInt32(in, pos, minor))
        return Fail(error, "truncated serialization header");
    if (root != 1 || headers != -1 || major != 1 || minor != 0) return Fail(error, "unexpected serialization header");
    if (pos >= in.size()) return Fail(error, "truncated before the root object");
    if (static_cast<unsigned char>(in[pos++]) != RECORD_STRING) return Fail(error, "the root object is not a string");
    int32_t id;
    if (!GetInt32(in, pos, id)) return Fail(error, "truncated string record");
    if (id != root) return Fail(error, "the string is not the root object");

    uint64_t length = 0;
    size_t used = 0;
    for (;;)
    {
        if (pos >= in.size()) return Fail(error, "truncated string length");
        if (used == MAX_LENGTH_BYTES) return Fail(error, "string length longer than five bytes");
        unsigned char b = static_cast<unsigned char>(in[pos++]);
        length |= static_cast<uint64_t>(b & 0x7F) << (7 * used);
        ++used;
        if (!(b & 0x80)) break;
    }
    // Five groups of 7 bits can hold 35 bits, more than a signed 32-bit length.
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
        return Fail(error, "string length out of range");
    // Compared with the bytes left rather than as pos + length, so substr below gets the whole
    // text.
    if (length > in.size() - pos) return Fail(error, "string length past the end of the stream");
    std::string text(in.substr(pos, static_cast<size_t>(length)));
    pos += static_cast<size_t>(length);
    if (pos >= in.size()) return Fail(error, "missing message end");
    if (static_cast<unsigned char>(in[pos]) != RECORD_END) return Fail(error, "more than one object in the stream");
    return text;
}

} // namespace Engine
