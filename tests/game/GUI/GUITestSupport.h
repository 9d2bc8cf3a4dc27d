#pragma once
// A stand-in scene root and a frame stepper for interface tests.
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"

namespace GUITest
{

class FakeScene : public Game::IScene
{
public:
    bool IsReady() const override { return true; }
    const Game::SceneData* Data() const override { return &SceneData; }
    Game::InputModule::InputController* InputController() const override { return Controller; }
    void Initialize(const Game::SceneData*) override {}
    void Deinitialize() override {}
    void Start() override {}

    Game::SceneData SceneData;
    Game::InputModule::InputController* Controller = nullptr;
};

/// Runs frames of a fixed step; input events go between BeginFrame and the tick.
inline void Step(Engine::Runtime& runtime, int frames = 1, float dt = 1.0f / 64.0f)
{
    for (int i = 0; i < frames; ++i)
    {
        runtime.Tick(dt);
        Engine::Input::BeginFrame();
    }
}

} // namespace GUITest
