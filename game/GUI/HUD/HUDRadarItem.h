#pragma once
// The markers the radar puts over things in the level, one kind each, made from the scene's templates
// and pooled by the radar. A marker is pooled (inactive, no owner), shown (placed every frame) or
// going (its end tweens play, still placed); going ends in pooled through the radar's callback. Its
// tween routines run on the frontend, so they finish even while the radar is hidden.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/AssetRef.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "engine/ui/Tween.h"
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/HUD/IRadarItem.h"
#include "game/Settings/SettingsAssets.h"

namespace Engine
{
struct AudioClip;
namespace UI
{
class Image;
class RectTransform;
class Text;
} // namespace UI
} // namespace Engine

namespace Game::Gameplay
{
class Agent;
class Enemy;
} // namespace Game::Gameplay

namespace Game::GUI
{

class Frontend;

class HUDRadarItem : public BaseBehaviour
{
public:
    using ReturnToCacheCallback = std::function<void(HUDRadarItem*)>;

    void Reflect(Engine::FieldVisitor& v) override;

    ERadarItemType Type() const { return m_Type; }
    void SetType(ERadarItemType type) { m_Type = type; }
    const Engine::AssetRef<Engine::AudioClip>& Sound() const { return m_Sound; }
    IRadarItem* ItemOwner() const { return m_ItemOwner.Get(); }
    /// The owner was set and has been destroyed since.
    bool IsOwnerGone() const { return m_HasOwner && !m_ItemOwner.Get(); }
    void SetItemOwner(IRadarItem* owner);
    bool IsActive() const { return m_IsActive; }
    Engine::UI::RectTransform* Rect() const { return m_Rect.Get(); }
    GUI::Frontend* Frontend() const { return m_Frontend.Get(); }

    void Initialize(GUI::Frontend* frontend, ReturnToCacheCallback returnToCache);
    /// Shown: end tweens stopped, object active, start tweens played one after another.
    void Activate();
    /// At once when the object is not active and enabled or when forced; else after the end tweens.
    void Deactivate(bool force);
    void Refresh() { OnRefresh(); }
    /// Whether an end-tween routine runs.
    bool IsGoing() const { return m_DeactivateRoutine.IsRunning(); }

    void AddTweenStart(Engine::UI::Tween* tween) { m_TweenStart.emplace_back(tween); }
    void AddTweenEnd(Engine::UI::Tween* tween) { m_TweenEnd.emplace_back(tween); }

protected:
    virtual void OnInitialized() {}
    virtual void OnActivated() {}
    virtual void OnRefresh() {}
    virtual void OnDeactivated() {}

private:
    void StopEndEffects();
    void FinishDeactivation();
    static Engine::Routine ActivateRoutine(Engine::Ref<HUDRadarItem> self);
    static Engine::Routine DeactivateRoutine(Engine::Ref<HUDRadarItem> self);
    static Engine::Routine PlayTweens(Engine::Ref<HUDRadarItem> self, bool end);

    ERadarItemType m_Type = ERadarItemType::Unknown;
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    std::vector<Engine::ObjectRef<Engine::UI::Tween>> m_TweenStart;
    std::vector<Engine::ObjectRef<Engine::UI::Tween>> m_TweenEnd;

    Engine::Ref<IRadarItem> m_ItemOwner;
    bool m_HasOwner = false;
    bool m_IsActive = false;
    Engine::Ref<Engine::UI::RectTransform> m_Rect;
    Engine::Ref<GUI::Frontend> m_Frontend;
    ReturnToCacheCallback m_ReturnToCache;
    Engine::RoutineHandle m_ActivateRoutine;
    Engine::RoutineHandle m_DeactivateRoutine;
};

/// The bar inside the health marker: the owner's health share in the child image "Fill" (the lost
/// share for the player's own bar, which follows "player.spawned").
class HUDHealthBar : public GUIBehaviour
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnUpdate() override;

    Gameplay::Agent* Owner() const { return m_Owner.Get(); }
    void SetOwner(Gameplay::Agent* owner);
    bool IsPlayer() const { return m_IsPlayer; }
    void SetIsPlayer(bool isPlayer) { m_IsPlayer = isPlayer; }
    /// 0 without an owner.
    float FillAmount() const;
    Engine::UI::Image* Image() const { return m_Image.Get(); }

    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);

private:
    void WriteFill();

    bool m_IsPlayer = false;
    Engine::Ref<Gameplay::Agent> m_Owner;
    Engine::Ref<Engine::UI::Image> m_Image;
};

/// The health bar over the enemy the player aims at: kept alive by shows every 0.2 s, gone 0.5 s after
/// the last.
class HUDHealthRadarItem : public HUDRadarItem
{
public:
    static constexpr float DISPLAY_TIME = 0.5f;
    void OnFrame(float dt) override;
    HUDHealthBar* HealthBar() const { return m_HealthBar.Get(); }
    float DisplayTimer() const { return m_DisplayTimer; }

protected:
    void OnInitialized() override;
    void OnActivated() override;
    void OnRefresh() override;
    void OnDeactivated() override;

private:
    Engine::Ref<HUDHealthBar> m_HealthBar;
    float m_DisplayTimer = 0;
};

/// A marker with a contact text that gives way to the distance ("{0:0} m") a second after it shows,
/// refreshed every 0.5 s.
class HUDNavigatedRadarItem : public HUDRadarItem
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;
    int TextID() const { return m_TextID; }
    void SetTextID(int id) { m_TextID = id; }
    Engine::UI::Text* Text() const { return m_Text.Get(); }
    const std::string& ContactText() const { return m_ContactText; }

protected:
    void OnInitialized() override;
    void OnActivated() override;

private:
    int m_TextID = 0;
    Engine::Ref<Engine::UI::Text> m_Text;
    float m_RangeTimer = 0;
    std::string m_ContactText;
};

/// A pickup found by the loot-scan hint: the inventory look for inventory items and ammunition, the
/// loot look for the rest.
class HUDPickupRadarItem : public HUDRadarItem
{
public:
    void Reflect(Engine::FieldVisitor& v) override;
    Engine::UI::Image* Image() const { return m_Image.Get(); }

protected:
    void OnInitialized() override;
    void OnActivated() override;

private:
    Game::Settings::SpriteRef m_LootItemImage;
    Engine::Color m_LootItemColor{1, 1, 1, 1};
    Game::Settings::SpriteRef m_InventoryItemImage;
    Engine::Color m_InventoryItemColor{1, 1, 1, 1};
    Engine::Ref<Engine::UI::Image> m_Image;
};

/// A promotional point: its owner's promotion text.
class HUDPromoRadarItem : public HUDRadarItem
{
public:
    Engine::UI::Text* Text() const { return m_Text.Get(); }

protected:
    void OnInitialized() override;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    Engine::Ref<Engine::UI::Text> m_Text;
};

/// The suspicion gauge over a suspicious guard ("ImageFill"); gone at once when the guard dies.
class HUDSuspicionRadarItem : public HUDRadarItem
{
public:
    void OnFrame(float dt) override;
    Engine::UI::Image* ImageFill() const { return m_ImageFill.Get(); }

protected:
    void OnInitialized() override;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    Engine::Ref<Engine::UI::Image> m_ImageFill;
    Engine::Ref<Gameplay::Enemy> m_Enemy;
};

} // namespace Game::GUI
