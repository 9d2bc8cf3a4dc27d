/*
 * Keeps pointers to records it does not own and caches their total after each Register or
 * Unregister. A record whose Value is edited in place counts only after the next Calculate, and it
 * must be unregistered before it is destroyed.
 */
#include "game/RPG/Attribute.h"

#include <algorithm>

namespace Game::RPG
{

Attribute::Attribute(const Settings::AttributeSettings* settings, EAttributeType type, std::string fullID)
    : m_Settings(settings), m_Type(type), m_SettingsID(std::move(fullID))
{
    m_Data.reserve(4);
}

void Attribute::Register(AttributeData* data)
{
    if (!data || IsRegistered(data)) return;
    m_Data.push_back(data);
    Calculate();
}

void Attribute::Unregister(AttributeData* data)
{
    auto it = std::find(m_Data.begin(), m_Data.end(), data);
    if (it != m_Data.end()) m_Data.erase(it);
    Calculate();
}

bool Attribute::IsRegistered(const AttributeData* data) const
{
    return std::find(m_Data.begin(), m_Data.end(), data) != m_Data.end();
}

float Attribute::Calculate()
{
    // Summing afresh leaves exactly 0 once the list is empty, with no rounding residue.
    float sum = 0;
    for (const AttributeData* d : m_Data)
        sum += d->Value;
    m_Value = sum;
    // A sum of 25 gives 0.25 here.
    m_ValuePercentual = m_Value / 100.0f;
    return m_Value;
}

} // namespace Game::RPG
