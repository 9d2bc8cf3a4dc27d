/*
 * Runs a small interface scene on the game's own scene and view classes and logs its steps with
 * the prefix "sample:". The scene root initialises the objects it gathers on its first run, asks
 * them every frame whether they are ready, and starts them once when all are. From then on the
 * views act on their own: a button in the main view opens the options dialog through the frontend,
 * and a button in the dialog closes it. The main view also reports joystick movement, which it
 * reaches through the frontend's scene.
 */
#include "tests/host/samples/GUISample.h"

#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Selectable.h"
#include "game/GUI/BaseLogic/Frontend.h"
#include "game/Input/InputController.h"
#include "game/Messages/Messages.h"

namespace Host
{

NJ_REGISTER_TYPE(GUISampleScene, "Host.GUISampleScene", Engine::Component);
NJ_REGISTER_TYPE(SampleMainView, "Host.SampleMainView", Game::GUI::View);
NJ_REGISTER_TYPE(SampleOptionsView, "Host.SampleOptionsView", Game::GUI::FadingView);

namespace
{
// Gives null both when no descendant has the name and when the one found has no button, so callers
// test a single result before adding a listener.
Engine::UI::Button* FindButton(const Engine::Component* self, const char* name)
{
    Engine::SceneObject* o = self->GetSceneObject()->FindDescendant(name);
    return o ? o->GetComponent<Engine::UI::Button>() : nullptr;
}
} // namespace

// --- Scene root -----------------------------------------------------------------------------------

Game::InputModule::InputController* GUISampleScene::InputController() const
{
    return GetComponentInChildren<Game::InputModule::InputController>(true);
}

void GUISampleScene::OnFirstRun() { Initialize(nullptr); }

void GUISampleScene::Initialize(const Game::SceneData* data)
{
    // Null, as passed by OnFirstRun, leaves the stored scene data as it was.
    if (data) m_Data = *data;
    // Messages come up before any object is initialised, and the list is gathered, filtered and
    // ordered before InitializeAll walks it.
    Game::Messages::Initialize();
    m_Objects.Gather(GetSceneObject());
    m_Objects.Filter(this);
    m_Objects.Order();
    m_Objects.InitializeAll(this);
}

void GUISampleScene::OnFrame(float)
{
    // Start sets this flag, so the polling ends after the first start and StartAll is not repeated
    // from here.
    if (m_Started) return;
    m_IsReady = m_Objects.AllReadyForActivation();
    if (m_IsReady) Start();
}

void GUISampleScene::Start()
{
    m_Started = true;
    m_Objects.StartAll(this, true);
    Engine::Log::Info("sample: scene started");
}

void GUISampleScene::Deinitialize() { m_Objects.DeinitializeAll(); }

// Pairs with the Messages::Initialize call in Initialize. Deinitialize touches only the objects,
// so it alone does not end messaging.
void GUISampleScene::OnDestroyed() { Game::Messages::Deinitialize(); }

// --- Views ----------------------------------------------------------------------------------------

void SampleMainView::OnInitialize()
{
    if (Engine::UI::Button* button = FindButton(this, "Options"))
        button->OnClick().AddListener(
            [this]
            {
                // The frontend is looked up at each click rather than when the listener is added;
                // without one the click does nothing.
                if (Game::GUI::Frontend* frontend = Frontend())
                {
                    frontend->PlayClickSound();
                    frontend->ShowDialog<SampleOptionsView>();
                }
            });
}

void SampleMainView::OnOpen()
{
    View::OnOpen();
    Engine::Log::Info("sample: main view opened");
}

void SampleMainView::OnClose()
{
    View::OnClose();
    Engine::Log::Info("sample: main view closed");
}

void SampleMainView::OnUpdate()
{
    Game::GUI::Frontend* frontend = Frontend();
    Game::IScene* scene = frontend ? frontend->Scene() : nullptr;
    Game::InputModule::InputController* input = scene ? scene->InputController() : nullptr;
    if (!input) return;
    const Engine::Vector2 move = input->GetJoystickMove();
    // Logs changes only, not a line per frame. The comparison uses the full values, so moves from
    // 0.501 to 0.502 log "0.50" twice.
    if (move == m_LastMove) return;
    m_LastMove = move;
    char text[96];
    std::snprintf(text, sizeof(text), "sample: joystick %.2f %.2f", static_cast<double>(move.x),
                  static_cast<double>(move.y));
    Engine::Log::Info(text);
}

void SampleOptionsView::OnInitialize()
{
    if (Engine::UI::Button* button = FindButton(this, "Close"))
        button->OnClick().AddListener([this] { Close(true); });
}

void SampleOptionsView::OnOpen()
{
    FadingView::OnOpen();
    Engine::Log::Info("sample: options opened");
}

void SampleOptionsView::OnClose()
{
    FadingView::OnClose();
    Engine::Log::Info("sample: options closed");
}

} // namespace Host
