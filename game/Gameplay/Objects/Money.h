#pragma once
// A money prop that stands in for a pickup. Placed at the pickup with a force, it is tossed up with a
// random tilt and does not collide with the player; without a body or a force it only moves there.
// Nothing in the mission runtime places it: it is there for level scripts.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Gameplay/Pickups/Pickup.h"

namespace Game::Gameplay
{

enum class EPriceType : int
{
    Low = 0,
    Normal = 1,
    High = 2,
    Luxury = 3
};

class Money : public BaseBehaviour
{
public:
    static constexpr float MIN_TILT = 10;
    static constexpr float MAX_TILT = 60;

    void Reflect(Engine::FieldVisitor& v) override;

    void Place(Pickup* toReplace, float verticalOffset, float force);

    EPriceType Price() const { return m_PriceType; }
    Pickup* Replacement() const { return m_Replacement.Get(); }
    void SetReplacement(Pickup* pickup) { m_Replacement.Reset(pickup); }

private:
    EPriceType m_PriceType = EPriceType::Low;
    Engine::Ref<Pickup> m_Replacement;
};

} // namespace Game::Gameplay
