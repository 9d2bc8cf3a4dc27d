#pragma once
// The equipment screen's inventory cell and its item detail. The detail shows one item and offers the
// buttons that equip it: one button when a single slot is the candidate (an empty unlocked slot, or
// the only unlocked one), numbered buttons under "GridButtons" when the player must pick one of
// several full slots, and an inactive button for a tool, which is never put into a slot.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace Engine::UI
{
class CanvasGroup;
class Graphic;
class Image;
class Text;
} // namespace Engine::UI
namespace Game::Localization
{
class LocalizedText;
}
namespace Game::Settings
{
class IEquipmentItem;
class ISettings;
} // namespace Game::Settings
namespace Game::User::Equipment
{
class Slot;
}

namespace Game::GUI
{

class IEquipContext;

/// Applies a gear piece's set to a name and description shown for it: "<set> <piece>" and the set's
/// description appended. Other items are left as they are.
void ApplyGearSet(const Settings::ISettings* record, Localization::LocalizedText* name,
                  std::string& description);
/// Shows the rarity on a name and a rarity text: white and no rarity text for none or common.
void ApplyRarity(const Settings::ISettings* record, Engine::UI::Graphic* name, Engine::UI::Text* rarityText);

class UserInventoryItemDetail : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(IEquipContext* context);
    void ShowInventoryItem(const Settings::IEquipmentItem* item, int amount);
    void ShowEquippedItem(const Settings::IEquipmentItem* item, User::Equipment::Slot* equipSlot, int amount);
    void Hide();

    const Settings::IEquipmentItem* Item() const { return m_Item; }
    const std::vector<User::Equipment::Slot*>& Slots() const { return m_Slots; }
    Engine::UI::Button* ButtonAutoEquip() const { return m_ButtonAutoEquip.Get(); }
    const std::vector<Engine::Ref<Engine::UI::Button>>& SlotEquipButtons() const
    {
        return m_SlotEquipButtons;
    }
    Engine::SceneObject* GridButtons() const { return m_GridButtons.Get(); }
    Engine::SceneObject* RectAmount() const { return m_RectAmount.Get(); }
    Engine::UI::Text* TextAmount() const { return m_TextAmount.Get(); }
    Engine::UI::Text* TextRarity() const { return m_TextRarity.Get(); }
    Localization::LocalizedText* TextName() const { return m_TextName.Get(); }
    Localization::LocalizedText* TextDescription() const { return m_TextDescription.Get(); }
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    /// The label a button shows.
    static std::string Label(const Engine::UI::Button* button);

protected:
    void OnDestroyed() override;

private:
    void ShowItem(const Settings::IEquipmentItem* item, int amount);
    void ClearButtons();
    void ApplyEquipState();
    void ApplyUnequipState(User::Equipment::Slot* slot);
    static void SetButton(Engine::UI::Button* button, const Engine::Color& color, const std::string& label);
    void OnEquip(User::Equipment::Slot* slot);
    void OnUnequip(User::Equipment::Slot* slot);
    IEquipContext* Context() const;

    int m_EquipTextID = 0;
    int m_UnequipTextID = 0;
    int m_AllwaysEquippedID = 0;
    Engine::Color m_EquipColor = Engine::Color::White();
    Engine::Color m_UnequipColor = Engine::Color::White();
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    Engine::Ref<Engine::UI::Text> m_TextRarity;
    Engine::Ref<Engine::SceneObject> m_RectAmount;
    Engine::Ref<Localization::LocalizedText> m_TextName;
    Engine::Ref<Localization::LocalizedText> m_TextDescription;
    Engine::Ref<Engine::UI::Button> m_ButtonAutoEquip;
    std::vector<Engine::Ref<Engine::UI::Button>> m_SlotEquipButtons;
    Engine::Ref<Engine::SceneObject> m_GridButtons;
    const Settings::IEquipmentItem* m_Item = nullptr;
    IEquipContext* m_Context = nullptr;
    // The screen is an engine object: the panel never calls it once it is gone.
    Engine::Ref<Engine::Object> m_ContextGuard;
    bool m_ContextIsObject = false;
    std::vector<User::Equipment::Slot*> m_Slots;
};

class UserInventoryItemControl : public Engine::UI::Selectable
{
public:
    std::function<void(UserInventoryItemControl*)> Selected;

    void Initialize();
    void Show(const Settings::IEquipmentItem* item, int amount);
    void Hide();
    /// Hides the selection frame.
    void Deselect();
    void FadeIn();
    void FadeOut();
    const Settings::IEquipmentItem* Item() const { return m_Item; }

    void OnSelect(Engine::UI::BaseEventData& e) override;
    void OnDeselect(Engine::UI::BaseEventData& e) override;

    Engine::UI::Image* ImageIcon() const { return m_ImageIcon.Get(); }
    Engine::UI::Image* ImageShine() const { return m_ImageShine.Get(); }
    Engine::UI::Image* ImageSelected() const { return m_ImageSelected.Get(); }
    Engine::UI::CanvasGroup* CanvasGroup() const { return m_CanvasGroup.Get(); }

protected:
    void OnDestroyed() override;

private:
    const Settings::IEquipmentItem* m_Item = nullptr;
    Engine::Ref<Engine::UI::Image> m_ImageIcon;
    Engine::Ref<Engine::UI::Image> m_ImageSelected;
    Engine::Ref<Engine::UI::Image> m_ImageShine;
    Engine::Ref<Engine::SceneObject> m_RectAmount;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    Engine::Ref<Engine::UI::CanvasGroup> m_CanvasGroup;
};

} // namespace Game::GUI
