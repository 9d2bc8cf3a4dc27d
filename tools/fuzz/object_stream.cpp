// Fuzzes the profile's object-stream reader: any bytes either give one string or are refused, and a
// string read back is written as a stream that reads to the same string.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/serialization/ObjectStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto text = Engine::ObjectStream::ReadString(bytes);
    if (!text) return 0;
    auto again = Engine::ObjectStream::ReadString(Engine::ObjectStream::WriteString(*text));
    if (!again || *again != *text) std::abort();
    return 0;
}
