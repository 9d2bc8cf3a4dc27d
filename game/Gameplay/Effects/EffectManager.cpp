/*
 * Keeps a pool of reusable effect copies for each registered template and hands them out on
 * request. The Templates list is loaded and pooled at initialization, and RegisterEffect can add
 * more later. GetEffect finds the pool and moves a free copy from Cache to Used; OnFrame lets each
 * pool move ended copies back. A template has to be registered before GetEffect can serve it,
 * because a lookup never creates a pool.
 */
#include "game/Gameplay/Effects/EffectManager.h"

#include <algorithm>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/serialization/SceneFile.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Effects/GameplayEffect.h"
#include "game/Misc/GameLog.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(EffectManager, "Game.Gameplay.EffectManager", GameplayManager);

void EffectManager::Reflect(Engine::FieldVisitor& v)
{
    GameplayManager::Reflect(v);
    Engine::Field(v, "Templates", m_Templates);
    NJ_FIELD(v, m_ObjectiveEffect);
}

void EffectManager::OnInitialize(GameplayDirector* director)
{
    GameplayManager::OnInitialize(director);
    // The loop walks a copy of the list, so nothing done while loading and cloning can disturb the
    // iteration.
    for (const Engine::AssetRef<Engine::SceneTemplate>& file : std::vector(m_Templates))
        RegisterEffect(file);
    // Loading alone makes no pool: GetEffect serves this template only once it is registered too,
    // for example because the same file is also in Templates.
    m_ObjectiveEffectTemplate.Reset(m_ObjectiveEffect.IsEmpty() ? nullptr : LoadTemplate(m_ObjectiveEffect));
}

void EffectManager::OnFrame(float dt)
{
    for (const std::unique_ptr<EffectData>& pool : m_Effects)
        pool->Update(dt);
}

EffectManager::EffectData* EffectManager::FindPool(const GameplayEffect* effectTemplate) const
{
    if (!effectTemplate) return nullptr;
    for (const std::unique_ptr<EffectData>& pool : m_Effects)
        if (pool->Template.Get() == effectTemplate) return pool.get();
    return nullptr;
}

void EffectManager::RegisterEffect(GameplayEffect* effectTemplate)
{
    // Pools are matched by pointer, so registering the same template again changes nothing and its
    // copies stay tracked in one place.
    if (!effectTemplate || FindPool(effectTemplate)) return;
    auto pool = std::make_unique<EffectData>();
    pool->Template.Reset(effectTemplate);
    pool->Parent.Reset(GetSceneObject());
    pool->Director.Reset(Director());
    pool->Cache.reserve(16);
    pool->Used.reserve(16);
    // CreateCopies reads Template, Parent and Director, so it must come after they are set.
    pool->CreateCopies();
    // Each pool sits behind a unique_ptr, so a pointer from FindPool survives the growth of
    // m_Effects.
    m_Effects.push_back(std::move(pool));
}

GameplayEffect* EffectManager::RegisterEffect(const Engine::AssetRef<Engine::SceneTemplate>& effectTemplate)
{
    GameplayEffect* loaded = LoadTemplate(effectTemplate);
    RegisterEffect(loaded);
    return loaded;
}

GameplayEffect* EffectManager::GetEffect(GameplayEffect* effectTemplate)
{
    EffectData* pool = FindPool(effectTemplate);
    return pool ? pool->Take() : nullptr;
}

GameplayEffect* EffectManager::GetEffect(const Engine::AssetRef<Engine::SceneTemplate>& effectTemplate)
{
    // Searches only files loaded before and loads nothing itself; an unknown path, or one recorded
    // without an effect, gives null.
    for (const auto& [path, loaded] : m_FileTemplates)
        if (path == effectTemplate.Path()) return GetEffect(loaded.Get());
    return nullptr;
}

