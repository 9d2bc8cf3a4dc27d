#pragma once
// A point the player can be teleported to: its position and the way the player then faces. Teleport
// zones and the teleporting gadgets pick among these; a safe point that is not of the Hell kind is
// where the teleport manager sends the player out of danger.
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class TeleportPoint : public BaseBehaviour
{
public:
    enum class EType : int
    {
        NotDefined = 0,
        Hell = 1,
    };

    void Reflect(Engine::FieldVisitor& v) override;

    bool IsSafeZone() const { return m_IsSafeZone; }
    void SetIsSafeZone(bool safe) { m_IsSafeZone = safe; }
    EType Type() const { return m_Type; }
    void SetType(EType type) { m_Type = type; }

private:
    bool m_IsSafeZone = false;
    EType m_Type = EType::NotDefined;
};

} // namespace Game::Gameplay
