#pragma once
// The mission's money effects: one of its effect templates, picked at random, plays where the player
// takes loot.
#include <vector>

#include "engine/core/AssetRef.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Gameplay
{

class Pickup;

class MoneyManager : public GameplayManager
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Plays a money effect at a taken loot pickup; nothing without templates.
    void PlaceMoneyFor(Pickup* pickup);
    void AddEffectTemplate(std::string path) { m_EffectTemplates.emplace_back(std::move(path)); }

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    std::vector<Engine::AssetRef<Engine::SceneTemplate>> m_EffectTemplates;
};

} // namespace Game::Gameplay
