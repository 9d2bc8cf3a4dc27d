#pragma once
// The city map's HUD panels. The player panel shows the player's figure with the pictures of the worn
// head and chest gear (the panel's own pictures when nothing is worn) and opens the equipment screen
// when tapped; until the player has tapped it once on this device it pulses (the equipment tutorial),
// and the first tap stops the pulse for good. The movement hint is shown after the menu tutorial until
// the player moves the map.
#include <any>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "engine/ui/EventSystem.h"
#include "game/GUI/BaseLogic/HUDControl.h"

namespace Engine::UI
{
class AlphaTween;
class Image;
} // namespace Engine::UI

namespace Game::GUI
{

class HUDMapPlayerControl : public HUDControl, public Engine::UI::IPointerClickHandler
{
public:
    void Reflect(Engine::FieldVisitor& v) override;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnShow() override;
    /// The pictures of the first head and chest slots.
    void SetEquip();
    void OnPointerClick(Engine::UI::PointerEventData& e) override;
    /// What a tap does: the click sound, the equipment view, and the first time the tutorial's end.
    void Click();

    void OnEquipChanged(Engine::Object* sender, const std::any& param);

    Engine::UI::Image* ImageHead() const { return m_ImageHead.Get(); }
    Engine::UI::Image* ImageBody() const { return m_ImagBody.Get(); }
    Engine::UI::AlphaTween* Anim() const { return m_Anim.Get(); }
    Engine::UI::Image* ImageWhiteRect() const { return m_ImageWhiteRect.Get(); }
    bool IsTutorialFinished() const { return m_IsTutorialFinished; }

private:
    Engine::ObjectRef<Engine::UI::Image> m_ImageHead;
    Engine::ObjectRef<Engine::UI::Image> m_ImagBody;
    Engine::Ref<Engine::UI::AlphaTween> m_Anim;
    bool m_IsTutorialFinished = false;
    Engine::Ref<Engine::UI::Image> m_ImageWhiteRect;
    Engine::Color m_RectColor = Engine::Color::White();
    std::string m_DefaultBody;
    std::string m_DefaultHead;
    bool m_IsSubscribed = false;
};

class HUDHintMovement : public HUDControl
{
};

} // namespace Game::GUI
