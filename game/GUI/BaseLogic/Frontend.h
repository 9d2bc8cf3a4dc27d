#pragma once
// The one user-interface root of a scene. It owns every view, dialog and interface element under
// it and the scene's screen controller, initialises them, keeps the list of open views and opens
// views by their class: replacing what is open, on top as a dialog, or pushed underneath.
#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectRef.h"
#include "game/GUI/BaseLogic/GUIBehaviour.h"
#include "game/GUI/BaseLogic/IScreenController.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Scenes/ISceneObject.h"

namespace Engine
{
class AudioSource;
struct AudioClip;
namespace UI
{
class Canvas;
}
} // namespace Engine

namespace Game
{
class GameScene;
class IScene;
namespace Gameplay
{
class GameplayDirector;
}
namespace User
{
class User;
}
} // namespace Game

namespace Game::GUI
{

class Frontend : public Engine::Component, public ISceneObject
{
public:
    static constexpr int PRIORITY = 3;

    void Reflect(Engine::FieldVisitor& v) override;

    // --- As a scene object ------------------------------------------------------------------
    int Priority() const override { return PRIORITY; }
    bool IsInitialized() const override { return m_IsInitialized; }
    bool IsReadyForActivation() const override;
    bool IsAvailable(IScene*) const override { return true; }
    void Initialize(IScene* scene) override;
    /// Tears the views and elements down; the screen controller keeps its subscriptions until the
    /// bus goes with the scene.
    void Deinitialize() override;
    void Start(IScene* scene) override;
    void Destroy() override;

    // --- Opening and closing views by class ---------------------------------------------------
    /// Closes every open view (newest first), then opens T with the context.
    template <class T> T* Show(std::any context = {})
    {
        T* view = GetView<T>();
        if (!view) return nullptr;
        CloseAllViews();
        view->Show(std::move(context));
        AddOpened(view);
        return view;
    }
    /// Opens T on top of the open views.
    template <class T> T* ShowDialog(std::any context = {})
    {
        T* view = GetView<T>();
        if (!view) return nullptr;
        view->Show(std::move(context));
        AddOpened(view);
        return view;
    }
    /// Opens T underneath the open views: it goes to the front of the open list.
    template <class T> T* Push(std::any context = {})
    {
        T* view = GetView<T>();
        if (!view) return nullptr;
        view->Show(std::move(context));
        m_Opened.insert(m_Opened.begin(), Engine::Ref<View>(view));
        return view;
    }
    /// Closes T when it is open.
    template <class T> T* Close()
    {
        T* view = GetView<T>();
        if (!view) return nullptr;
        if (IndexOfOpened(view) >= 0) view->Close();
        return view;
    }
    /// The view of exactly class T (not a subclass), or none.
    template <class T> T* GetView() const
    {
        for (const Engine::Ref<View>& r : m_Views)
            if (View* v = r.Get())
                if (typeid(*v) == typeid(T)) return static_cast<T*>(v);
        return nullptr;
    }

    // --- Other members -------------------------------------------------------------------------
    IScene* Scene() const { return m_Scene; }
    Engine::UI::Canvas* Canvas() const { return m_Canvas.Get(); }
    Engine::AudioSource* AudioSource() const { return m_AudioSource.Get(); }
    /// The mission root when the scene is a mission; none in the start and map scenes.
    ::Game::GameScene* GameScene() const { return m_GameScene; }
    /// The mission director of the mission root, or none.
    ::Game::Gameplay::GameplayDirector* GameplayDirector() const;
    /// The profile handed over in the scene's data.
    ::Game::User::User* User() const;
    const std::vector<Engine::Ref<GUIBehaviour>>& Behaviours() const { return m_Behaviours; }
    const std::vector<Engine::Ref<View>>& Views() const { return m_Views; }
    /// The open views, oldest first (a pushed view comes first).
    std::vector<View*> OpenedViews() const;
    IScreenController* ScreenController() const { return m_ScreenController.Get(); }

    /// OnClose of every open view, newest first.
    void CloseAllViews();
    /// Whether any view reports itself open (the open list is not consulted).
    bool IsAnyViewOpened() const;
    /// Plays the clip once on the frontend's audio source; a missing clip is ignored.
    void PlayOneShot(const std::shared_ptr<const Engine::AudioClip>& clip);
    void PlayClickSound();
    /// Every localised label under the frontend, inactive ones included, reloads its text.
    void ReloadLocalization();
    void ExitGame();
    /// The frontend's complete tear-down: empties the open list, de-initialises every view and
    /// element in list order, then the screen controller. No scene calls it.
    void DeinitializeFrontend();

    // Scene-set members, also settable by code.
    View* DefaultView() const { return m_DefaultView.Get(); }
    void SetDefaultView(View* view) { m_DefaultView.Set(view); }
    /// Clip name of the common button click.
    const std::string& ClickSound() const { return m_ClickSound; }
    void SetClickSound(std::string clip) { m_ClickSound = std::move(clip); }
    bool WaitForMissionStart() const { return m_WaitForMissionStart; }
    void SetWaitForMissionStart(bool wait) { m_WaitForMissionStart = wait; }

private:
    void OnViewClosed(View* view);
    void AddOpened(View* view);
    long IndexOfOpened(const View* view) const;

    Engine::ObjectRef<View> m_DefaultView;
    std::string m_ClickSound;
    bool m_WaitForMissionStart = false;
    Engine::Ref<Engine::AudioSource> m_AudioSource;
    IScene* m_Scene = nullptr;
    Engine::Ref<Engine::UI::Canvas> m_Canvas;
    std::vector<Engine::Ref<View>> m_Views;
    std::vector<Engine::Ref<View>> m_Opened;
    std::vector<Engine::Ref<GUIBehaviour>> m_Behaviours;
    Engine::Ref<IScreenController> m_ScreenController;
    bool m_IsInitialized = false;
    ::Game::GameScene* m_GameScene = nullptr;
};

} // namespace Game::GUI
