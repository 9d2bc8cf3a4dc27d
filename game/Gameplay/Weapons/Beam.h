#pragma once
// The continuous ray of a beam weapon: while active it touches what lies ahead and registers a hit on
// the touched object's hit zone at most once per cadence (any touched object restarts the wait).
// AnimatedBeam draws it as a line from its origin to what it meets, its texture tiled by the length and
// scrolled over time, with an impact object at the end.
#include "engine/core/ObjectRef.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics.h"
#include "game/BaseBehaviour/BaseBehaviour.h"

namespace Engine
{
class LineRenderer;
class SceneObject;
} // namespace Engine

namespace Game::Gameplay
{

class DamageData;

class Beam : public BaseBehaviour
{
public:
    ~Beam() override = 0;

    /// Stores them (the beam keeps the record for its life), then the set-up hook.
    void Initialize(float cadence, float range, DamageData* damageData);
    void Activate();
    void Deactivate();
    /// A hit on the touched object's zone unless the cadence's wait runs.
    void ProcessHit(const Engine::RaycastHit& hit);
    void OnFrame(float dt) override;
    /// The record goes back to the shared pool with the beam.
    void OnDestroyed() override;

    bool IsActive() const { return m_IsActive; }
    float HitTimer() const { return m_HitTimer; }
    float Range() const { return m_Range; }
    DamageData* Damage() const { return m_DamageData; }

protected:
    Beam() = default;
    virtual void OnInitialize() {}
    virtual void OnUpdate(float deltaTime) { (void)deltaTime; }
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

private:
    float m_Range = 0;
    bool m_IsActive = false;
    float m_HitTimer = 0;
    float m_Cadence = 0;
    DamageData* m_DamageData = nullptr;
};

class AnimatedBeam : public Beam
{
public:
    static constexpr float RADIUS = 0.05f;
    /// How far before the hit point the line ends.
    static constexpr float END_OFFSET = 0.5f;
    static constexpr float MAX_INITIAL_OFFSET = 5;
    static constexpr const char* TEXTURE = "_BaseMap";

    void Reflect(Engine::FieldVisitor& v) override;

    /// The line's length in the last update.
    float Length() const { return m_Length; }
    Engine::Vector3 EndPoint() const { return m_EndPoint; }
    Engine::LineRenderer* Line() const { return m_LineRenderer.Get(); }
    float InitialOffset() const { return m_InitialOffset; }

protected:
    void OnInitialize() override;
    void OnUpdate(float deltaTime) override;
    void OnActivate() override {}
    void OnDeactivate() override {}

private:
    void CastBeam();
    void AnimateTexture(float deltaTime);

    int m_LayerMask = 0;
    float m_BeamScale = 10;
    bool m_AnimateUV = false;
    float m_UVTime = 1;
    Engine::ObjectRef<Engine::SceneObject> m_ImpactEffect;
    Engine::ObjectRef<Engine::SceneObject> m_MuzzleEffect;
    Engine::Ref<Engine::LineRenderer> m_LineRenderer;
    float m_InitialOffset = 0;
    float m_AnimationUVTime = 0;
    float m_Length = 0;
    Engine::Vector3 m_EndPoint;
};

} // namespace Game::Gameplay
