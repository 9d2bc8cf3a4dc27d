#pragma once
// Base of every usable level object, as the player's interaction sensor and pickups read it: whether it
// is finished, how near the player must be, whether something blocks it, which item it holds back, and
// its HUD marker; and as the mission runtime sees it: updated by the director each frame, with the
// inventory items needed to use it. The kinds' own actions come with the world objects.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Gameplay/InteractiveObjects/IInteractiveObject.h"

namespace Engine
{
class SceneObject;
}
namespace Game::Settings
{
class ItemSettings;
}

namespace Game::Gameplay
{

/// Why an object cannot be used now; None means usable.
enum class EBlockingType : int
{
    None = 0,
};

class InteractiveObject : public GameplayObject, public IInteractiveObject, public GUI::IRadarItem
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    virtual bool IsFinished() const { return m_IsFinished; }
    void SetIsFinished(bool finished) { m_IsFinished = finished; }
    /// Above 0: the most the interaction cast may travel to use it.
    float DistanceOverride() const { return m_DistanceOverride; }
    bool IgnoreWhenBlocked() const { return m_IgnoreWhenBlocked; }
    /// What keeps the object from being used; the blocking test is a hook that the kinds set.
    EBlockingType GetBlockingReason() const
    {
        return m_BlockingTest ? m_BlockingTest() : EBlockingType::None;
    }
    void SetBlockingTest(std::function<EBlockingType()> test) { m_BlockingTest = std::move(test); }
    void SetBlockingItem(std::string itemID) { m_BlockingItem = std::move(itemID); }
    void SetDistanceOverride(float distance) { m_DistanceOverride = distance; }
    void SetIgnoreWhenBlocked(bool ignore) { m_IgnoreWhenBlocked = ignore; }
    /// True when the item is the one this unfinished object holds back.
    bool IsBlockingItem(const Game::Settings::ItemSettings* settings) const;
    virtual GUI::ERadarItemType PrefferedRadarItemType() const { return GUI::ERadarItemType::Interaction; }

    /// Uses the object when it is not finished and its kind allows the agent.
    void Interact(Agent* agent) override;
    /// The use without any check and without the after-activation text; null means the player.
    void RemoteInteraction(Agent* agent);

    /// The object's per-frame work, with game time; nothing before initialisation or while inactive.
    void UpdateInteraction(float dt);
    /// Inventory items the player must hold to use the object; the spawn manager places each once.
    const std::vector<std::string>& ActivationItems() const { return m_ActivationItems; }
    void SetActivationItems(std::vector<std::string> items) { m_ActivationItems = std::move(items); }

    // ---- HUD marker ----
    Engine::SceneObject* OwnerObject() const override { return GetSceneObject(); }
    /// The HUD anchor when set, else the object's own transform.
    Engine::Transform* GetPosition(GUI::ERadarItemType type) const override;
    bool CanDisplay(GUI::ERadarItemType type) const override
    {
        return m_CanDisplay || type != PrefferedRadarItemType();
    }
    void SetCanDisplay(bool can) { m_CanDisplay = can; }
    bool ShowOffScreen(GUI::ERadarItemType) const override { return false; }

protected:
    virtual void OnUpdateInteraction(float dt) { (void)dt; }
    // The kind's permission, use and after-use hooks.
    virtual bool OnCanInteract(Agent* agent)
    {
        (void)agent;
        return true;
    }
    virtual void OnInteraction(Agent* agent) { (void)agent; }
    virtual void OnInteractionFinished(Agent* agent) { (void)agent; }

private:
    std::vector<std::string> m_ActivationItems;
    Engine::ObjectRef<Engine::SceneObject> m_HUDAnchor;
    float m_DistanceOverride = 0;
    bool m_IgnoreWhenBlocked = false;
    std::string m_BlockingItem;
    bool m_IsFinished = false;
    bool m_CanDisplay = true;
    std::function<EBlockingType()> m_BlockingTest;
};

} // namespace Game::Gameplay
