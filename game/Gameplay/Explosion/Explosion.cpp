#include "game/Gameplay/Explosion/Explosion.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "game/Agents/Agent.h"
#include "game/Gameplay/Directors/GameplayDirector.h"
#include "game/Settings/ItemSettings.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(Explosion, "Game.Gameplay.Explosion", BaseBehaviour);

void Explosion::Reflect(Engine::FieldVisitor& v)
{
    BaseBehaviour::Reflect(v);
    NJ_FIELD(v, m_Lifetime);
}

void Explosion::Initialize(GameplayDirector* director, const Game::Settings::ExplosionSettings* settings)
{
    m_GameplayDirector.Reset(director);
    m_Settings = settings;
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    OnInitialize();
}

const std::string& Explosion::ID() const
{
    static const std::string none;
    return m_Settings ? m_Settings->ID() : none;
}

void Explosion::Explode(Agent* owner, Engine::Vector3 position)
{
    m_Owner.Reset(owner);
    GetTransform().SetPosition(position);
    SetActive(true);
}

void Explosion::Despawn()
{
    m_Owner.Reset(nullptr);
    SetActive(false);
    if (m_ReturnToCache) m_ReturnToCache(this);
}

} // namespace Game::Gameplay
