#pragma once
// Assets that are reflected records stored as JSON resources (settings assets, materials).
#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/serialization/Json.h"

namespace Engine
{

/// Reads the JSON resource at `path` into a new T; null with the file and fault in `error`.
template <class T>
std::shared_ptr<T> LoadJsonAsset(const std::string& path, std::string& error)
{
    std::string text;
    if (!Resources::ReadText(path, text, &error)) return nullptr;
    auto asset = std::make_shared<T>();
    JsonError fault;
    if (!Json::Read(text, *asset, &fault, Resources::FindFile(path)))
    {
        error = fault.ToString();
        return nullptr;
    }
    return asset;
}

/// Makes the asset cache load T from JSON resources.
template <class T>
void RegisterJsonAssetLoader()
{
    AssetCache::Instance().RegisterLoader<T>(&LoadJsonAsset<T>);
}

} // namespace Engine
