#pragma once
// The scanner compass: a strip at the top of the HUD, shown while the player's scanner gadget runs,
// with one pooled pointer per loot item, mission item and enemy within the gadget's radius and 120
// degrees of the view: placed across by the bearing from where the player looks, smaller when farther,
// fainter towards the sides. Targets are rescanned every half second.
#include <any>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/GUI/BaseLogic/HUDControl.h"
#include "game/GUI/HUD/HUDGameplayLink.h"
#include "game/GUI/HUD/ICompassTarget.h"

namespace Engine::UI
{
class Image;
class RectTransform;
} // namespace Engine::UI
namespace Game::Gameplay
{
class GadgetBase;
class Player;
} // namespace Game::Gameplay

namespace Game::GUI
{

/// One pointer.
class CompassItem : public BaseBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void Initialize();

    ECompassType Type() const { return m_Type; }
    void SetType(ECompassType type) { m_Type = type; }
    ICompassTarget* Target() const { return m_Target.Get(); }
    void SetTarget(ICompassTarget* target) { m_Target.Reset(target); }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::RectTransform* Rect() const { return m_Rect.Get(); }
    /// The target's object name, or the default text without a target.
    std::string ToString() const;

private:
    ECompassType m_Type = ECompassType::None;
    Engine::Ref<ICompassTarget> m_Target;
    Engine::Ref<Engine::UI::RectTransform> m_Rect;
    Engine::Ref<Engine::UI::Image> m_Image;
};

class HUDCompass : public HUDControl, public HUDGameplayLink
{
public:
    /// The bearing at which a pointer reaches the edge.
    static constexpr float MAX_ANGLE = 90;
    static constexpr float MIN_SCALE = 0.33f;
    /// Targets farther round than this from the view lose their pointer.
    static constexpr float SCAN_ANGLE = 120;
    static constexpr float SCAN_INTERVAL = 0.5f;
    /// Horizontal scale per second while growing or shrinking.
    static constexpr float SCALE_SPEED = 5;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;
    void OnShow() override;
    void OnHide() override;

    bool IsRunning() const { return m_Gadget.Get() != nullptr; }
    void ProcessCompassTraget(ICompassTarget* target);
    CompassItem* GetOrCreateCompactItem(ECompassType type);
    void ReturnToCache(CompassItem* pointer);
    CompassItem* GetActiveCompassItem(const ICompassTarget* target) const;
    CompassItem* GetCachedItem(ECompassType type) const;
    void PreCacheItems(ECompassType type, int amount);

    const std::string& GadgetID() const { return m_GadgetID; }
    void SetGadgetID(std::string id) { m_GadgetID = std::move(id); }
    float MaxDistance() const { return m_MaxDistance; }
    float PointerScale() const { return m_PointerScale; }
    const std::vector<Engine::Ref<CompassItem>>& UsedItems() const { return m_UsedItems; }
    const std::vector<Engine::Ref<CompassItem>>& CachedItems() const { return m_CachedItems; }

private:
    void Subscribe(bool on);
    bool IsScanner(Engine::Object* sender) const;
    void OnPlayerSpawned(Engine::Object*, const std::any& param);
    void OnGadgetActivated(Engine::Object* sender, const std::any&);
    void OnGadgetDeactivated(Engine::Object* sender, const std::any&);
    CompassItem* MakePointer(ECompassType type);
    void PlacePointers();

    std::string m_GadgetID;
    Engine::Ref<Gameplay::Player> m_Player;
    float m_MaxDistance = 15;
    float m_PointerScale = 0;
    std::vector<Engine::Ref<CompassItem>> m_UsedItems;
    std::vector<Engine::Ref<CompassItem>> m_CachedItems;
    std::vector<Engine::Ref<CompassItem>> m_Templates;
    float m_ScanTimer = 0;
    float m_TargetScale = 0;
    Engine::Ref<Gameplay::GadgetBase> m_Gadget;
    /// The used pointers by target, so that a scan over many targets stays linear; an entry whose
    /// pointer no longer holds that target is stale.
    std::unordered_map<const ICompassTarget*, Engine::Ref<CompassItem>> m_ByTarget;
    bool m_IsSubscribed = false;
};

} // namespace Game::GUI
