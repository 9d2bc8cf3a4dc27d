/*
 * Looks float properties up by linear search; SetFloat overwrites a match before it appends, so it
 * adds no duplicate name.
 */
#include "engine/core/Material.h"

namespace Engine
{

bool Material::HasFloat(std::string_view name) const
{
    for (auto& f : m_Floats)
        if (f.m_Name == name) return true;
    return false;
}

float Material::GetFloat(std::string_view name) const
{
    for (auto& f : m_Floats)
        if (f.m_Name == name) return f.m_Value;
    // 0 can also be a stored value; HasFloat tells the two apart.
    return 0.0f;
}

void Material::SetFloat(std::string_view name, float value)
{
    for (auto& f : m_Floats)
        if (f.m_Name == name)
        {
            f.m_Value = value;
            return;
        }
    m_Floats.push_back({std::string(name), value});
}

} // namespace Engine
