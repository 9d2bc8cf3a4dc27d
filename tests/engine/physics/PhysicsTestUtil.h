/*
 * Gives a physics test its own runtime with one scene, helpers that place boxes, spheres and a
 * floor in it, and a way to step it by whole frames. A test builds its objects, calls Frames or
 * Seconds so that fixed steps run and callbacks arrive, then reads the lines a Recorder collected
 * on one of the objects.
 */
#pragma once
// Small level builders for physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace PhysicsTest
{
using namespace Engine;

/// Records trigger and collision callbacks as "Enter:Other" lines.
class Recorder : public Component
{
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider* o) override { events.push_back("Enter:" + o->Name()); }
    void OnTriggerStay(Collider* o) override { events.push_back("Stay:" + o->Name()); }
    void OnTriggerExit(Collider* o) override { events.push_back("Exit:" + o->Name()); }
    void OnCollisionEnter(const Collision& c) override { events.push_back("CEnter:" + c.m_Collider->Name()); }
    void OnCollisionExit(const Collision& c) override { events.push_back("CExit:" + c.m_Collider->Name()); }
    int Count(const std::string& e) const
    {
        int n = 0;
        for (auto& x : events) n += x == e;
        return n;
    }
};

class Level : public ::testing::Test
{
protected:
    Runtime runtime;
    // Made from runtime, so it must stay declared below it: members are initialised in declaration
    // order.
    Scene* scene = runtime.Scenes().CreateScene("Level");

    // Layer settings are reached by a static call, not through runtime, so they are reset on both
    // sides of a test; a derived SetUp calls this one first.
    void SetUp() override { LayerMask::ResetToDefaults(); }
    void TearDown() override { LayerMask::ResetToDefaults(); }

    SceneObject* Object(const std::string& name, Vector3 pos, int layer = 0)
    {
        SceneObject* o = scene->CreateObject(name);
        o->SetLayer(layer);
        o->GetTransform().SetPosition(pos);
        return o;
    }
    // size is the full edge length, not half of it: Floor passes height 1 around y = -0.5 and so
    // spans y -1 to 0.
    BoxCollider* Box(const std::string& name, Vector3 center, Vector3 size, int layer = 0, bool trigger = false)
    {
        SceneObject* o = Object(name, center, layer);
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetIsTrigger(trigger);
        return b;
    }
    SphereCollider* Sphere(const std::string& name, Vector3 center, float radius, int layer = 0, bool trigger = false)
    {
        SceneObject* o = Object(name, center, layer);
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetIsTrigger(trigger);
        return s;
    }
    /// A 20 m x 20 m floor whose top is at y = 0.
    BoxCollider* Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }
    void Frames(int n)
    {
        // Seconds(0.1f) comes to 6 frames; Seconds(0.02f) rounds 1.2 to 1 frame, which is shorter
        // than a fixed step.
        for (int i = 0; i < n; ++i) runtime.Tick(1.0f / 60.0f);
    }
    /// Runs frames until `seconds` of fixed steps have passed (0.02 s each).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};
} // namespace PhysicsTest
