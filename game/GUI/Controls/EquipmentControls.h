#pragma once
// The widgets of the equipment screen: a slot-group widget per profile slot group with one slot widget
// per slot, the inventory filter buttons, and the mannequin (gear stand) with its pictures. Widgets are
// matched to groups by the type name of the records the group accepts ("Game.Settings.HeadGearSettings");
// an item fits a filter or a slot when its record's class is that class or derives from it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/Selectable.h"

namespace Engine
{
struct TypeInfo;
namespace UI
{
class Image;
class Text;
} // namespace UI
} // namespace Engine
namespace Game::User::Equipment
{
class Slot;
class SlotGroup;
} // namespace Game::User::Equipment

namespace Game::GUI
{

class EquipmentSlotGroup;

class EquipmentSlotControl : public Engine::UI::Selectable
{
public:
    using SelectedCallback = std::function<void(EquipmentSlotControl*)>;

    void Initialize(User::Equipment::Slot* slot, EquipmentSlotGroup* group, const std::string& emptyIcon,
                    SelectedCallback selected);
    /// Shows the locked state and the slot's item.
    void Refresh();

    User::Equipment::Slot* Slot() const { return m_Slot; }
    EquipmentSlotGroup* Group() const { return m_Group.Get(); }
    bool IsSelected() const { return m_IsSelected; }

    void OnSelect(Engine::UI::BaseEventData& e) override;
    void OnDeselect(Engine::UI::BaseEventData& e) override;

    Engine::UI::Image* ImageItem() const { return m_ImageItem.Get(); }
    Engine::UI::Image* ImageLocked() const { return m_ImageLocked.Get(); }
    Engine::UI::Image* ImageEmpty() const { return m_ImageEmpty.Get(); }
    Engine::UI::Image* ImageShine() const { return m_ImageShine.Get(); }
    Engine::SceneObject* RectAmount() const { return m_RectAmount.Get(); }
    Engine::UI::Text* TextAmount() const { return m_TextAmount.Get(); }

protected:
    void OnDestroyed() override;

private:
    void SetItem(const std::string& itemID);

    User::Equipment::Slot* m_Slot = nullptr;
    Engine::Ref<EquipmentSlotGroup> m_Group;
    bool m_IsSelected = false;
    Engine::Ref<Engine::UI::Image> m_ImageItem;
    Engine::Ref<Engine::UI::Image> m_ImageLocked;
    Engine::Ref<Engine::UI::Image> m_ImageEmpty;
    Engine::Ref<Engine::UI::Image> m_ImageShine;
    Engine::Ref<Engine::SceneObject> m_RectAmount;
    Engine::Ref<Engine::UI::Text> m_TextAmount;
    SelectedCallback m_Selected;
};

class EquipmentSlotGroup : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    /// Makes one slot widget per slot the group's settings allow (`MaxSlots`).
    void Initialize(User::Equipment::SlotGroup* group, EquipmentSlotControl::SelectedCallback slotSelected);
    void Refresh();

    const std::string& ItemsType() const { return m_ItemsType; }
    void SetItemsType(std::string type) { m_ItemsType = std::move(type); }
    const std::string& EmptyIcon() const { return m_EmptyIcon; }
    User::Equipment::SlotGroup* SlotGroup() const { return m_SlotGroup; }
    const std::vector<Engine::Ref<EquipmentSlotControl>>& Slots() const { return m_Slots; }

private:
    std::string m_ItemsType;
    Engine::ObjectRef<EquipmentSlotControl> m_SlotTemplate;
    std::string m_EmptyIcon;
    User::Equipment::SlotGroup* m_SlotGroup = nullptr;
    Engine::Ref<Engine::SceneObject> m_ListContainer;
    std::vector<Engine::Ref<EquipmentSlotControl>> m_Slots;
};

class EquipFilterControl : public Engine::Component
{
public:
    using FilterCallback = std::function<void(const Engine::TypeInfo*)>;

    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize(FilterCallback filterSelected);
    /// The class the button filters for; null for the all-items button (or a name no class has).
    const Engine::TypeInfo* Type() const { return m_TypeInfo; }
    const std::string& TypeName() const { return m_Type; }
    bool IsSelected() const { return m_IsSelected; }
    void SetIsSelected(bool selected);
    /// Selects the button in the event system.
    void Select();
    void OnButtonClick();
    Engine::UI::Button* Button() const { return m_Button.Get(); }

protected:
    void OnDestroyed() override;

private:
    std::string m_Type;
    const Engine::TypeInfo* m_TypeInfo = nullptr;
    Engine::Ref<Engine::UI::Image> m_Selected;
    Engine::Ref<Engine::UI::Image> m_ImageBG;
    FilterCallback m_FilterSelected;
    Engine::Ref<Engine::UI::Button> m_Button;
    bool m_IsSelected = false;
};

/// One picture on the mannequin, for one gear group's type.
class GearPlaceHolder : public Engine::Component
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void Initialize();
    const std::string& GearType() const { return m_GearType; }
    /// Shows the sprite, or the default picture for none (an empty path).
    void SetSprite(const std::string& sprite);
    Engine::UI::Image* Image() const { return m_Image.Get(); }

private:
    std::string m_GearType;
    std::string m_DefaultImage;
    Engine::Ref<Engine::UI::Image> m_Image;
};

class GearStandControl : public Engine::Component
{
public:
    void Initialize();
    void SetPlaceHolder(const std::string& type, const std::string& sprite);
    /// The pictures of the type, in list order, take the sprites of the same index; pictures past the
    /// end show their default.
    void SetPlaceHolders(const std::string& type, const std::vector<std::string>& sprites);
    const std::vector<Engine::Ref<GearPlaceHolder>>& PlaceHolders() const { return m_PlaceHolders; }

private:
    std::vector<Engine::Ref<GearPlaceHolder>> m_PlaceHolders;
};

} // namespace Game::GUI
