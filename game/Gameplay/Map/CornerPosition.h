#pragma once
// Marks a corner of a floor's map in the level, for the level's designers; no logic reads it.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class CornerPosition : public BaseBehaviour
{
public:
    enum class EType : int
    {
        NotSpecified = 0,
        TopRight = 1,
        TopLeft = 2,
        BottomRight = 3,
        BottomLeft = 4
    };

    void Reflect(Engine::FieldVisitor& v) override;
    EType Type() const { return m_Type; }

private:
    EType m_Type = EType::NotSpecified;
};

} // namespace Game::Gameplay