GameplayEffect* EffectManager::LoadTemplate(const Engine::AssetRef<Engine::SceneTemplate>& file)
{
    for (const auto& [path, loaded] : m_FileTemplates)
        if (path == file.Path()) return loaded.Get();
    Engine::SceneTemplate* source = file.Get();
    if (!source)
    {
        if (!file.IsEmpty()) GameLog::Error("EffectManager: no effect template '" + file.Path() + "'");
        return nullptr;
    }
    if (!m_TemplateRoot.Get())
    {
        // Kept inactive so the templates themselves never run.
        Engine::SceneObject* root = GetSceneObject()->CreateChild("EffectTemplates");
        root->SetActive(false);
        m_TemplateRoot.Reset(root);
    }
    Engine::SceneObject* instance = Engine::Templates::Instantiate(*source, m_TemplateRoot.Get());
    GameplayEffect* effect = instance ? instance->GetComponent<GameplayEffect>() : nullptr;
    if (!effect) GameLog::Error("EffectManager: template '" + file.Path() + "' has no effect");
    // A null effect is recorded as well, so a file without one is instantiated and reported once.
    // A missing file has already returned above and is tried again on the next call.
    m_FileTemplates.emplace_back(file.Path(), effect);
    return effect;
}

void EffectManager::EffectData::CreateCopies()
{
    GameplayEffect* effectTemplate = Template.Get();
    Engine::SceneObject* parent = Parent.Get();
    if (!effectTemplate || !parent) return;
    // A batch of none would leave the pool empty when a copy is asked for.
    const int count = std::max(1, effectTemplate->PreCacheAmount());
    for (int i = 0; i < count; ++i)
    {
        Engine::SceneObject* copy = Engine::Templates::Clone(*effectTemplate->GetSceneObject(), parent);
        GameplayEffect* effect = copy ? copy->GetComponent<GameplayEffect>() : nullptr;
        if (!effect) continue;
        // Initialize records the current parent as the copy's home, so it runs while the clone is
        // still directly under Parent.
        effect->Initialize(Director.Get(), effectTemplate);
        copy->SetActive(false);
        Cache.emplace_back(effect);
    }
}

GameplayEffect* EffectManager::EffectData::Take()
{
    // Copies destroyed with a temporary parent are dropped on the way.
    while (!Cache.empty() && !Cache.back().Get())
        Cache.pop_back();
    // The pool grows by whole batches: with a pre-cache amount of 10 and ten copies out, the next
    // call makes ten more and leaves nine free.
    if (Cache.empty()) CreateCopies();
    // Still empty when the template or parent is gone, or when no clone carried an effect.
    if (Cache.empty()) return nullptr;
    Engine::Ref<GameplayEffect> taken = Cache.back();
    Cache.pop_back();
    Used.push_back(taken);
    // A reused copy still carries the finished flag of its last run; unless it is cleared here,
    // the next Update would take the copy straight back.
    taken->MarkTaken();
    return taken.Get();
}

void EffectManager::EffectData::Update(float dt)
{
    // Copies that end or are gone leave an empty slot; the list is closed up in one pass at the end, so
    // a frame costs the same however many copies end in it.
    bool emptied = false;
    // Ending a copy can run a callback that takes another one and grows Used. Indexing survives
    // the reallocation, and walking backwards leaves entries appended meanwhile for the next
    // frame.
    for (size_t i = Used.size(); i-- > 0;)
    {
        GameplayEffect* effect = Used[i].Get();
        if (!effect)
        {
            Used[i].Reset();
            emptied = true;
            continue;
        }
        if (effect->Lifetime() > 0) effect->UpdateLifetime(dt);
        // A callback may have handed this very copy out again; recheck the slot.
        if (i < Used.size() && Used[i].Get() == effect && effect->IsFinished())
        {
            effect->GetSceneObject()->SetActive(false);
            Used[i].Reset();
            emptied = true;
            Cache.emplace_back(effect);
        }
    }
    if (emptied) std::erase_if(Used, [](const Engine::Ref<GameplayEffect>& e) { return !e.Get(); });
}

} // namespace Game::Gameplay
