#include "engine/device/Preferences.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/serialization/AtomicFile.h"

namespace Engine
{

namespace
{
using Value = std::variant<int, float, std::string>;

struct Store
{
    std::string path;
    std::map<std::string, Value, std::less<>> values;
    /// The file could be neither read nor moved aside, or is not a regular file: nothing is written over it.
    bool keepFile = false;
    /// The fault the last failed save reported, so a repeated one is not said again.
    std::string lastSaveError;
};



Store& S()
{
    static Store store;
    return store;
}

void Reset(std::string path)
{
    S().path = std::move(path);
    S().values.clear();
    S().keepFile = false;
    S().lastSaveError.clear();
}

template <class T>
T GetAs(std::string_view key, T fallback)
{
    auto it = S().values.find(key);
    if (it == S().values.end()) return fallback;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return fallback;
}

void Put(std::string_view key, Value v)
{
    auto it = S().values.find(key);
    if (it == S().values.end())
        S().values.emplace(std::string(key), std::move(v));
    else
        it->second = std::move(v);
    Preferences::Save();
}

/// The float rule of the store, for writer and reader alike: a value is a finite float. The file holds
/// the shortest decimal that reads back as the float, and the reader takes any number that rounds to a
/// finite float, so the largest float (written 3.4028235e+38, a little above it) reads back as itself.
bool FloatFromNumber(double d, float& out)
{
    // At or past the midpoint between the largest float and 2^128 a number rounds to infinity.
    constexpr double LIMIT = 0x1.ffffffp+127;
    if (!std::isfinite(d) || std::fabs(d) >= LIMIT) return false;
    out = static_cast<float>(d);
    return true;
}

/// The double of the shortest decimal that reads back as the float, so 0.1f is stored as 0.1.
double ShortestDouble(float f)
{
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

/// Whether the text is one number as JSON writes it: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool IsJsonNumber(std::string_view t)
{
    size_t i = 0;
    auto digits = [&t, &i] {
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        return i > from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < t.size() && t[i] == '.')
    {
        ++i;
        if (!digits()) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E'))
    {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    return i == t.size();
}

/// The text with every number that no double can hold (1e400) replaced by null, so that such a number
/// is one bad entry rather than a text that does not parse. Strings are skipped whole.
std::string WithoutOverflowingNumbers(const std::string& text)
{
    std::string out;
    size_t copied = 0;
    for (size_t i = 0; i < text.size();)
    {
        const char c = text[i];
        if (c == '"')
        {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9'))
        {
            ++i;
            continue;
        }
        const size_t start = i;
        bool exponent = false;
        for (; i < text.size(); ++i)
        {
            const char d = text[i];
            if (d == 'e' || d == 'E')
                exponent = true;
            else if ((d < '0' || d > '9') && d != '-' && d != '+' && d != '.')
                break;
        }
        // Without an exponent only a number longer than the largest double's 309 digits can overflow.
        if (!exponent && i - start <= 300) continue;
        const std::string_view token(text.data() + start, i - start);
        // Only a well-formed number that the parser refuses is out of range; anything else stays as it is.
        if (!IsJsonNumber(token) || !nlohmann::json::parse(token, nullptr, false).is_discarded()) continue;
        out.append(text, copied, start - copied);
        out += "null";
        copied = i;
    }
    if (copied == 0) return text;
    out.append(text, copied, std::string::npos);
    return out;
}

/// File layout: {"ints": {...}, "floats": {...}, "strings": {...}}. False when the text is not such an
/// object at all; an entry or section that breaks the layout is dropped with a logged line.
bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& why,
           const std::string& file)
{
    nlohmann::json doc = nlohmann::json::parse(WithoutOverflowingNumbers(text), nullptr, false);
    if (doc.is_discarded())
    {
        why = "not valid JSON";
        return false;
    }
    if (!doc.is_object())
    {
        why = "not a JSON object";
        return false;
    }
    auto drop = [&file](const std::string& what) { Log::Error("Preferences " + file + ": " + what + "; dropped"); };
    for (auto it = doc.begin(); it != doc.end(); ++it)
    {
        const std::string& section = it.key();
        if (section != "ints" && section != "floats" && section != "strings")
        {
            drop("unknown section \"" + section + "\"");
            continue;
        }
        if (!it->is_object())
        {
            drop("section \"" + section + "\" is not an object");
            continue;
        }
        for (auto e = it->begin(); e != it->end(); ++e)
        {
            const auto& v = e.value();
            if (section == "ints")
            {
                if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int>::min() ||
                    v.get<int64_t>() > std::numeric_limits<int>::max() ||
                    (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())))
                {
                    drop("\"" + e.key() + "\" is not a 32-bit integer");
                    continue;
                }
                out[e.key()] = static_cast<int>(v.get<int64_t>());
            }
            else if (section == "floats")
            {
                float f = 0;
                if (!v.is_number() || !FloatFromNumber(v.get<double>(), f))
                {
                    drop("\"" + e.key() + "\" is not a float");
                    continue;
                }
                out[e.key()] = f;
            }
            else
            {
                if (!v.is_string())
                {
                    drop("\"" + e.key() + "\" is not a string");
                    continue;
                }
                out[e.key()] = v.get<std::string>();
            }
        }
    }
    return true;
}
} // namespace

bool Preferences::Open(std::string path, std::string* error)
{
    Reset(std::move(path));
    switch (AtomicFile::KindOf(S().path))
    {
    case AtomicFile::EKind::Missing: return true;
    case AtomicFile::EKind::Other:
    {
        // A FIFO or a device is neither read (it could stall the game) nor moved or written over.
        S().keepFile = true;
        const std::string message = "Preferences " + S().path +
                                    ": not a regular file; it is left alone and changes stay in memory during this run";
        Log::Error(message);
        if (error) *error = message;
        return false;
    }
    case AtomicFile::EKind::Regular:
    case AtomicFile::EKind::Folder: break;
    }
    std::string text, why;
    std::map<std::string, Value, std::less<>> loaded;
    const bool read = AtomicFile::Read(S().path, text, &why);
    if (read && Parse(text, loaded, why, S().path))
    {
        S().values = std::move(loaded);
        return true;
    }
    // A file that cannot be read at all is kept aside before anything is written over it.
    std::string kept, keepError;
    std::string message = "Preferences " + S().path + ": " + why + "; starting empty";
    switch (AtomicFile::KeepAside(S().path, read ? &text : nullptr, kept, &keepError))
    {
    case AtomicFile::EKept::Moved:
    case AtomicFile::EKept::Copied:
    case AtomicFile::EKept::AlreadyKept: message += ", the file kept as '" + kept + "'"; break;
    case AtomicFile::EKept::Failed:
        S().keepFile = true;
        message += "; it cannot be moved aside (" + keepError + "), so changes stay in memory during this run";
        break;
    }
    Log::Error(message);
    if (error) *error = message;
    return false;
}

void Preferences::Close() { Reset({}); }

const std::string& Preferences::FilePath() { return S().path; }

int Preferences::GetInt(std::string_view key, int fallback) { return GetAs<int>(key, fallback); }
float Preferences::GetFloat(std::string_view key, float fallback) { return GetAs<float>(key, fallback); }
std::string Preferences::GetString(std::string_view key, std::string fallback)
{
    return GetAs<std::string>(key, std::move(fallback));
}
bool Preferences::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }

void Preferences::SetInt(std::string_view key, int value) { Put(key, value); }
void Preferences::SetFloat(std::string_view key, float value)
{
    if (!std::isfinite(value))
    {
        Log::Error("Preferences: \"" + std::string(key) + "\" not set: not a finite float");
        return;
    }
    Put(key, value);
}
void Preferences::SetString(std::string_view key, std::string value) { Put(key, std::move(value)); }

void Preferences::DeleteKey(std::string_view key)
{
    auto it = S().values.find(key);
    if (it == S().values.end()) return;
    S().values.erase(it);
    Save();
}

void Preferences::DeleteAll()
{
    S().values.clear();
    Save();
}

namespace
{
/// Appends a text as a JSON string (invalid UTF-8 replaced rather than thrown).
void AppendString(std::string& out, const std::string& text)
{
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// The store as the file holds it, in one pass over the sorted keys: {"ints": {...}, "floats": {...},
/// "strings": {...}}, one entry a line.
std::string Document(const std::map<std::string, Value, std::less<>>& values)
{
    std::string ints, floats, strings;
    for (const auto& [key, v] : values)
    {
        std::string& section = std::holds_alternative<int>(v) ? ints : std::holds_alternative<float>(v) ? floats : strings;
        section += section.empty() ? "\n\t\t" : ",\n\t\t";
        AppendString(section, key);
        section += ": ";
        if (const int* i = std::get_if<int>(&v))
            section += std::to_string(*i);
        else if (const float* f = std::get_if<float>(&v))
            section += nlohmann::json(ShortestDouble(*f)).dump();
        else
            AppendString(section, std::get<std::string>(v));
    }
    auto object = [](const std::string& entries) { return entries.empty() ? std::string("{}") : "{" + entries + "\n\t}"; };
    return "{\n\t\"ints\": " + object(ints) + ",\n\t\"floats\": " + object(floats) + ",\n\t\"strings\": " +
           object(strings) + "\n}";
}
} // namespace

bool Preferences::Save()
{
    if (S().path.empty())
    {
        // Never a file in the current folder: a store opened on no file lives in memory.
        const std::string why = "no data folder is set, so the store lives in memory only";
        if (S().lastSaveError != why) Log::Warning("Preferences not saved: " + why);
        S().lastSaveError = why;
        return false;
    }
    if (S().keepFile) return false;
    std::string error;
    if (!AtomicFile::Write(S().path, Document(S().values), &error))
    {
        // One line per distinct fault: a full disk does not repeat itself at every change.
        if (error != S().lastSaveError) Log::Error("Preferences not saved: " + error);
        S().lastSaveError = error;
        return false;
    }
    S().lastSaveError.clear();
    return true;
}

} // namespace Engine
