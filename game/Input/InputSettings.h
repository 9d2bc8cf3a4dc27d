#pragma once
// The player's touch-input options for a scene.
#include "engine/core/Reflection.h"

namespace Game::InputModule
{

/// How the on-screen joystick graphic behaves.
enum class EBehaviour : int
{
    Dynamic = 0,
    Static = 1,
    Hidden = 2
};

class InputSettings
{
public:
    bool IsLeftHanded = false;
    float LookSensitivity = 1.0f;
    EBehaviour JoystickBehaviour = EBehaviour::Dynamic;

    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, IsLeftHanded);
        NJ_FIELD(v, LookSensitivity);
        NJ_FIELD(v, JoystickBehaviour);
    }
};

} // namespace Game::InputModule
