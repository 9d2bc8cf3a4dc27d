#pragma once
// A stand-in root for scenes whose own root does not exist yet (the tutorial mission, the city map):
// it makes the message bus, is ready at once and announces its start like a mission root.
#include "game/BaseBehaviour/BaseBehaviour.h"
#include "game/Scenes/IScene.h"
#include "game/Scenes/SceneData.h"

namespace Game
{

class PlaceholderScene : public BaseBehaviour, public IScene
{
public:
    bool IsReady() const override { return m_IsInitialized; }
    const SceneData* Data() const override { return m_IsInitialized ? &m_Data : nullptr; }
    ::Game::InputModule::InputController* InputController() const override { return nullptr; }
    void Initialize(const SceneData* data) override;
    void Deinitialize() override {}
    void Start() override;

    bool IsStarted() const { return m_IsStarted; }

private:
    SceneData m_Data;
    bool m_IsInitialized = false;
    bool m_IsStarted = false;
};

} // namespace Game
