/*
 * Lends out copies of fragment sets and keeps each copy paired with its template, so that a
 * returned one serves the same template again. Register fills the cache ahead of time, Get moves a
 * container from cached to used, and the handler installed in CreateContainer brings it back
 * through ReturnToCache. LoadTemplate turns a template file into a set whose pointer the other
 * methods take as the key.
 */
#include "game/Gameplay/Managers/FragmentableObjectManager.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Objects/FragmentableObject.h"
#include "game/Misc/GameLog.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(FragmentableObjectManager, "Game.Gameplay.FragmentableObjectManager", GameplayManager);

FragmentableObjectManager::FragmentableObjectManager()
{
    m_Cached.reserve(16);
    m_Used.reserve(16);
}

size_t FragmentableObjectManager::CachedCount(const FragmentableObject* fragmentTemplate) const
{
    // Entries whose copy was destroyed are not counted, so Register can fill up again after a
    // loss.
    return static_cast<size_t>(std::count_if(m_Cached.begin(), m_Cached.end(), [fragmentTemplate](const Container& c) {
        return c.Template.Get() == fragmentTemplate && c.Object.Get();
    }));
}

FragmentableObjectManager::Container FragmentableObjectManager::CreateContainer(FragmentableObject* fragmentTemplate)
{
    Container c;
    c.Template.Reset(fragmentTemplate);
    Engine::SceneObject* copy = Engine::Templates::Clone(*fragmentTemplate->GetSceneObject(), nullptr,
                                                         GetSceneObject()->GetScene());
    FragmentableObject* set = copy ? copy->GetComponent<FragmentableObject>() : nullptr;
    // A failed copy is reported by an empty Object; both callers test it and store nothing.
    if (!set) return c;
    // The handler holds the manager weakly: a set may outlive a torn-down pool.
    Engine::Ref<FragmentableObjectManager> self(this);
    // The director is read at this moment, so a copy made before Initialize would be given null.
    set->Initialize(Director(), [self](FragmentableObject* returned) {
        if (FragmentableObjectManager* manager = self.Get()) manager->ReturnToCache(returned);
    });
    copy->SetActive(false);
    c.Object.Reset(set);
    return c;
}

void FragmentableObjectManager::Register(FragmentableObject* fragmentTemplate, int precacheAmount)
{
    if (!fragmentTemplate) return;
    // Asking for 5 with 2 cached makes 5 more, 7 in all; with 5 cached it makes none. The clamp
    // keeps a negative amount from turning into a huge unsigned number.
    if (CachedCount(fragmentTemplate) >= static_cast<size_t>(std::max(0, precacheAmount))) return;
    for (int i = 0; i < precacheAmount; ++i)
    {
        Container c = CreateContainer(fragmentTemplate);
        if (c.Object.Get()) m_Cached.push_back(std::move(c));
    }
}

FragmentableObject* FragmentableObjectManager::Get(FragmentableObject* fragmentTemplate)
{
    if (!fragmentTemplate) return nullptr;
    // Copies destroyed with the level are dropped on the way.
    std::erase_if(m_Cached, [](const Container& c) { return !c.Object.Get(); });
    auto it = std::find_if(m_Cached.begin(), m_Cached.end(),
                           [fragmentTemplate](const Container& c) { return c.Template.Get() == fragmentTemplate; });
    if (it == m_Cached.end())
    {
        Container c = CreateContainer(fragmentTemplate);
        if (!c.Object.Get()) return nullptr;
        m_Cached.push_back(std::move(c));
        // Adding to the vector may move its storage, so the iterator is taken anew.
        it = m_Cached.end() - 1;
    }
    // Moved out before the erase, which would destroy the entry along with its template link.
    Container taken = std::move(*it);
    m_Cached.erase(it);
    FragmentableObject* set = taken.Object.Get();
    m_Used.push_back(std::move(taken));
    set->GetSceneObject()->SetParent(nullptr);
    return set;
}

void FragmentableObjectManager::ReturnToCache(FragmentableObject* set)
{
    if (!set) return;
    // Done before the lookup, so a set that is not listed as used still goes under the manager. A
    // second return stops at the lookup and adds no duplicate.
    set->GetSceneObject()->SetParent(GetSceneObject());
    auto it = std::find_if(m_Used.begin(), m_Used.end(), [set](const Container& c) { return c.Object.Get() == set; });
    if (it == m_Used.end()) return;
    Container back = std::move(*it);
    m_Used.erase(it);
    m_Cached.push_back(std::move(back));
}

FragmentableObject* FragmentableObjectManager::LoadTemplate(const Engine::AssetRef<Engine::SceneTemplate>& file)
{
    if (file.IsEmpty()) return nullptr;
    // Failures are remembered as null entries, so a bad file is logged once and later calls get
    // null without another attempt. A loaded set that was destroyed also reads as null here and is
    // not loaded again.
    for (const auto& [path, loaded] : m_FileTemplates)
        if (path == file.Path()) return loaded.Get();
    Engine::SceneTemplate* source = file.Get();
    if (!source)
    {
        GameLog::Error("FragmentableObjectManager: no fragment template '" + file.Path() + "'");
        m_FileTemplates.emplace_back(file.Path(), nullptr);
        return nullptr;
    }
    if (!m_TemplateRoot.Get())
    {
        // Kept inactive so the templates themselves never run.
        Engine::SceneObject* root = GetSceneObject()->CreateChild("FragmentTemplates");
        root->SetActive(false);
        m_TemplateRoot.Reset(root);
    }
    Engine::SceneObject* instance = Engine::Templates::Instantiate(*source, m_TemplateRoot.Get());
    FragmentableObject* set = instance ? instance->GetComponent<FragmentableObject>() : nullptr;
    if (!set) GameLog::Error("FragmentableObjectManager: template '" + file.Path() + "' has no fragment set");
    // Stored even when no set was found, which is what stops the repeated attempts.
    m_FileTemplates.emplace_back(file.Path(), set);
    return set;
}

} // namespace Game::Gameplay
