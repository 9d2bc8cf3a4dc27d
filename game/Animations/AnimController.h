#pragma once
// Each agent's thin layer over its animator. Every update first puts all float, integer and bool
// parameters back to their defaults (triggers are left alone), before the agent's hooks and components
// run, so whoever wants a continuous parameter held sets it again every frame.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Object.h"

namespace Engine
{
class Animator;
}

namespace Game::Gameplay
{

class AnimController
{
public:
    virtual ~AnimController() = default;

    /// Binds the animator and caches its parameter list; ignored for none.
    void Initialize(Engine::Animator* animator);
    void Spawn() { OnSpawned(); }
    void Despawn() { OnDespawned(); }
    /// Resets the parameters, then runs OnUpdate; nothing without an animator.
    void Update();
    /// Every cached float, integer and bool parameter, last to first, back to its default.
    void ResetParams();

    void SetFloat(int id, float value);
    void SetInt(int id, int value);
    void SetBool(int id, bool value);
    void SetTrigger(int id);
    void SetFloat(std::string_view name, float value);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);

    Engine::Animator* Animator() const { return m_Animator.Get(); }
    const std::vector<Engine::AnimatorControllerParameter>& Params() const { return m_Params; }

protected:
    virtual void OnInitialize() {}
    virtual void OnSpawned() {}
    virtual void OnDespawned() {}
    virtual void OnUpdate() {}

private:
    Engine::Ref<Engine::Animator> m_Animator;
    std::vector<Engine::AnimatorControllerParameter> m_Params;
    // Where each cached parameter's hash lands in the animator, looked up again whenever the animator
    // changes its controller or rebinds (its generation).
    std::vector<int> m_Places;
    uint64_t m_PlacesGeneration = 0;
    bool m_PlacesKnown = false;
};

} // namespace Game::Gameplay
