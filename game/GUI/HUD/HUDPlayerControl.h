#pragma once
// The panel that stands for the player on the mission HUD: a portrait of the head and chest gear he
// wears, the loot value he carries, a pop of each amount of money added and of each item's icon picked
// up, and a red alarm frame in place of the portrait while an enemy pursues him. A tap opens the
// inventory view. Once the loot reaches the mission's minimum every text turns the finished colour.
// Pops that arrive while the panel is hidden wait in queues, one of each kind let out a second.
#include <any>
#include <deque>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Routine.h"
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Engine
{
class SceneObject;
namespace UI
{
class Button;
class Graphic;
class Image;
class Text;
} // namespace UI
} // namespace Engine

namespace Game::GUI
{

class HUDPlayerControl : public HUDControl
{
public:
    static constexpr float POP_FROM_SCALE = 4;
    static constexpr float POP_SCALE_SPEED = 20;
    static constexpr float ICON_HOLD = 2;
    static constexpr float MONEY_HOLD = 3;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnFrame(float dt) override;
    void OnDisable() override;

    void SetEquip();
    void SetCurrentLootText();
    void ShowMoney(int amount);
    /// A sprite path; empty hides the item image.
    void ShowItemImage(std::string icon);
    void SetAlarm(bool isAlert);
    void OnButtonClick();

    Engine::UI::Text* TextCurrent() const { return m_TextCurrent.Get(); }
    Engine::UI::Text* TextMoneyAdded() const { return m_TextMoneyAdded.Get(); }
    Engine::UI::Image* ImagePlayer() const { return m_ImagePlayer.Get(); }
    Engine::SceneObject* AlarmRect() const { return m_AlarmRect.Get(); }
    Engine::UI::Image* ImageInventoryItem() const { return m_ImageInventoryItem.Get(); }
    Engine::UI::Image* ImageHead() const { return m_ImageHead.Get(); }
    Engine::UI::Image* ImageBody() const { return m_ImagBody.Get(); }
    bool IsFinished() const { return m_IsFinished; }
    Engine::Color FinishedColor() const { return m_FinishedColor; }
    size_t QueuedImages() const { return m_ImagesQueue.size(); }
    size_t QueuedMoney() const { return m_MoneyQueue.size(); }
    bool IsShowingItem() const { return m_ShowItemRoutine.IsRunning(); }
    bool IsShowingMoney() const { return m_ShowMoneyRoutine.IsRunning(); }

    void OnLootCollected(Engine::Object* sender, const std::any& param);
    void OnChestCollected(Engine::Object* sender, const std::any& param);
    void OnPlayerSpawned(Engine::Object* sender, const std::any& param);
    void OnPlayerRespawned(Engine::Object* sender, const std::any& param);
    void OnInventoryItemTaken(Engine::Object* sender, const std::any& param);
    void OnGadgetCollected(Engine::Object* sender, const std::any& param);
    void OnAmmoCollected(Engine::Object* sender, const std::any& param);

private:
    void Subscribe(bool on);
    void StopPops();
    Engine::Routine ShowRoutine(Engine::Ref<Engine::UI::Graphic> graphic, float fromScale, float toScale,
                                float scaleSpeed, float fadeOutDelay);
    Engine::Routine Show_InventoryItemImage(std::string icon);
    Engine::Routine ShowMoneyRoutine(int amount);

    Engine::ObjectRef<Engine::UI::Image> m_ImageHead;
    Engine::ObjectRef<Engine::UI::Image> m_ImagBody;
    Engine::Color m_FinishedColor{0, 1, 0, 1};
    Engine::Ref<Engine::UI::Text> m_TextCurrent;
    Engine::Ref<Engine::UI::Text> m_TextMoneyAdded;
    bool m_IsFinished = false;
    Engine::Ref<Engine::UI::Image> m_ImagePlayer;
    Engine::Ref<Engine::SceneObject> m_AlarmRect;
    Engine::Ref<Engine::UI::Image> m_ImageInventoryItem;
    float m_AlarmTimer = 0;
    float m_CheckQueueTimer = 0;
    Engine::RoutineHandle m_ShowItemRoutine;
    Engine::RoutineHandle m_ShowMoneyRoutine;
    Engine::Ref<Engine::UI::Button> m_ButtonInventory;
    std::string m_DefaultBody;
    std::string m_DefaultHead;
    std::deque<std::string> m_ImagesQueue;
    std::deque<int> m_MoneyQueue;
    int m_ClickListener = -1;
};

} // namespace Game::GUI
