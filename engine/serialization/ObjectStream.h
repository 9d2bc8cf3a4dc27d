#pragma once
// The binary object stream of the profile file: a serialization header, one string object and the
// message end, little-endian. Only that exact layout is read; anything else is unreadable.
#include <optional>
#include <string>
#include <string_view>

namespace Engine
{

class ObjectStream
{
public:
    static constexpr unsigned char RECORD_HEADER = 0;
    static constexpr unsigned char RECORD_STRING = 6;
    static constexpr unsigned char RECORD_END = 11;
    /// Bytes before the length of the text.
    static constexpr size_t PREFIX_SIZE = 22;
    /// Most bytes a 7-bit encoded length may take.
    static constexpr size_t MAX_LENGTH_BYTES = 5;

    /// The stream holding one string.
    static std::string WriteString(std::string_view text);
    /// The string of a stream; nothing when the bytes are not exactly that layout (bytes after the end
    /// record are ignored). `error` says what was wrong.
    static std::optional<std::string> ReadString(std::string_view bytes, std::string* error = nullptr);
};

} // namespace Engine
