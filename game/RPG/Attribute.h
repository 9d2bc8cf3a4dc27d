#pragma once
// One attribute of an agent: the plain sum of the records registered with it.
#include <string>
#include <vector>

#include "game/RPG/AttributeData.h"
#include "game/RPG/EAttributeType.h"

namespace Game::Settings
{
class AttributeSettings;
}

namespace Game::RPG
{

class Attribute
{
public:
    /// `settings` may be null (tests); `type` and `fullID` are the record's, read once when the
    /// attribute is made since settings records never change while the game runs.
    Attribute(const Settings::AttributeSettings* settings, EAttributeType type, std::string fullID);

    const Settings::AttributeSettings* Settings() const { return m_Settings; }
    EAttributeType Type() const { return m_Type; }
    /// Full identifier of the settings record, the name records use for this attribute.
    const std::string& SettingsID() const { return m_SettingsID; }

    float Value() const { return m_Value; }
    float ValuePercentual() const { return m_ValuePercentual; }

    /// Adds the record object when it is not registered yet.
    void Register(AttributeData* data);
    /// Removes the record object when it is registered.
    void Unregister(AttributeData* data);
    bool IsRegistered(const AttributeData* data) const;
    float Calculate();
    const std::vector<AttributeData*>& Data() const { return m_Data; }

private:
    const Settings::AttributeSettings* m_Settings = nullptr;
    EAttributeType m_Type = EAttributeType::MovementSpeed;
    std::string m_SettingsID;
    float m_Value = 0;
    float m_ValuePercentual = 0;
    std::vector<AttributeData*> m_Data;
};

} // namespace Game::RPG
