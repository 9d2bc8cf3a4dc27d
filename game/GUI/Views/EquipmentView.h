#pragma once
// The loadout screen of the city map: the profile's eight slot groups, the inventory items that can
// still be equipped (with type filters), the mannequin dressed in the worn gear and the summed
// attributes of the worn gear and set. A slot or an inventory cell opens the item detail, whose buttons
// equip and unequip through this view; a locked slot offers the group's first locked slot for its price
// through the pay dialog. Opened with the frontend's Show and no context.
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/GUI/Controls/IEquipContext.h"
#include "game/GUI/Views/IPayContext.h"
#include "game/RPG/AttributeData.h"
#include "game/RPG/EAttributeType.h"
#include "game/User/InventoryUserData.h"

namespace Engine
{
struct TypeInfo;
namespace UI
{
class Button;
class Text;
} // namespace UI
} // namespace Engine
namespace Game::Gameplay
{
class SelectableArea;
}
namespace Game::User
{
class User;
}

namespace Game::GUI
{

class EquipFilterControl;
class EquipmentSlotControl;
class EquipmentSlotGroup;
class GearStandControl;
class HUDUserItemCounter;
class UserInventoryItemControl;
class UserInventoryItemDetail;

class EquipmentView : public View, public IEquipContext, public IPayContext
{
public:
    static constexpr int UNLOCK_TEXT_ID = 1409;
    /// Text of one summed attribute: value (float) and name.
    static constexpr int ATTRIBUTE_TEXT_ID = RPG::AttributeData::NO_DURATION_TEXT_ID;

    class AttributeInfo
    {
    public:
        RPG::EAttributeType Type = RPG::EAttributeType::MovementSpeed;
        float Value = 0;
        std::string Name;
    };

    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;

    // IEquipContext
    void Equip(const Settings::IEquipmentItem* item, User::Equipment::Slot* slot) override;
    void Unequip(const Settings::IEquipmentItem* item, User::Equipment::Slot* slot) override;
    std::vector<User::Equipment::Slot*> GetAvailableSlots(const Settings::IEquipmentItem* item) override;

    // IPayContext
    int TextID() const override { return UNLOCK_TEXT_ID; }
    Game::Utils::Price Price() const override;
    void Cancel() override;
    void Buy() override;

    /// Marks the filter buttons and shows the cells whose item's class is the filter's or derives from it.
    void SetFilter(const Engine::TypeInfo* typeFilter);
    void RefreshAll();
    void SetItemTemplate(UserInventoryItemControl* cell);

    void OnSlotSelected(EquipmentSlotControl* slot);
    void OnInventoryItemSelected(UserInventoryItemControl* cell);
    void OnBackgroundSelected();
    void OnFilterSelected(const Engine::TypeInfo* type);
    void OnButtonCloseClicked();
    void OnInventoryChanged(Engine::Object* sender, const std::any& param);

    const Engine::TypeInfo* TypeFilter() const { return m_TypeFilter; }
    User::Equipment::Slot* SlotToUnlock() const { return m_SlotToUnlock; }
    const std::vector<Engine::Ref<EquipmentSlotGroup>>& EquipmentGroups() const { return m_EquipmentGroups; }
    /// The slot-group widget of a type name, or null.
    EquipmentSlotGroup* GroupWidget(std::string_view type) const;
    const std::vector<Engine::Ref<UserInventoryItemControl>>& InventoryItemControls() const
    {
        return m_InventoryItemControls;
    }
    const std::vector<User::InventoryUserData::ItemData>& InventoryItems() const { return m_InventoryItems; }
    const std::vector<Engine::Ref<EquipFilterControl>>& FilterControls() const { return m_FilterControls; }
    const std::vector<AttributeInfo>& AttributeInfos() const { return m_AttributeInfos; }
    UserInventoryItemDetail* ItemDetail() const { return m_ItemDetail.Get(); }
    GearStandControl* GearStand() const { return m_GearStandControl.Get(); }
    Engine::UI::Text* TextAttributes() const { return m_TextAttributes.Get(); }
    Gameplay::SelectableArea* Background() const { return m_Background.Get(); }

private:
    User::User* Profile() const;
    void MakeCells(size_t count);
    void RefreshSlots();
    void RefreshInventory();
    void RefreshGearStand();
    void RefreshAttributes();
    void ShowItemDetail(const std::string& itemID, User::Equipment::Slot* equippedSlot);
    void ApplyFilter();
    void PlayEquipSounds();
    void ShowCounters(bool show);

    Engine::ObjectRef<UserInventoryItemControl> m_InventoryItemTemplate;
    std::string m_EquipSound;
    const Engine::TypeInfo* m_TypeFilter = nullptr;
    Engine::Ref<Engine::SceneObject> m_GridInventory;
    Engine::Ref<UserInventoryItemDetail> m_ItemDetail;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Gameplay::SelectableArea> m_Background;
    User::Equipment::Slot* m_SlotToUnlock = nullptr;
    Engine::Ref<GearStandControl> m_GearStandControl;
    std::vector<Engine::Ref<EquipmentSlotGroup>> m_EquipmentGroups;
    std::vector<Engine::Ref<UserInventoryItemControl>> m_InventoryItemControls;
    std::vector<User::InventoryUserData::ItemData> m_InventoryItems;
    std::vector<Engine::Ref<EquipFilterControl>> m_FilterControls;
    std::vector<RPG::AttributeData> m_AttributesList;
    std::vector<AttributeInfo> m_AttributeInfos;
    Engine::Ref<Engine::UI::Text> m_TextAttributes;
    std::vector<Engine::Ref<HUDUserItemCounter>> m_Counters;
    bool m_Subscribed = false;
};

} // namespace Game::GUI
