/*
 * Sets up the user interface of a scene and tracks which views are open. Initialize handles the
 * views, then the elements, then the screen controller, and opens the default view last, so that
 * it can rely on all of them. A closing view reports back through its callback to OnViewClosed,
 * which takes it off m_Opened. References may become empty when their component goes away, and
 * lists are copied before loops whose calls could change them.
 */
#include "game/GUI/BaseLogic/Frontend.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/Localization/LocalizationManager.h"
#include "game/Localization/LocalizedText.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"

namespace Game::GUI
{

NJ_REGISTER_TYPE(Frontend, "Game.GUI.Frontend", Engine::Component);

void Frontend::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_DefaultView);
    NJ_FIELD(v, m_ClickSound);
    NJ_FIELD(v, m_WaitForMissionStart);
}

// Views and elements that no longer exist are skipped, so they cannot hold up activation; empty
// lists count as ready.
bool Frontend::IsReadyForActivation() const
{
    for (const Engine::Ref<GUIBehaviour>& b : m_Behaviours)
        if (b && !b->IsInitialized()) return false;
    for (const Engine::Ref<View>& view : m_Views)
        if (view && !view->IsInitialized()) return false;
    return true;
}

void Frontend::Initialize(IScene* scene)
{
    Engine::SceneObject* self = GetSceneObject();
    m_Scene = scene;
    // Menu scenes have no mission root.
    m_GameScene = dynamic_cast<::Game::GameScene*>(scene);
    m_Canvas.Reset(GetComponent<Engine::UI::Canvas>());

    // The object may have been left inactive; it is switched on for the set-up and, if the mission
    // start is awaited, switched off again below.
    self->SetActive(true);
    m_AudioSource.Reset(GetComponent<Engine::AudioSource>());

    m_Views.clear();
    for (View* view : self->GetComponentsInChildren<View>(true))
        m_Views.emplace_back(view);
    // Views that are already initialised are skipped, so a repeated call keeps their state and
    // callback. The loop walks a copy because OnInitialize runs foreign code that may reach this
    // list.
    for (const Engine::Ref<View>& ref : std::vector<Engine::Ref<View>>(m_Views))
        if (View* view = ref.Get(); view && !view->IsInitialized())
            view->Initialize(this,
                             [self = Engine::Ref<Frontend>(this)](View* closed)
                             {
                                 // A view may close after its frontend is gone.
                                 if (Frontend* frontend = self.Get()) frontend->OnViewClosed(closed);
                             });

    m_Behaviours.clear();
    for (GUIBehaviour* b : self->GetComponentsInChildren<GUIBehaviour>(true))
        m_Behaviours.emplace_back(b);
    // Unlike the views, elements are initialised again on each call, so their OnInitialize must
    // tolerate repetition.
    for (const Engine::Ref<GUIBehaviour>& ref : std::vector<Engine::Ref<GUIBehaviour>>(m_Behaviours))
        if (GUIBehaviour* b = ref.Get()) b->Initialize(this);

    m_ScreenController.Reset(self->GetComponentInChildren<IScreenController>(true));
    if (IScreenController* controller = m_ScreenController.Get()) controller->Initialize(this);

    // Opened directly rather than through Show<T>, which needs the class at compile time; the view
    // must therefore be added to the open list here.
    if (View* view = m_DefaultView.Get())
    {
        view->SetContext({});
        view->OnOpen();
        m_Opened.emplace_back(view);
    }

    // Hidden only after the set-up is complete; Start makes the object active again.
    if (m_WaitForMissionStart) self->SetActive(false);

    // Inactive labels are included because closed views are inactive and would otherwise open
    // later with the wrong font. Without settings or a font, the labels keep their own.
    if (const Settings::LocalizationSettings* language = Localization::LocalizationManager::Settings())
        if (!language->Font.IsEmpty())
            for (Engine::UI::Text* text : self->GetComponentsInChildren<Engine::UI::Text>(true))
                text->SetFont(language->Font.Path());

    m_IsInitialized = true;
}

