/*
 * Turns a frame countdown into a once-a-second check that may start one clip on the object's own
 * audio source. A check gets through only when the source is idle, the player is in range and the
 * level clock has reached m_DelayTimer, which each started clip pushes past its own end. The order
 * of m_Clips is working state: the front entry is the one drawn last.
 */
#include "game/Gameplay/Audio/AudioPlayer.h"

#include <utility>

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/Agents/Player.h"
#include "game/Gameplay/Directors/GameplayDirector.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(AudioPlayer, "Game.Gameplay.AudioPlayer", GameplayObject);

void AudioPlayer::Reflect(Engine::FieldVisitor& v)
{
    GameplayObject::Reflect(v);
    NJ_FIELD(v, m_Clips);
    NJ_FIELD(v, m_Delay);
    NJ_FIELD(v, m_MaxDistance);
}

void AudioPlayer::OnInitialize()
{
    GameplayObject::OnInitialize();
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    m_CheckTimer = 1;
    if (Engine::AudioSource* audio = m_Audio.Get(); audio && m_MaxDistance > 0)
        audio->SetMaxDistance(m_MaxDistance);
}

void AudioPlayer::OnFrame(float dt)
{
    if (!IsInitialized()) return;
    m_CheckTimer -= dt;
    if (m_CheckTimer > 0) return;
    m_CheckTimer = CHECK_INTERVAL;
    Check();
}

void AudioPlayer::Check()
{
    Engine::AudioSource* audio = m_Audio.Get();
    if (!audio || audio->IsPlaying() || m_Clips.empty()) return;
    if (m_MaxDistance > 0)
    {
        GameplayDirector* director = Director();
        Player* player = director ? director->GetPlayer() : nullptr;
        if (!player || Engine::Vector3::Distance(player->Position(), Position()) > m_MaxDistance) return;
    }
    const float now = Engine::Time::TimeSinceLevelLoad();
    if (now < m_DelayTimer) return;

    // The clip played last sits first and is left out of the draw.
    const int n = static_cast<int>(m_Clips.size());
    // With clips A, B, C a first draw of 2 gives the order C, B, A; the next draw runs from 1 to 2
    // and cannot give C again.
    const int pick = n == 1 ? 0 : Engine::Random::Range(m_HasPicked ? 1 : 0, n);
    std::swap(m_Clips[0], m_Clips[static_cast<size_t>(pick)]);
    m_HasPicked = true;
    std::shared_ptr<Engine::AudioClip> clip = m_Clips[0].Shared();
    // The draw already counts here, so with several entries one that yields no clip waits in front
    // while the next check tries another.
    if (!clip) return;
    audio->SetClip(clip);
    audio->Play();
    // A clip started at 20 with a length of 3 and a drawn delay of 5 holds the next one back until
    // 28.
    m_DelayTimer = now + clip->m_Length + m_Delay.GetRandomValue();
}

} // namespace Game::Gameplay
