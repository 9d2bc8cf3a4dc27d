/*
 * Implements scene helpers that gather what they need in OnFirstRun and use it in OnFrame, so a
 * frame step before the first run finds nothing to work on. The markers hold settings exposed
 * through Reflect, and PointBase draws itself through GizmoUtils.
 */
#include "game/Misc/DebugAids.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/Misc/GizmoUtils.h"
#include "game/Misc/GameLog.h"

namespace Game
{

NJ_REGISTER_TYPE(RotateObject, "Game.RotateObject", BaseBehaviour);
NJ_REGISTER_TYPE(AudioDetective, "Game.AudioDetective", BaseBehaviour);
NJ_REGISTER_TYPE(PointBase, "Game.PointBase", BaseBehaviour);
NJ_REGISTER_TYPE(GizmoTag, "Game.GizmoTag", BaseBehaviour);

void RotateObject::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, _space);
    NJ_FIELD(v, _rotationSpeedX);
    NJ_FIELD(v, _rotationSpeedY);
    NJ_FIELD(v, _rotationSpeedZ);
    NJ_FIELD(v, _rotateAlways);
}

void RotateObject::OnFirstRun() { _cachedTransform = &GetTransform(); }

void RotateObject::OnFrame(float)
{
    if (!_rotateAlways || !_cachedTransform) return;
    // The frame time is not applied, so a speed of 2 turns 120 degrees in a second at 60 frames
    // and 60 degrees at 30.
    _cachedTransform->Rotate({_rotationSpeedX, _rotationSpeedY, _rotationSpeedZ}, _space == ESpace::World);
}

void AudioDetective::OnFirstRun()
{
    // Cleared first so that a repeated run does not list sources twice.
    sources.clear();
    Engine::Scene* scene = GetSceneObject()->GetScene();
    if (!scene) return;
    // The list is a snapshot: sources added to the scene later are not reported.
    for (Engine::SceneObject* root : scene->Roots())
        for (Engine::AudioSource* source : root->GetComponentsInChildren<Engine::AudioSource>(true))
            sources.emplace_back(source);
}

void AudioDetective::OnFrame(float)
{
    if (!Engine::Input::GetKeyUp(Engine::EKeyCode::A)) return;
    for (const auto& ref : sources)
        if (Engine::AudioSource* source = ref.Get(); source && source->IsPlaying())
            GameLog::Info(source->Name() + " is playing " +
                              (source->Clip() ? source->Clip()->m_Name : std::string()));
    // Written on each key release, even when nothing is playing, so that successive lists stay
    // apart.
    GameLog::Info("---------------------------");
}

Engine::Vector3 PointBase::LocalPosition() const { return GetTransform().LocalPosition(); }

void PointBase::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_Color);
    NJ_FIELD(v, m_Radius);
}

void PointBase::DrawGizmos() const
{
    // The colour must be set before the sphere, which takes it from GizmoUtils' current colour.
    // White is put back afterwards so that later shapes do not inherit this marker's colour.
    GizmoUtils::SetColor(m_Color);
    GizmoUtils::DrawSphere(Position(), m_Radius);
    GizmoUtils::SetColor(Engine::Color::White());
}

void GizmoTag::Reflect(Engine::FieldVisitor& v)
{
    NJ_FIELD(v, m_Type);
    NJ_FIELD(v, m_Size);
    NJ_FIELD(v, m_Offset);
    NJ_FIELD(v, m_Radius);
    NJ_FIELD(v, m_Color);
    NJ_FIELD(v, m_DrawArrow);
    NJ_FIELD(v, m_ArrowSize);
    NJ_FIELD(v, m_ArrowHeight);
    NJ_FIELD(v, m_ArrowColor);
}

} // namespace Game
