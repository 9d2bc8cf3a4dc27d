#pragma once
// A HUD anchor under an agent or an interactive object: its transform is where the screen-space
// markers of the listed kinds point.
#include <algorithm>
#include <vector>

#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/GUI/HUD/IRadarItem.h"

namespace Game::Gameplay
{

class HUDRadarInfo : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    bool Contains(GUI::ERadarItemType type) const
    {
        return std::find(m_Types.begin(), m_Types.end(), type) != m_Types.end();
    }
    const std::vector<GUI::ERadarItemType>& Types() const { return m_Types; }

private:
    std::vector<GUI::ERadarItemType> m_Types;
};

} // namespace Game::Gameplay
