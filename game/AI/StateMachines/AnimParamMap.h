/*
 * Groups the animator parameters that the behaviour states set by role, so that states can share
 * code while each enemy template supplies its own parameters.
 */
#pragma once
// The animator parameters an enemy's AI states drive, set per enemy template.
#include "engine/core/Reflection.h"
#include "game/Animations/AnimParamInfo.h"

namespace Game::Gameplay
{

class AnimParamMap
{
public:
    AnimParamInfo Idle;
    AnimParamInfo Attack;
    AnimParamInfo Move;
    AnimParamInfo Dead;
    AnimParamInfo IdleAlerted;
    AnimParamInfo MoveAlerted;
    AnimParamInfo Taunt;
    AnimParamInfo Charmed;
    AnimParamInfo Eat;
    AnimParamInfo Sleep;
    AnimParamInfo Aiming;
    AnimParamInfo Hit;
    AnimParamInfo Dizzy;

    // Shows each parameter to the visitor under its member. A newly added parameter needs a line
    // here too, or the visitor will not reach it.
    void Reflect(Engine::FieldVisitor& v)
    {
        NJ_FIELD(v, Idle);
        NJ_FIELD(v, Attack);
        NJ_FIELD(v, Move);
        NJ_FIELD(v, Dead);
        NJ_FIELD(v, IdleAlerted);
        NJ_FIELD(v, MoveAlerted);
        NJ_FIELD(v, Taunt);
        NJ_FIELD(v, Charmed);
        NJ_FIELD(v, Eat);
        NJ_FIELD(v, Sleep);
        NJ_FIELD(v, Aiming);
        NJ_FIELD(v, Hit);
        NJ_FIELD(v, Dizzy);
    }
};

} // namespace Game::Gameplay
