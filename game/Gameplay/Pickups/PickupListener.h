#pragma once
// A level object that switches scene objects on when the player takes a given mission item: the first
// entry naming the taken item activates its objects. Nothing is switched off again.
#include <any>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"
#include "game/Gameplay/Interfaces/IGameplayObject.h"

namespace Game::Gameplay
{

class PickupListener : public Engine::Component, public IGameplayObject
{
public:
    struct ItemData
    {
        /// The inventory item's settings identifier.
        std::string ItemID;
        std::vector<Engine::ObjectRef<Engine::SceneObject>> Activate;
        void Reflect(Engine::FieldVisitor& v);
    };

    void Reflect(Engine::FieldVisitor& v) override;

    // ---- IGameplayObject ----
    bool IsInitialized() const override { return m_Director.Get() != nullptr; }
    GameplayDirector* Director() const override { return m_Director.Get(); }
    void Initialize(GameplayDirector* director) override;
    void Deinitialize() override;
    void Reset() override {}

    std::vector<ItemData>& Data() { return m_Data; }

private:
    void OnItemTaken(Engine::Object* sender, const std::any& param);

    std::vector<ItemData> m_Data;
    Engine::Ref<GameplayDirector> m_Director;
};

} // namespace Game::Gameplay
