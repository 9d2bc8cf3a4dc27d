/*
 * Stores a material's properties in three separate lists, searched by name, and shares finished
 * materials by resource path. Getters fall back to a default for an undeclared name, while setters
 * declare it. Materials looks in its own store first and asks the loader only on a miss.
 */
#include "engine/render/Material.h"

#include <map>

namespace Engine
{

namespace
{
// Linear search that returns a pointer into the vector, so the result holds only until the next
// push_back on that list. A const list yields a const pointer.
template <class List>
auto* FindIn(List& list, std::string_view name)
{
    for (auto& p : list)
        if (p.m_Name == name) return &p;
    // The cast gives null the same type as &p, which the deduced return type requires; decltype
    // does not evaluate list[0], so an empty list is fine.
    return static_cast<decltype(&list[0])>(nullptr);
}
} // namespace

bool Material::HasFloat(std::string_view name) const { return FindIn(m_Floats, name) != nullptr; }

bool Material::HasProperty(std::string_view name) const
{
    return FindIn(m_Floats, name) || FindIn(m_Colors, name) || FindIn(m_Textures, name);
}

float Material::GetFloat(std::string_view name) const
{
    const MaterialFloat* p = FindIn(m_Floats, name);
    return p ? p->m_Value : 0.0f;
}

void Material::SetFloat(std::string_view name, float value)
{
    if (MaterialFloat* p = FindIn(m_Floats, name)) p->m_Value = value;
    else m_Floats.push_back({std::string(name), value});
}

Color Material::GetColor(std::string_view name) const
{
    const MaterialColor* p = FindIn(m_Colors, name);
    return p ? p->m_Value : Color::Black();
}

void Material::SetColor(std::string_view name, Color value)
{
    if (MaterialColor* p = FindIn(m_Colors, name)) p->m_Value = value;
    else m_Colors.push_back({std::string(name), value});
}

const MaterialTexture* Material::FindTexture(std::string_view name) const { return FindIn(m_Textures, name); }

// Finds or declares the entry, so setting only a scale on a new name also creates a texture
// property with an empty path. Use the reference before another texture is added, which may move
// the list.
MaterialTexture& Material::Texture(std::string_view name)
{
    if (MaterialTexture* t = FindIn(m_Textures, name)) return *t;
    m_Textures.push_back({});
    m_Textures.back().m_Name = std::string(name);
    return m_Textures.back();
}

std::string Material::GetTexture(std::string_view name) const
{
    const MaterialTexture* t = FindTexture(name);
    return t ? t->m_Texture : std::string();
}

void Material::SetTexture(std::string_view name, std::string path) { Texture(name).m_Texture = std::move(path); }

Vector2 Material::GetTextureScale(std::string_view name) const
{
    const MaterialTexture* t = FindTexture(name);
    return t ? t->m_Scale : Vector2::One();
}

void Material::SetTextureScale(std::string_view name, Vector2 scale) { Texture(name).m_Scale = scale; }

Vector2 Material::GetTextureOffset(std::string_view name) const
{
    const MaterialTexture* t = FindTexture(name);
    return t ? t->m_Offset : Vector2::Zero();
}

void Material::SetTextureOffset(std::string_view name, Vector2 offset) { Texture(name).m_Offset = offset; }

namespace
{
// std::less<> allows lookup by string_view without building a string. The function-local static is
// built on first use, so it exists even for a call made during static initialization.
std::map<std::string, std::shared_ptr<const Material>, std::less<>>& Store()
{
    static std::map<std::string, std::shared_ptr<const Material>, std::less<>> store;
    return store;
}
Materials::Loader& LoaderSlot()
{
    static Materials::Loader loader;
    return loader;
}
} // namespace

void Materials::SetLoader(Loader loader) { LoaderSlot() = std::move(loader); }

std::shared_ptr<const Material> Materials::Register(std::string path, Material material)
{
    auto shared = std::make_shared<const Material>(std::move(material));
    // Replaces an earlier material under the same path; holders of the old pointer keep the old
    // one alive.
    Store()[std::move(path)] = shared;
    return shared;
}

std::shared_ptr<const Material> Materials::Find(std::string_view path)
{
    auto it = Store().find(path);
    if (it != Store().end()) return it->second;
    // A loaded material is not put in the store, so each miss asks the loader again.
    return LoaderSlot() ? LoaderSlot()(path) : nullptr;
}

// Drops registered materials only; the loader stays set.
void Materials::Clear() { Store().clear(); }

} // namespace Engine
