/*
 * Turns '/'-separated resource paths into files under one content root and caches the assets built
 * from them. A load goes to LoadErased, which answers from the entry for that asset type and path
 * if there is one; otherwise it checks the path, runs the loader registered for the type and
 * stores the outcome, failure included. The text loader reads through ReadText, which gets its
 * file from FindFile. The root and the cache are shared by the whole process.
 */
#include "engine/core/Resources.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"

namespace Engine
{

namespace fs = std::filesystem;

namespace
{

/// Joins texts by appending; sidesteps a false -Wrestrict of g++ 12 on `"literal" + std::string`.
template <class... A>
std::string Cat(const A&... parts)
{
    std::string s;
    (s.append(std::string_view(parts)), ...);
    return s;
}

std::string& Root()
{
    static std::string root = "content";
    return root;
}
} // namespace

void Resources::SetContentRoot(std::string root)
{
    Root() = std::move(root);
    // Entries are keyed by type and path without the root, so an asset of the old root would
    // otherwise answer for the new one.
    AssetCache::Instance().Clear();
}

const std::string& Resources::ContentRoot() { return Root(); }

bool Resources::IsValidPath(std::string_view path, std::string* why)
{
    auto refuse = [&](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return refuse("empty resource path");
    if (path.front() == '/') return refuse("resource path starts with '/'");
    if (path.find('\\') != std::string_view::npos) return refuse("resource path holds a backslash");
    if (path.find('\0') != std::string_view::npos) return refuse("resource path holds a NUL byte");
    size_t start = 0;
    for (;;)
    {
        size_t slash = path.find('/', start);
        // For "Texts/en" the first pass has start 0 and slash 5 and takes "Texts"; the second
        // starts at 6, finds no slash and takes "en". In "Texts/" the second pass starts at the
        // very end, so its segment is empty and the path is refused.
        std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty()) return refuse("resource path has an empty segment");
        if (seg == "..") return refuse("resource path holds '..'");
        if (seg == ".") return refuse("resource path holds '.'");
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::string Resources::FindFile(std::string_view path)
{
    if (!IsValidPath(path)) return {};
    // With an error code these checks return false on failure instead of throwing, so an entry
    // that cannot be examined counts as absent.
    std::error_code ec;
    std::string base = Root() + "/" + std::string(path);
    if (fs::is_regular_file(base, ec)) return base;
    // With both en.json and en.txt in Texts, "Texts/en" gives the .json file.
    for (const char* ext : EXTENSIONS)
    {
        std::string candidate = base + ext;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return {};
}

bool Resources::ReadText(std::string_view path, std::string& out, std::string* error)
{
    std::string why;
    // FindFile answers a refused path and a missing file alike with an empty string; checking here
    // first lets the error name the rule that was broken.
    if (!IsValidPath(path, &why))
    {
        if (error) *error = Cat("'", path, "': ", why);
        return false;
    }
    std::string file = FindFile(path);
    if (file.empty())
    {
        if (error) *error = Cat("'", path, "': no such resource under '", Root(), "'");
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in)
    {
        if (error) *error = file + ": cannot be opened";
        return false;
    }
    std::ostringstream ss;
    // An empty file inserts nothing and sets failbit on ss, not on in, so it still succeeds with
    // an empty text.
    ss << in.rdbuf();
    if (in.bad())
    {
        if (error) *error = file + ": cannot be read";
        return false;
    }
    out = ss.str();
    return true;
}

std::vector<std::string> Resources::List(std::string_view folder)
{
    std::vector<std::string> out;
    if (!IsValidPath(folder)) return out;
    std::error_code ec;
    fs::path dir = fs::path(Root()) / std::string(folder);
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    {
        if (!it->is_regular_file(ec)) continue;
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] == '.') continue;
        std::string stem = it->path().stem().string();
        std::string entry = std::string(folder) + "/" + stem;
        // en.json and en.txt share the stem "en" and become one entry. The search is linear, so
        // the cost grows with the square of the file count.
        if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// ---- AssetCache

struct AssetCache::Impl
{
    struct Entry
    {
        std::shared_ptr<void> Asset;
        // Set with a null Asset after a failed load; the entry stays, so later loads return null
        // at once without logging again.
        bool Missing = false;
    };
    std::unordered_map<std::type_index, ErasedLoader> loaders;
    std::map<std::pair<std::type_index, std::string>, Entry, std::less<>> entries;
};

AssetCache::AssetCache() : m_Impl(std::make_unique<Impl>())
{
    RegisterLoader<TextAsset>([](const std::string& path, std::string& error) -> std::shared_ptr<TextAsset> {
        auto text = std::make_shared<TextAsset>();
        if (!Resources::ReadText(path, text->Text, &error)) return nullptr;
        return text;
    });
}

AssetCache::~AssetCache() = default;

AssetCache& AssetCache::Instance()
{
    static AssetCache cache;
    return cache;
}

void AssetCache::RegisterErased(std::type_index type, ErasedLoader loader)
{
    // Replaces an earlier loader of the same type; assets already cached stay as they are.
    m_Impl->loaders[type] = std::move(loader);
}

bool AssetCache::HasLoaderErased(std::type_index type) const { return m_Impl->loaders.count(type) != 0; }

std::shared_ptr<void> AssetCache::LoadErased(std::type_index type, std::string_view path)
{
    auto key = std::make_pair(type, std::string(path));
    auto it = m_Impl->entries.find(key);
    if (it != m_Impl->entries.end()) return it->second.Asset;

    std::string error;
    std::shared_ptr<void> asset;
    if (!Resources::IsValidPath(path, &error))
        error = Cat("'", path, "': ", error);
    else if (auto loader = m_Impl->loaders.find(type); loader == m_Impl->loaders.end())
        error = Cat("'", path, "': no loader for this kind of asset");
    else
    {
        // The loader may load other assets (nested templates), so keep no iterator across it.
        ErasedLoader load = loader->second;
        // A std::exception becomes a remembered miss; an exception of another kind passes to the
        // caller and leaves no entry.
        try
        {
            asset = load(std::string(path), error);
        }
        catch (const std::exception& e)
        {
            asset.reset();
            error = Cat("'", path, "': ", e.what());
        }
        if (!asset && error.empty()) error = Cat("'", path, "' could not be loaded");
    }
    if (!asset) Log::Error("Asset " + error);
    Impl::Entry& entry = m_Impl->entries[key];
    entry.Asset = asset;
    entry.Missing = !asset;
    return asset;
}

bool AssetCache::IsMissingErased(std::type_index type, std::string_view path) const
{
    auto it = m_Impl->entries.find(std::make_pair(type, std::string(path)));
    return it != m_Impl->entries.end() && it->second.Missing;
}

size_t AssetCache::ReleaseUnused()
{
    // Dropping one asset can free the last hold on another (a template holding its nested templates),
    // so sweep until nothing more goes.
    size_t released = 0;
    for (bool again = true; again;)
    {
        again = false;
        // Dropped assets die only after the sweep, so a destructor that calls into the cache
        // cannot upset the iterator.
        std::vector<std::shared_ptr<void>> dropped;
        for (auto it = m_Impl->entries.begin(); it != m_Impl->entries.end();)
        {
            // A count of 1 means only the cache holds the asset. If A holds B, their counts are 1
            // and 2: the first sweep drops A, the second finds B at 1, the third finds nothing,
            // and the result is 2.
            if (!it->second.Missing && it->second.Asset.use_count() == 1)
            {
                dropped.push_back(std::move(it->second.Asset));
                it = m_Impl->entries.erase(it);
                ++released;
                again = true;
            }
            else
                ++it;
        }
        dropped.clear();
    }
    return released;
}

void AssetCache::Clear()
{
    // Destroy outside the map so that destructors that touch the cache see a consistent state.
    auto old = std::move(m_Impl->entries);
    // A moved-from map is valid but its contents are unspecified, so it is emptied explicitly.
    m_Impl->entries.clear();
    old.clear();
}

size_t AssetCache::LoadedCount() const
{
    size_t n = 0;
    for (auto& [key, entry] : m_Impl->entries)
        if (!entry.Missing) ++n;
    return n;
}

} // namespace Engine
