/*
 * Remembers the lights that are active below its object and switches the group by switching that
 * object. Initialize must run while the lights are on: one that is inactive then stays out of the
 * list, and GetDirectionalLight searches just that list.
 */
#include "game/Gameplay/Objects/LightsController.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Light.h"
#include "engine/wiring/Operations.h"

namespace Game::Gameplay
{

NJ_REGISTER_TYPE(LightsController, "Game.Gameplay.LightsController", BaseBehaviour);
NJ_REGISTER_OPERATION(LightsController, "TurnOn", &LightsController::TurnOn);
NJ_REGISTER_OPERATION(LightsController, "TurnOff", &LightsController::TurnOff);

void LightsController::Initialize()
{
    m_Lights.clear();
    for (Engine::Light* light : GetSceneObject()->GetComponentsInChildren<Engine::Light>())
        if (light->IsActiveAndEnabled()) m_Lights.emplace_back(light);
}

void LightsController::TurnOn() { SetActive(true); }

void LightsController::TurnOff() { SetActive(false); }

Engine::Light* LightsController::GetDirectionalLight() const
{
    // A light destroyed since Initialize gives a null ref and is passed over.
    for (const Engine::Ref<Engine::Light>& ref : m_Lights)
        if (Engine::Light* light = ref.Get(); light && light->Type() == Engine::ELightType::Directional)
            return light;
    return nullptr;
}

} // namespace Game::Gameplay
