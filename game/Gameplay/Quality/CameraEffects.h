#pragma once
// Switches a camera's post-processing volumes by their kind (default, snake camera, security camera,
// invisibility); driven by the scenes' wiring.
#include <vector>

#include "engine/core/ObjectRef.h"
#include "engine/core/Reflection.h"
#include "engine/render/Light.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Game::Gameplay
{

class CameraEffects : public BaseBehaviour
{
public:
    /// The kind of the volumes the camera shows when nothing else is asked for.
    static constexpr int DEFAULT_VOLUME = 0;

    void Initialize(const std::vector<Engine::PostProcessVolume*>& volumes);
    /// Every volume of the kind is switched on, every other off; whether any volume had the kind.
    bool SetActiveProfile(int type);
    /// The kind, or the default volumes when no volume has it.
    void TrySetProfile(int type);
    void SetDefaultProfile() { SetActiveProfile(DEFAULT_VOLUME); }

    void Reflect(Engine::FieldVisitor& v) override;

private:
    std::vector<Engine::ObjectRef<Engine::PostProcessVolume>> m_PostProcessings;
};

} // namespace Game::Gameplay
