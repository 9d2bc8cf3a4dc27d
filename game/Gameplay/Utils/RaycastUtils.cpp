#include "game/Gameplay/Utils/RaycastUtils.h"

namespace Game::Gameplay::Utils
{

RaycastUtils::HitBuffer& RaycastUtils::RaycastHits()
{
    static HitBuffer hits{};
    return hits;
}

void RaycastUtils::ClearCache() { RaycastHits().fill(Engine::RaycastHit{}); }

} // namespace Game::Gameplay::Utils
