#pragma once
// A material asset: for now a name and float properties by name; renderers take instances of it.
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

class Material
{
public:
    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    bool HasFloat(std::string_view name) const;
    /// The property's value, or 0 when it has none.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    const std::vector<MaterialFloat>& Floats() const { return m_Floats; }

    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Name);
        NJ_FIELD(v, m_Floats);
    }

private:
    std::string m_Name;
    std::vector<MaterialFloat> m_Floats;
};

} // namespace Engine
