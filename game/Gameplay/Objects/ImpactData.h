#pragma once
// One row of the surface manager's impact table: the effect shown where a hit lands on the listed
// surfaces.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflection.h"

namespace Game::Gameplay
{

class GameplayEffect;

struct ImpactData
{
    /// Resource path of the impact effect's template.
    std::string EffectPath;
    /// Surface tags.
    std::vector<std::string> Surfaces;

    /// The template once the surface manager has loaded EffectPath.
    GameplayEffect* EffectTemplate() const { return m_EffectTemplate.Get(); }
    void SetEffectTemplate(GameplayEffect* effectTemplate);

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, EffectPath);
        NJ_FIELD(v, Surfaces);
    }

private:
    Engine::Ref<GameplayEffect> m_EffectTemplate;
};

} // namespace Game::Gameplay
