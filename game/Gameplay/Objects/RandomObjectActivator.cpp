/*
 * Draws one index at setup and switches each listed object on or off to match it.
 */
#include "game/Gameplay/Objects/RandomObjectActivator.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(RandomObjectActivator, "Game.Gameplay.RandomObjectActivator", GameplayObject);

void RandomObjectActivator::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_Objects);
}

void RandomObjectActivator::OnInitialize()
{
    GameplayObject::OnInitialize();
    const int n = static_cast<int>(m_Objects.size());
    // An empty list leaves before the draw, so it takes no random number.
    if (n == 0) return;
    const int chosen = Engine::Random::Range(0, n);
    // With three entries and index 1 drawn, entries 0 and 2 are switched off.
    for (int i = 0; i < n; ++i)
        if (Engine::SceneObject* o = m_Objects[static_cast<size_t>(i)].Get()) o->SetActive(i == chosen);
}

} // namespace Game::Gameplay
