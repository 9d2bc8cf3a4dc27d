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

/// The double of the shortest decimal that reads back as the float, so 0.1f is stored as 0.1.
double ShortestDouble(float f)
{
    if (!std::isfinite(f)) return 0.0;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

/// File layout: {"ints": {...}, "floats": {...}, "strings": {...}}.
bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& why)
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
    for (auto it = doc.begin(); it != doc.end(); ++it)
    {
        const std::string& section = it.key();
        if (section != "ints" && section != "floats" && section != "strings")
        {
            why = "unknown section \"" + section + "\"";
            return false;
        }
        if (!it->is_object())
        {
            why = "section \"" + section + "\" is not an object";
            return false;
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
                    why = "\"" + e.key() + "\" is not a 32-bit integer";
                    return false;
                }
                out[e.key()] = static_cast<int>(v.get<int64_t>());
            }
            else if (section == "floats")
            {
                // Beyond the float range the conversion is undefined, so such a value is a fault.
                if (!v.is_number() ||
                    std::fabs(v.get<double>()) > static_cast<double>(std::numeric_limits<float>::max()))
                {
                    why = "\"" + e.key() + "\" is not a float";
                    return false;
                }
                out[e.key()] = static_cast<float>(v.get<double>());
            }
            else
            {
                if (!v.is_string())
                {
                    why = "\"" + e.key() + "\" is not a string";
                    return false;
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
    std::error_code ec;
    if (!std::filesystem::exists(S().path, ec)) return true;
    std::string text, why;
    std::map<std::string, Value, std::less<>> loaded;
    if (!AtomicFile::Read(S().path, text, &why) || !Parse(text, loaded, why))
    {
        std::string message = "Preferences " + S().path + ": " + why + "; starting empty";
        Log::Error(message);
        if (error) *error = message;
        return false;
    }
    S().values = std::move(loaded);
    return true;
}

void Preferences::Close()
{
    S().path.clear();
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
void Preferences::SetFloat(std::string_view key, float value) { Put(key, value); }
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
