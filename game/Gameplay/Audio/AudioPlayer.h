#pragma once
// Plays a random clip of its list from time to time while the player is near, never the same clip twice
// in a row, with a pause after each.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "game/BaseBehaviour/GameplayObject.h"
#include "game/Utils/FloatRange.h"

namespace Engine
{
class AudioSource;
}

namespace Game::Gameplay
{

class AudioPlayer : public GameplayObject
{
public:
    static constexpr float CHECK_INTERVAL = 1;

    void Reflect(Engine::FieldVisitor& v) override;
    void OnFrame(float dt) override;

    const std::vector<Engine::AssetRef<Engine::AudioClip>>& Clips() const { return m_Clips; }
    /// Level time before which no clip starts.
    float DelayTimer() const { return m_DelayTimer; }

protected:
    void OnInitialize() override;

private:
    void Check();

    std::vector<Engine::AssetRef<Engine::AudioClip>> m_Clips;
    Game::Utils::FloatRange m_Delay;
    /// 0 or less plays wherever the player is.
    float m_MaxDistance = 10;
    Engine::Ref<Engine::AudioSource> m_Audio;
    float m_CheckTimer = 1;
    float m_DelayTimer = 0;
    bool m_HasPicked = false;
};

} // namespace Game::Gameplay
