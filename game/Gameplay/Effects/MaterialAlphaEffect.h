#pragma once
// Fades the materials of an object's mesh out after a delay, with an optional sound, then switches the
// object off. The fade runs on the game's global runner, so it survives its object being switched off,
// and ends when this component is destroyed.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine
{
class AudioSource;
class Material;
class Renderer;
} // namespace Engine

namespace Game::Gameplay
{

class MaterialAlphaEffect : public Engine::Component
{
public:
    static constexpr const char* AlphaID = "_Alpha";

    MaterialAlphaEffect() { m_Materials.reserve(2); }

    void Reflect(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroyed() override;

    /// Starts the fade after the delay; called during the wait it starts the wait again.
    void FadeOut();
    bool IsFading() const { return m_Routine.IsRunning(); }
    /// The materials that have an alpha.
    const std::vector<Engine::Material*>& Materials() const { return m_Materials; }

private:
    static Engine::Routine FadeOutRoutine(Engine::Ref<MaterialAlphaEffect> self);

    float m_Delay = 0;
    /// Alpha units per second.
    float m_Speed = 1;
    Engine::AssetRef<Engine::AudioClip> m_Sound;
    Engine::Ref<Engine::Renderer> m_MeshRenderer;
    std::vector<Engine::Material*> m_Materials;
    Engine::RoutineHandle m_Routine;
    float m_WaitDelay = 0;
    Engine::Ref<Engine::AudioSource> m_Audio;
};

} // namespace Game::Gameplay
