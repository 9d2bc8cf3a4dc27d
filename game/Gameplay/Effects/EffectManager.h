#pragma once
// The mission's pools of visual effects: one pool per effect template, filled with ready copies when
// the template is registered, handing out inactive copies and taking finished ones back each frame.
// Templates are scene objects carrying a GameplayEffect, or template files, loaded once under the
// manager and then used by identity.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/Gameplay/Managers/GameplayManager.h"

namespace Engine
{
class SceneObject;
class SceneTemplate;
} // namespace Engine

namespace Game::Gameplay
{

class GameplayEffect;

class EffectManager : public GameplayManager
{
public:
    /// One template's pool.
    struct EffectData
    {
        Engine::Ref<GameplayEffect> Template;
        /// Where the copies live (the manager's object).
        Engine::Ref<Engine::SceneObject> Parent;
        Engine::Ref<GameplayDirector> Director;
        /// Free copies.
        std::vector<Engine::Ref<GameplayEffect>> Cache;
        /// Copies handed out.
        std::vector<Engine::Ref<GameplayEffect>> Used;

        /// Makes a batch of the template's pre-cache amount (at least one) of inactive copies.
        void CreateCopies();
        /// A free copy, marked in use; a batch is made first when none is free.
        GameplayEffect* Take();
        /// Counts timed copies down and takes finished or destroyed ones back.
        void Update(float dt);
        size_t Total() const { return Cache.size() + Used.size(); }
    };

    EffectManager() { m_Effects.reserve(8); }

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    /// Makes the template's pool once; a null template is ignored.
    void RegisterEffect(GameplayEffect* effectTemplate);
    /// Loads a template file once and makes its pool; gives the template, or null when the file has
    /// no effect.
    GameplayEffect* RegisterEffect(const Engine::AssetRef<Engine::SceneTemplate>& effectTemplate);
    /// An inactive copy from the template's pool, marked in use; null for a null or unregistered template.
    GameplayEffect* GetEffect(GameplayEffect* effectTemplate);
    GameplayEffect* GetEffect(const Engine::AssetRef<Engine::SceneTemplate>& effectTemplate);

    /// The effect objectives show at their targets unless they name their own.
    GameplayEffect* ObjectiveEffect() const { return m_ObjectiveEffectTemplate.Get(); }
    const std::vector<std::unique_ptr<EffectData>>& Effects() const { return m_Effects; }
    /// The pool of a template, or null.
    EffectData* FindPool(const GameplayEffect* effectTemplate) const;

protected:
    void OnInitialize(GameplayDirector* director) override;

private:
    /// The template object loaded from a file, by path.
    GameplayEffect* LoadTemplate(const Engine::AssetRef<Engine::SceneTemplate>& file);

    std::vector<Engine::AssetRef<Engine::SceneTemplate>> m_Templates;
    Engine::AssetRef<Engine::SceneTemplate> m_ObjectiveEffect;
    std::vector<std::unique_ptr<EffectData>> m_Effects;

    Engine::Ref<GameplayEffect> m_ObjectiveEffectTemplate;
    /// Inactive holder of the templates loaded from files.
    Engine::Ref<Engine::SceneObject> m_TemplateRoot;
    std::vector<std::pair<std::string, Engine::Ref<GameplayEffect>>> m_FileTemplates;
};

} // namespace Game::Gameplay
