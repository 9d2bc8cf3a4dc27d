#pragma once
// The full-screen floor map of a mission: the large map control, a close button, a centre-on-player
// button and, the first time it ever opens on the device, the move hint for a few seconds of real time.
// The game is paused while it is open. A view that found no map when the HUD initialised sets itself up
// on its first opening once a map is available; while none is, an opening closes it at once.
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/View.h"

namespace Game::GUI
{

class PlayerMapControl;

class PlayerMapView : public View
{
public:
    /// Seconds of real time the move hint shows.
    static constexpr float HINT_TIME = 3;

    void OnInitialize() override;
    void OnDeinitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;

    PlayerMapControl* MapControl() const;
    bool IsSetUp() const { return m_IsSetUp; }
    bool IsHintShowing() const { return m_IsTutorial; }

private:
    /// Takes the map control and the buttons once the mission has a map; false while it has none.
    bool SetUp();
    void OnCloseClicked();
    void OnCenterClicked();

    Engine::Ref<Engine::Component> m_MapControl;
    Engine::Ref<Engine::UI::Button> m_ButtonClose;
    Engine::Ref<Engine::UI::Button> m_ButtonCenter;
    Engine::Ref<Engine::SceneObject> m_HintMove;
    float m_HintTimer = 0;
    bool m_IsTutorial = false;
    bool m_IsSetUp = false;
};

} // namespace Game::GUI
