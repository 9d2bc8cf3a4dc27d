#pragma once
// The mission's pool of fragment sets, per template: breakable objects ask it to hold copies of their
// template when they are set up, take one when they break, and the set comes back by itself once it
// is out of the way. Templates are fragment sets placed in the level or template files, loaded once
// under the manager and then used by identity.
#include <string>
#include <utility>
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

class FragmentableObject;

class FragmentableObjectManager : public GameplayManager
{
public:
    /// One pooled copy and the template it was made from.
    struct Container
    {
        Engine::Ref<FragmentableObject> Template;
        Engine::Ref<FragmentableObject> Object;
    };

    FragmentableObjectManager();

    /// Makes `precacheAmount` copies when the cache holds fewer of the template (the full amount, not
    /// the difference); nothing for none.
    void Register(FragmentableObject* fragmentTemplate, int precacheAmount);
    /// A cached copy (made on the spot when there is none), moved to the used list and detached from
    /// its parent; none for none.
    FragmentableObject* Get(FragmentableObject* fragmentTemplate);
    /// The fragment set a template file holds, loaded once; none for an empty reference or a file
    /// without one (logged).
    FragmentableObject* LoadTemplate(const Engine::AssetRef<Engine::SceneTemplate>& file);

    const std::vector<Container>& Cached() const { return m_Cached; }
    const std::vector<Container>& Used() const { return m_Used; }
    size_t CachedCount(const FragmentableObject* fragmentTemplate) const;

private:
    Container CreateContainer(FragmentableObject* fragmentTemplate);
    void ReturnToCache(FragmentableObject* set);

    std::vector<Container> m_Cached;
    std::vector<Container> m_Used;
    /// Inactive holder of the templates loaded from files.
    Engine::Ref<Engine::SceneObject> m_TemplateRoot;
    std::vector<std::pair<std::string, Engine::Ref<FragmentableObject>>> m_FileTemplates;
};

} // namespace Game::Gameplay
