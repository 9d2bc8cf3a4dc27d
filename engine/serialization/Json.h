#pragma once
// JSON through the reflection visitor: compact output in declaration order, and an in-place fill of an
// existing object tree (unknown keys ignored, missing keys keep their values, a list read replaces the
// whole list, entries and size).
//
// The float rule of every file we write: a finite float is written as the shortest decimal that reads
// back as the same float; infinities and NaN, which JSON cannot hold as numbers, are written as the
// texts "Infinity", "-Infinity" and "NaN", and a float or double field reads those texts back. A
// finite number that a float cannot round to is refused, not read as an infinity. Unsigned 64-bit
// integers are written as themselves, the whole range. Dates are written within the years 1 to 9999
// that the reader accepts.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine
{

/// Why and where a read failed: the file, the text position (syntax errors) or the field path
/// (type errors, such as "Inventory.m_Items[2].Amount").
struct JsonError
{
    std::string File;
    /// 1-based; 0 when the fault has no text position.
    size_t Line = 0;
    size_t Column = 0;
    std::string FieldPath;
    std::string Message;

    std::string ToString() const;
};

/// A parsed JSON value, shared and read-only; keeps the JSON library out of headers.
class JsonValue
{
public:
    /// A null value.
    JsonValue();

    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;
    bool IsString() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;

    /// Elements of an array or members of an object; 0 otherwise.
    size_t Size() const;
    /// Array element; null when out of range or not an array.
    JsonValue At(size_t index) const;
    bool Has(std::string_view key) const;
    /// Object member; null when missing or not an object.
    JsonValue Get(std::string_view key) const;
    /// Member names of an object, in document order.
    std::vector<std::string> Keys() const;

    std::string AsString(std::string fallback = {}) const;
    bool AsBool(bool fallback = false) const;
    int64_t AsInt(int64_t fallback = 0) const;
    double AsNumber(double fallback = 0) const;

    /// Compact text of this value.
    std::string Dump() const;
    /// The file the document was read from (may be empty).
    const std::string& File() const;

private:
    friend class Json;
    struct Doc;
    JsonValue(std::shared_ptr<const Doc> doc, const void* node);
    std::shared_ptr<const Doc> m_Doc;
    const void* m_Node = nullptr;
};

/// Options of a fill.
struct JsonFillOptions
{
    /// Collects the keys of filled records that no field took, with their field paths.
    std::vector<std::string>* UnknownKeys = nullptr;
};

class Json
{
public:
    /// Key that names the class of a polymorphic field's record.
    static constexpr const char* TYPE_KEY = "$type";
    /// Deepest nesting the reader accepts: this many levels of objects and arrays read, one more is
    /// refused.
    static constexpr int MAX_DEPTH = 256;

    /// The fields of a record as one compact JSON object.
    static std::string WriteRecord(const RecordRef& record);
    template <class T>
    static std::string Write(T& record)
    {
        return WriteRecord(MakeRecordRef(record));
    }

    /// Parses the whole text; nothing on a syntax error (reported in `error`).
    static std::optional<JsonValue> Parse(std::string_view text, JsonError* error = nullptr,
                                          std::string_view file = {});

    /// Parses the text, then fills the record in place. A syntax error fills nothing; a type error stops
    /// the fill at that field, keeping what was filled before. Never throws.
    static bool ReadRecord(std::string_view text, const RecordRef& record, JsonError* error = nullptr,
                           std::string_view file = {}, const JsonFillOptions& options = {});
    template <class T>
    static bool Read(std::string_view text, T& record, JsonError* error = nullptr, std::string_view file = {})
    {
        return ReadRecord(text, MakeRecordRef(record), error, file);
    }

    /// Fills a record in place from a parsed object.
    static bool Fill(const JsonValue& value, const RecordRef& record, JsonError* error = nullptr,
                     const JsonFillOptions& options = {});

    /// The 1-based line on which each element of the array member `key` of the top-level object starts,
    /// so that faults of single elements can be reported by line; empty when there is no such array.
    static std::vector<size_t> ElementLines(std::string_view text, std::string_view key);

    /// A text as a JSON string literal, quotes and escapes included.
    static std::string Quote(std::string_view text);
    /// A number as the writer writes it (the float rule above, for a double).
    static std::string Number(double value);

    /// The fields of a record as a parsed value (a snapshot for copies and clones).
    static JsonValue Snapshot(const RecordRef& record);
};

} // namespace Engine
