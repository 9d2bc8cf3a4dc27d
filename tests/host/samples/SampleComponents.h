#pragma once
// Components of the host's sample scene: a spinning object and a watcher that reports what its
// references found. Built only into the test host, nightjar_samples.
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Material.h"
#include "engine/core/ObjectRef.h"

namespace Host
{

/// Turns its object at a steady rate.
class Rotator : public Engine::Component
{
public:
    Engine::Vector3 m_DegreesPerSecond{0, 90, 0};

    void OnFrame(float dt) override;
    void Reflect(Engine::FieldVisitor& v) override { NJ_FIELD(v, m_DegreesPerSecond); }
};

/// Reports once what its references point at, then counts frames.
class Watcher : public Engine::Component
{
public:
    Engine::ObjectRef<Rotator> m_Rotator;
    Engine::ObjectRef<Engine::SceneObject> m_Target;
    Engine::AssetRef<Engine::Material> m_Material;
    int m_Frames = 0;

    void OnFirstRun() override;
    void OnFrame(float dt) override;
    void Reflect(Engine::FieldVisitor& v) override
    {
        NJ_FIELD(v, m_Rotator);
        NJ_FIELD(v, m_Target);
        NJ_FIELD(v, m_Material);
    }
};

} // namespace Host
