/*
 * Lowers the alpha of a mesh's materials to zero over several frames and then switches the object
 * off. Awake gathers the materials, so it has to run before a fade can affect them. FadeOut sets
 * the delay and starts a single routine, which waits, plays the sound and then lowers the alphas
 * until both fade and sound are over.
 */
#include "game/Gameplay/Effects/MaterialAlphaEffect.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/wiring/Operations.h"
#include "game/Misc/Routines.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(MaterialAlphaEffect, "Game.Gameplay.MaterialAlphaEffect", Engine::Component);
NJ_REGISTER_OPERATION(MaterialAlphaEffect, "FadeOut", &MaterialAlphaEffect::FadeOut);

void MaterialAlphaEffect::Reflect(Engine::FieldVisitor& v)
{
    Component::Reflect(v);
    NJ_FIELD(v, m_Delay);
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_Sound);
}

void MaterialAlphaEffect::Awake()
{
    m_Audio.Reset(GetComponent<Engine::AudioSource>());
    m_MeshRenderer.Reset(GetComponentInChildren<Engine::MeshRenderer>(true));
    m_Materials.clear();
    if (Engine::Renderer* renderer = m_MeshRenderer.Get())
        for (Engine::Material* material : renderer->GetMaterials())
            if (material && material->HasFloat(AlphaID)) m_Materials.push_back(material);
}

void MaterialAlphaEffect::OnDestroyed() { Routines::Stop(m_Routine); }

void MaterialAlphaEffect::FadeOut()
{
    // Only the waiting loop reads this value, so a call made once the alphas are already falling
    // does not restart anything.
    m_WaitDelay = m_Delay;
    if (!m_Routine.IsRunning()) m_Routine = Routines::Start(FadeOutRoutine(this));
}

// The reference is taken by value so that the coroutine keeps its own copy across suspensions.
Engine::Routine MaterialAlphaEffect::FadeOutRoutine(Engine::Ref<MaterialAlphaEffect> self)
{
    // The runner outlives scenes: every step first checks that the component still exists.
    while (self && self->m_WaitDelay > 0)
    {
        self->m_WaitDelay -= Engine::Time::DeltaTime();
        co_await Engine::NextFrame{};
    }
    if (!self) co_return;

    // Stays 0 without a source or clip, and then the alphas alone decide the end.
    float soundTime = 0;
    if (Engine::AudioSource* audio = self->m_Audio.Get())
        if (std::shared_ptr<Engine::AudioClip> sound = self->m_Sound.Shared())
        {
            audio->PlayOneShot(sound);
            soundTime = sound->m_Length;
        }

    while (MaterialAlphaEffect* effect = self.Get())
    {
        const float dt = Engine::Time::DeltaTime();
        soundTime -= dt;
        float sum = 0;
        // The materials are raw pointers, so they are touched only while their renderer exists.
        // Without it the sum stays 0 and only the sound is waited for.
        if (effect->m_MeshRenderer.Get())
            for (Engine::Material* material : effect->m_Materials)
            {
                // Clamping makes each alpha land on exactly 0, which the equality test on the sum
                // relies on. From 1 at speed 2 with steps of 0.25, alpha goes to 0.5 and then 0.
                const float alpha = std::max(material->GetFloat(AlphaID) - dt * effect->m_Speed, 0.0f);
                material->SetFloat(AlphaID, alpha);
                sum += alpha;
            }
        if (sum == 0 && soundTime <= 0)
        {
            effect->GetSceneObject()->SetActive(false);
            // Dropping the handle lets a later FadeOut start a new routine; the alphas are left at
            // 0.
            effect->m_Routine = {};
            co_return;
        }
        co_await Engine::NextFrame{};
    }
}

} // namespace Game::Gameplay
