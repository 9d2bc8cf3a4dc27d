#pragma once
// One entry of the HUD's hint control: the icon and the label of a hint item. The label is the item's
// own text when it has one, else the localised text of its label identifier.
#include "engine/core/Object.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"

namespace Engine::UI
{
class Image;
class Text;
} // namespace Engine::UI
namespace Game::Gameplay
{
class IHintItem;
}

namespace Game::GUI
{

class HUDHintItem : public GUIBehaviour
{
public:
    /// Finds "Icon" (inactive ones too) and "Text" (active ones only; may be missing).
    void OnInitialize() override;
    void SetItem(const Gameplay::IHintItem* item);
    Engine::UI::Image* Image() const { return m_Image.Get(); }
    Engine::UI::Text* Text() const { return m_Text.Get(); }

private:
    Engine::Ref<Engine::UI::Image> m_Image;
    Engine::Ref<Engine::UI::Text> m_Text;
};

} // namespace Game::GUI
