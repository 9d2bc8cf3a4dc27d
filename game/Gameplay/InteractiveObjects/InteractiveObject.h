#pragma once
// Base of every usable level object, as the player's interaction sensor and pickups read it: whether it
// is finished, how near the player must be, whether something blocks it, which item it holds back, and
// its HUD marker. The kinds' own actions come with the world objects.
#include <functional>
#include <string>

#include "engine/core/ObjectRef.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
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

class InteractiveObject : public BaseBehaviour, public IInteractiveObject, public GUI::IRadarItem
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    bool IsFinished() const { return m_IsFinished; }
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

    void Interact(Agent* agent) override { (void)agent; }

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

private:
    Engine::ObjectRef<Engine::SceneObject> m_HUDAnchor;
    float m_DistanceOverride = 0;
    bool m_IgnoreWhenBlocked = false;
    std::string m_BlockingItem;
    bool m_IsFinished = false;
    bool m_CanDisplay = true;
    std::function<EBlockingType()> m_BlockingTest;
};

} // namespace Game::Gameplay
