/*
 * Shows the mission's floor map while the game is paused, with buttons to close and to recentre
 * it. Setup is tried at initialization and again at opening, because the map may not be available
 * at first. Opening pauses the director and closing resumes it; the per-frame update only counts
 * down a movement hint that the user settings allow once.
 */
#include "game/GUI/Views/PlayerMapView.h"

#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "game/Extensions/BehaviourExtensions.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/GUI/HUD/PlayerMapControl.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Gameplay/Managers/PlayerMapManager.h"
#include "game/Settings/UserSettings.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(PlayerMapView, "Game.GUI.PlayerMapView", View);

namespace
{
Gameplay::GameplayDirector* DirectorOf(const View& view)
{
    GUI::Frontend* frontend = view.Frontend();
    return frontend ? frontend->GameplayDirector() : nullptr;
}
} // namespace

PlayerMapControl* PlayerMapView::MapControl() const
{
    // Null when nothing is stored or the stored object is of another type, so callers test the
    // result.
    return dynamic_cast<PlayerMapControl*>(m_MapControl.Get());
}

void PlayerMapView::OnInitialize()
{
    View::OnInitialize();
    SetUp();
}

// Can be called repeatedly. Failure returns before anything is changed, so the next opening tries
// again; after success the flag stops the listeners from being added twice, which would run a
// handler twice per click. Only the manager and its map decide the result: a missing control or
// button is skipped.
bool PlayerMapView::SetUp()
{
    if (m_IsSetUp) return true;
    Gameplay::GameplayDirector* director = DirectorOf(*this);
    Gameplay::PlayerMapManager* manager = director ? director->GetPlayerMapManager() : nullptr;
    if (!manager || !manager->IsMapAvailable()) return false;
    PlayerMapControl* control = GetComponentInChildren<PlayerMapControl>(true);
    m_MapControl.Reset(control);
    if (control) control->Initialize(manager, false, false);
    m_HintMove.Reset(GetSceneObject()->FindDescendant("HintMove"));
    // Hidden until OnOpen finds the tutorial still undone.
    if (Engine::SceneObject* hint = m_HintMove.Get()) hint->SetActive(false);
    m_ButtonClose.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonCancel"));
    m_ButtonCenter.Reset(
        BehaviourExtensions::GetComponentInChildren<Engine::UI::Button>(this, "ButtonCenter"));
    if (Engine::UI::Button* b = m_ButtonClose.Get())
    {
        b->GetSceneObject()->SetActive(true);
        b->OnClick().AddListener(this, &PlayerMapView::OnCloseClicked);
    }
    if (Engine::UI::Button* b = m_ButtonCenter.Get())
    {
        b->GetSceneObject()->SetActive(true);
        b->OnClick().AddListener(this, &PlayerMapView::OnCenterClicked);
    }
    m_IsSetUp = true;
    return true;
}

void PlayerMapView::OnDeinitialize()
{
    View::OnDeinitialize();
    // Removes every listener on both buttons, including ones added elsewhere.
    for (Engine::UI::Button* b : {m_ButtonClose.Get(), m_ButtonCenter.Get()})
        if (b) b->OnClick().RemoveAllListeners();
}

void PlayerMapView::OnOpen()
{
    View::OnOpen();
    if (!SetUp())
    {
        // No floor map in this mission (yet): nothing to show, and the game must not stay paused.
        Close();
        // Leaving here also keeps the tutorial flag unspent, so the hint still appears when a map
        // is first shown.
        return;
    }
    if (Gameplay::GameplayDirector* director = DirectorOf(*this)) director->Pause(true);
    if (PlayerMapControl* control = MapControl()) control->Center();
    if (!UserSettings::GetIsGameMapTutorialDone())
    {
        // Marked done when the hint appears, not when it runs out, so closing the map early does
        // not earn a second showing.
        UserSettings::SetIsGameMapTutorialDone();
        m_HintTimer = HINT_TIME;
        m_IsTutorial = true;
        if (Engine::SceneObject* hint = m_HintMove.Get()) hint->SetActive(true);
    }
}

void PlayerMapView::OnClose()
{
    View::OnClose();
    if (Gameplay::GameplayDirector* director = DirectorOf(*this)) director->Pause(false);
}

void PlayerMapView::OnUpdate()
{
    if (!m_IsTutorial) return;
    // Unscaled because the game is paused while the map is open, and scaled time could stand
    // still. With 0.01 s left, a 0.016 s frame brings the timer to -0.006 and the hint is hidden
    // in that frame.
    m_HintTimer -= Engine::Time::UnscaledDeltaTime();
    if (m_HintTimer > 0) return;
    m_IsTutorial = false;
    if (Engine::SceneObject* hint = m_HintMove.Get()) hint->SetActive(false);
}

void PlayerMapView::OnCloseClicked() { Close(); }

void PlayerMapView::OnCenterClicked()
{
    if (PlayerMapControl* control = MapControl()) control->Center();
}

} // namespace Game::GUI
