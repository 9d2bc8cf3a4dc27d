#pragma once
// The row of hint icons below the interaction control that explains a refused use: one HUDHintItem per
// hint item, copies of the first widget made as needed. Showing plays its sound and the "HintShow"
// animation with the flag "Show" raised; hiding lowers the flag and lets the animation take the row
// away (the object stays active).
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Engine
{
class Animator;
namespace UI
{
class HorizontalLayoutGroup;
}
} // namespace Engine
namespace Game::Gameplay
{
class IHintItem;
}

namespace Game::GUI
{

class HUDHintItem;

class HUDHintControl : public HUDControl
{
public:
    using HUDControl::Hide;
    using HUDControl::Show;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnInitialize() override;
    void OnShow() override;
    void OnHide() override;
    /// One widget per item that can show; nothing shows for an empty list.
    void Show(const std::vector<const Gameplay::IHintItem*>& items);

    size_t WidgetCount() const { return m_HintItems.size(); }
    HUDHintItem* Widget(size_t i) const { return i < m_HintItems.size() ? m_HintItems[i].Get() : nullptr; }

private:
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    Engine::Ref<Engine::Animator> m_Animator;
    std::vector<Engine::Ref<HUDHintItem>> m_HintItems;
    int m_Param = 0;
    int m_Anim = 0;
    Engine::Ref<Engine::UI::HorizontalLayoutGroup> m_HorizontalGroup;
};

} // namespace Game::GUI
