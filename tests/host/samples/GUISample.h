#pragma once
// Components of the interface sample scene, built only into the test host: a scene root that brings
// its scene objects up in order, a main view with a button that opens a fading options dialog, and the
// dialog.
#include "game/GUI/BaseLogic/FadingView.h"
#include "game/GUI/BaseLogic/View.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"
#include "game/Scenes/SceneObjectList.h"

namespace Host
{

class GUISampleScene : public Engine::Component, public Game::IScene
{
public:
    bool IsReady() const override { return m_IsReady; }
    const Game::SceneData* Data() const override { return &m_Data; }
    Game::InputModule::InputController* InputController() const override;
    void Initialize(const Game::SceneData* data) override;
    void Deinitialize() override;
    void Start() override;

    void OnFirstRun() override;
    void OnFrame(float dt) override;
    void OnDestroyed() override;

private:
    Game::SceneData m_Data;
    Game::SceneObjectList m_Objects;
    bool m_IsReady = false;
    bool m_Started = false;
};

class SampleMainView : public Game::GUI::View
{
public:
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
    void OnUpdate() override;

private:
    Engine::Vector2 m_LastMove;
};

class SampleOptionsView : public Game::GUI::FadingView
{
public:
    void OnInitialize() override;
    void OnOpen() override;
    void OnClose() override;
};

} // namespace Host
