#pragma once
// Content by resource path ("Settings/Settings_Items", "Texts/en", "Scenes/Start") under one content
// root, and the asset cache that loads each resource once.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace Engine
{

class Resources
{
public:
    /// Extensions tried, in order, after the bare path.
    static constexpr const char* EXTENSIONS[] = {".json", ".txt"};

    /// Sets the content folder; clears the asset cache.
    static void SetContentRoot(std::string root);
    static const std::string& ContentRoot();

    /// A resource path is relative, '/'-separated, without "..", ".", empty segments or backslashes.
    static bool IsValidPath(std::string_view path, std::string* why = nullptr);
    /// The file a resource path names (the path itself, else with one of the extensions); empty when
    /// there is none or the path is refused.
    static std::string FindFile(std::string_view path);
    static bool Exists(std::string_view path) { return !FindFile(path).empty(); }
    /// Reads a resource's text; false with the file and fault in `error`.
    static bool ReadText(std::string_view path, std::string& out, std::string* error = nullptr);
    /// Resource paths (without extension) of the files directly in a folder, sorted.
    static std::vector<std::string> List(std::string_view folder);
};

/// A text resource, loaded as it is.
struct TextAsset
{
    std::string Text;
};

class AssetCache
{
public:
    /// Makes an asset from its resource path; null (and a reason) when it cannot.
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path, std::string& error)>;

    static AssetCache& Instance();

    template <class T>
    void RegisterLoader(Loader<T> loader)
    {
        RegisterErased(std::type_index(typeid(T)),
                       [loader = std::move(loader)](const std::string& p, std::string& e) -> std::shared_ptr<void> {
                           return loader(p, e);
                       });
    }
    template <class T>
    bool HasLoader() const
    {
        return HasLoaderErased(std::type_index(typeid(T)));
    }

    /// The asset at a path: the same object while something holds it (or until ReleaseUnused); null for
    /// a missing or faulty resource, which is remembered and not tried again.
    template <class T>
    std::shared_ptr<T> Load(std::string_view path)
    {
        return std::static_pointer_cast<T>(LoadErased(std::type_index(typeid(T)), path));
    }
    template <class T>
    bool IsMissing(std::string_view path) const
    {
        return IsMissingErased(std::type_index(typeid(T)), path);
    }

    /// Drops the loaded assets nothing else holds; returns how many.
    size_t ReleaseUnused();
    /// Forgets every asset and every remembered miss.
    void Clear();
    /// Assets held now (misses excluded).
    size_t LoadedCount() const;

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&, std::string&)>;
    AssetCache();
    ~AssetCache();
    void RegisterErased(std::type_index type, ErasedLoader loader);
    bool HasLoaderErased(std::type_index type) const;
    std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);
    bool IsMissingErased(std::type_index type, std::string_view path) const;
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

/// Shortcut to the process-wide cache.
template <class T>
std::shared_ptr<T> LoadAsset(std::string_view path)
{
    return AssetCache::Instance().Load<T>(path);
}

} // namespace Engine
