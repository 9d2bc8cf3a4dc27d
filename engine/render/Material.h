#pragma once
// Materials as render state: named float, colour and texture properties a renderer draws with later.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Reflection.h"

namespace Engine
{

struct MaterialFloat
{
    std::string m_Name;
    float m_Value = 0;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Value);
    }
};

struct MaterialColor
{
    std::string m_Name;
    Color m_Value = Color::White();
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Value);
    }
};

struct MaterialTexture
{
    std::string m_Name;
    /// Resource path of the texture; empty for none.
    std::string m_Texture;
    Vector2 m_Scale = Vector2::One();
    Vector2 m_Offset;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        v.VisitReference("m_Texture", m_Texture, "asset", nullptr);
        NJ_FIELD(v, m_Scale);
        NJ_FIELD(v, m_Offset);
    }
};

class Material
{
public:
    static constexpr const char* MAIN_TEXTURE = "_MainTex";

    explicit Material(std::string name = {}) : m_Name(std::move(name)) {}

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }

    /// Whether the material declares a float property of that name.
    bool HasFloat(std::string_view name) const;
    const std::vector<MaterialFloat>& Floats() const { return m_Floats; }
    /// Whether the material declares a float, colour or texture property of that name.
    bool HasProperty(std::string_view name) const;
    /// 0 when the property is not declared.
    float GetFloat(std::string_view name) const;
    /// Sets a float property, declaring it when new.
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
    std::string GetTexture(std::string_view name) const;
    void SetTexture(std::string_view name, std::string path);
    /// Tiling and offset of a texture property (default: the main texture).
    Vector2 GetTextureScale(std::string_view name = MAIN_TEXTURE) const;
    void SetTextureScale(std::string_view name, Vector2 scale);
    Vector2 GetTextureOffset(std::string_view name = MAIN_TEXTURE) const;
    void SetTextureOffset(std::string_view name, Vector2 offset);

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Floats);
        NJ_FIELD(v, m_Colors);
        NJ_FIELD(v, m_Textures);
    }

private:
    MaterialTexture& Texture(std::string_view name);
    const MaterialTexture* FindTexture(std::string_view name) const;

    std::string m_Name;
    std::vector<MaterialFloat> m_Floats;
    std::vector<MaterialColor> m_Colors;
    std::vector<MaterialTexture> m_Textures;
};

/// Shared materials by resource path; renderers copy them into instances when the game changes them.
/// Materials registered in code come first, then the loader.
class Materials
{
public:
    /// Makes a material from its resource path when none was registered under it (the content layer's
    /// asset cache); null when there is none.
    using Loader = std::function<std::shared_ptr<const Material>(std::string_view path)>;
    static void SetLoader(Loader loader);
    static std::shared_ptr<const Material> Register(std::string path, Material material);
    static std::shared_ptr<const Material> Find(std::string_view path);
    static void Clear();
};

} // namespace Engine
