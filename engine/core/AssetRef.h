#pragma once
// A typed handle to an asset, held by resource path and resolved through the asset cache on first use,
// so records and scene fields can name assets (templates, sprites, fonts, clips, materials, animators)
// whose classes need not be complete where the field is declared.
#include <memory>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/Resources.h"

namespace Engine
{

template <class T>
class AssetRef
{
public:
    AssetRef() = default;
    AssetRef(std::string path) : m_Path(std::move(path)) {}
    AssetRef(const char* path) : m_Path(path ? path : "") {}

    const std::string& Path() const { return m_Path; }
    void SetPath(std::string path)
    {
        if (path == m_Path) return;
        m_Path = std::move(path);
        Forget();
    }
    bool IsEmpty() const { return m_Path.empty(); }

    /// The asset, loaded on first use; null for an empty path or a missing asset.
    T* Get() const { return Shared().get(); }
    std::shared_ptr<T> Shared() const
    {
        if (!m_Resolved)
        {
            m_Resolved = true;
            if (!m_Path.empty()) m_Asset = AssetCache::Instance().Load<T>(m_Path);
        }
        return m_Asset;
    }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const AssetRef& o) const { return m_Path == o.m_Path; }

    /// Seen by the reflection visitor as an asset path.
    void ReflectField(FieldVisitor& v, const char* name)
    {
        std::string before = m_Path;
        v.VisitReference(name, m_Path, "asset", nullptr);
        if (m_Path != before) Forget();
    }

private:
    void Forget()
    {
        m_Asset.reset();
        m_Resolved = false;
    }
    std::string m_Path;
    mutable std::shared_ptr<T> m_Asset;
    mutable bool m_Resolved = false;
};

} // namespace Engine
