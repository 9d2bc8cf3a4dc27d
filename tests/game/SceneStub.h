#pragma once
// A scene root that only hands over its scene record: what a director or a mission component asks of
// the scene it runs in, for tests and benchmarks that build a mission without a mission root.
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"

namespace TestSupport
{

class SceneStub : public Game::IScene
{
public:
    bool IsReady() const override { return true; }
    const Game::SceneData* Data() const override { return &Record; }
    ::Game::InputModule::InputController* InputController() const override { return nullptr; }
    void Initialize(const Game::SceneData*) override {}
    void Deinitialize() override {}
    void Start() override {}

    Game::SceneData Record;
};

} // namespace TestSupport