void Frontend::Deinitialize()
{
    // Runs in reverse list order, views before elements, on copies that stay valid if a tear-down
    // changes the members.
    const std::vector<Engine::Ref<View>> views = m_Views;
    for (auto it = views.rbegin(); it != views.rend(); ++it)
        if (View* view = it->Get()) view->Deinitialize();
    const std::vector<Engine::Ref<GUIBehaviour>> behaviours = m_Behaviours;
    for (auto it = behaviours.rbegin(); it != behaviours.rend(); ++it)
        if (GUIBehaviour* b = it->Get()) b->Deinitialize();
}

void Frontend::DeinitializeFrontend()
{
    // Emptied first, because de-initialised views lose their close callback and could no longer
    // remove themselves.
    m_Opened.clear();
    for (const Engine::Ref<View>& ref : std::vector<Engine::Ref<View>>(m_Views))
        if (View* view = ref.Get()) view->Deinitialize();
    for (const Engine::Ref<GUIBehaviour>& ref : std::vector<Engine::Ref<GUIBehaviour>>(m_Behaviours))
        if (GUIBehaviour* b = ref.Get()) b->Deinitialize();
    if (IScreenController* controller = m_ScreenController.Get()) controller->Deinitialize();
}

void Frontend::Start(IScene*)
{
    // Counterpart of the deactivation at the end of Initialize; otherwise the object is left as it
    // is.
    if (m_WaitForMissionStart) GetSceneObject()->SetActive(true);
}

// Only deactivates the object; nothing is freed or de-initialised here.
void Frontend::Destroy() { GetSceneObject()->SetActive(false); }

::Game::Gameplay::GameplayDirector* Frontend::GameplayDirector() const
{
    return m_GameScene ? m_GameScene->GameplayDirector() : nullptr;
}

::Game::User::User* Frontend::User() const
{
    const SceneData* data = m_Scene ? m_Scene->Data() : nullptr;
    return data ? data->User() : nullptr;
}

// An entry whose view no longer exists comes out as a null pointer, so callers must check each
// one.
std::vector<View*> Frontend::OpenedViews() const
{
    std::vector<View*> out;
    for (const Engine::Ref<View>& r : m_Opened)
        out.push_back(r.Get());
    return out;
}

void Frontend::CloseAllViews()
{
    // Closing a view removes it from the open list through its callback: walk a copy.
    const std::vector<Engine::Ref<View>> opened = m_Opened;
    // This is the plain Close, which runs OnClose at once, so even a FadingView closes without its
    // fade-out.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it)
        if (View* view = it->Get()) view->Close();
}

bool Frontend::IsAnyViewOpened() const
{
    // Asking the views themselves also finds one that was opened by its own Show without passing
    // through the frontend.
    return std::any_of(m_Views.begin(), m_Views.end(),
                       [](const Engine::Ref<View>& v) { return v && v->IsOpened(); });
}

void Frontend::PlayOneShot(const std::shared_ptr<const Engine::AudioClip>& clip)
{
    if (!clip) return;
    if (Engine::AudioSource* source = m_AudioSource.Get()) source->PlayOneShot(clip);
}

void Frontend::PlayClickSound()
{
    if (m_ClickSound.empty()) return;
    PlayOneShot(Engine::AudioClips::Find(m_ClickSound));
}

// Labels are searched afresh on each call, so those created after Initialize are reloaded too.
void Frontend::ReloadLocalization()
{
    for (Localization::LocalizedText* text :
         GetSceneObject()->GetComponentsInChildren<Localization::LocalizedText>(true))
        text->ReloadText();
}

void Frontend::ExitGame() { Engine::Application::Quit(); }

void Frontend::OnViewClosed(View* view)
{
    // A view opened without the frontend is not in the list; its index is -1 and nothing is
    // removed.
    const long i = IndexOfOpened(view);
    if (i >= 0) m_Opened.erase(m_Opened.begin() + i);
}

void Frontend::AddOpened(View* view)
{
    // A view that closed itself while opening is not open.
    if (!view->IsOpened()) return;
    // A view that is already listed keeps its place: showing A again while A and B are open leaves
    // the order A, B.
    if (IndexOfOpened(view) < 0) m_Opened.emplace_back(view);
}

// Compares by identity and returns a signed index, so that -1 can mean not found.
long Frontend::IndexOfOpened(const View* view) const
{
    for (size_t i = 0; i < m_Opened.size(); ++i)
        if (m_Opened[i].Get() == view) return static_cast<long>(i);
    return -1;
}

} // namespace Game::GUI
