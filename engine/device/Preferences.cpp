#include "engine/device/Preferences.h"

#include <charconv>
#include <cmath>
#include <filesystem>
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
    /// The file could be neither read nor moved aside: nothing is written over it.
    bool keepFile = false;
};

Store& S()
{
    static Store store;
    return store;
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

/// File layout: {"ints": {...}, "floats": {...}, "strings": {...}}. False when the text is not such an
/// object at all; an entry or section that breaks the layout is dropped with a logged line.
bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& why,
           const std::string& file)
{
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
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
    S().path = std::move(path);
    S().values.clear();
    S().keepFile = false;
    std::error_code ec;
    if (!std::filesystem::exists(S().path, ec)) return true;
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

void Preferences::Close()
{
    S().path.clear();
    S().keepFile = false;
    S().values.clear();
}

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

bool Preferences::Save()
{
    if (S().path.empty()) return true;
    if (S().keepFile) return false;
    nlohmann::ordered_json doc = nlohmann::ordered_json::object();
    nlohmann::ordered_json ints = nlohmann::ordered_json::object(), floats = ints, strings = ints;
    for (auto& [key, v] : S().values)
    {
        if (const int* i = std::get_if<int>(&v))
            ints[key] = *i;
        else if (const float* f = std::get_if<float>(&v))
            floats[key] = ShortestDouble(*f);
        else
            strings[key] = std::get<std::string>(v);
    }
    doc["ints"] = std::move(ints);
    doc["floats"] = std::move(floats);
    doc["strings"] = std::move(strings);
    std::string error;
    if (!AtomicFile::Write(S().path, doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace), &error))
    {
        Log::Error("Preferences not saved: " + error);
        return false;
    }
    return true;
}

} // namespace Engine
