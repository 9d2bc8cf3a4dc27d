#pragma once
// Lets a looping sound resume where it stopped when its object is switched off and on again.
#include "engine/core/Object.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class AudioRestorableObject : public BaseBehaviour
{
public:
    void OnFirstRun() override;
    void OnFrame(float dt) override;
    void OnEnable() override;

    float LastPlayTime() const { return m_LastPlayTime; }

private:
    Engine::Ref<Engine::AudioSource> m_Audio;
    float m_LastPlayTime = 0;
};

} // namespace Game::Gameplay
