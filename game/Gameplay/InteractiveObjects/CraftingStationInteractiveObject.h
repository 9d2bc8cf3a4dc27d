#pragma once
// A workbench: the mission items the player carries appear on it when he uses it, and after its crafting
// time (at once when 0 or less) new pickups appear at its item spawn points. ItemCrafted runs after each
// crafting, for code listeners and for the scene's bindings.
#include <cstring>
#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/InteractiveObjects/InteractiveObject.h"

namespace Engine
{
class SceneTemplate;
}

namespace Game::Gameplay
{

class CraftingItemSpawnPoint;

class CraftingStationInteractiveObject : public InteractiveObject
{
public:
    /// What the bench shows while the player carries an item.
    struct PlacableItem
    {
        std::string ItemID;
        Engine::ObjectRef<Engine::SceneObject> Object;
        Engine::ObjectRef<Engine::SceneObject> ToDeactivate;
        Game::Settings::AudioClipRef Sound;
        /// The shown object stays after crafting.
        bool KeepActive = false;
        void Reflect(Engine::FieldVisitor& v);
    };

    CraftingStationInteractiveObject();
    void Reflect(Engine::FieldVisitor& v) override;

    /// Subscribes a handler to ItemCrafted; a receiver and method already subscribed is not added again,
    /// and a destroyed receiver is skipped.
    template <class T> void AddItemCrafted(T* receiver, void (T::*method)())
    {
        Handler handler{Engine::Ref<Engine::Object>(receiver), receiver, std::type_index(typeid(method)), {}, {}};
        static_assert(sizeof(method) <= sizeof(handler.Method));
        std::memcpy(handler.Method, &method, sizeof(method));
        for (const Handler& h : m_ItemCraftedHandlers)
            if (h.Same(handler)) return;
        handler.Call = [receiver, method]() { (receiver->*method)(); };
        m_ItemCraftedHandlers.push_back(std::move(handler));
    }
    template <class T> void RemoveItemCrafted(T* receiver, void (T::*method)())
    {
        Handler key{Engine::Ref<Engine::Object>(nullptr), receiver, std::type_index(typeid(method)), {}, {}};
        std::memcpy(key.Method, &method, sizeof(method));
        std::erase_if(m_ItemCraftedHandlers, [&](const Handler& h) { return h.Same(key); });
    }
    size_t ItemCraftedHandlerCount() const { return m_ItemCraftedHandlers.size(); }

    float Timer() const { return m_Timer; }
    bool IsCrafting() const { return m_Timer > 0; }
    float CraftingTime() const { return m_CraftingTime; }
    bool ConsumeItemsOnUse() const { return m_ConsumeItemsOnUse; }
    bool DeactivateWhenCrafted() const { return m_DeactivateWhenCrafted; }
    const std::vector<Engine::Ref<CraftingItemSpawnPoint>>& SpawnPoints() const { return m_SpawnPoints; }
    void SetCraftingTime(float seconds) { m_CraftingTime = seconds; }
    void SetConsumeItemsOnUse(bool consume) { m_ConsumeItemsOnUse = consume; }
    void SetDeactivateWhenCrafted(bool deactivate) { m_DeactivateWhenCrafted = deactivate; }

protected:
    void OnInitialized() override;
    void OnDeinitialized() override;
    bool OnCanInteract(Agent* agent) override;
    void OnInteraction(Agent* agent) override;
    void OnInteractionFailed() override;
    void OnUpdate(float dt) override;

private:
    struct Handler
    {
        Engine::Ref<Engine::Object> Receiver;
        const void* Target = nullptr;
        std::type_index Type;
        unsigned char Method[2 * sizeof(void*)] = {};
        std::function<void()> Call;
        bool Same(const Handler& other) const
        {
            return Target == other.Target && Type == other.Type && std::memcmp(Method, other.Method, sizeof(Method)) == 0;
        }
    };

    void PlaceItems();
    void CraftItems();

    float m_CraftingTime = 0;
    bool m_ConsumeItemsOnUse = false;
    std::vector<PlacableItem> m_PlacableItems;
    bool m_DeactivateWhenCrafted = false;
    Game::Settings::AudioClipRef m_CraftingSound;
    Engine::AssetRef<Engine::SceneTemplate> m_SpawnEffect;
    Engine::ObjectRef<Engine::SceneObject> m_CraftingEffect;
    float m_Timer = 0;
    std::vector<Engine::Ref<CraftingItemSpawnPoint>> m_SpawnPoints;
    std::vector<Handler> m_ItemCraftedHandlers;
};

} // namespace Game::Gameplay
