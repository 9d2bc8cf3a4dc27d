#include "game/Gameplay/Tools/Tool.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Player.h"
#include "game/Extensions/ArrayExtensions.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Tool, "Game.Gameplay.Tool", BaseBehaviour);

void Tool::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Type);
    NJ_FIELD(v, m_ActivationSounds);
}

void Tool::Initialize(Player* owner)
{
    m_Owner.Reset(owner);
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    OnInitialize();
}

void Tool::Activate()
{
    SetActive(true);
    PlayOneShot(ArrayExtensions::GetRandomElement(m_ActivationSounds).Shared());
    OnActivate();
}

void Tool::PlayOneShot(const std::shared_ptr<const Engine::AudioClip>& clip)
{
    Engine::AudioSource* audio = m_Audio.Get();
    if (!clip || !audio) return;
    audio->PlayOneShot(clip);
}

} // namespace Game::Gameplay
