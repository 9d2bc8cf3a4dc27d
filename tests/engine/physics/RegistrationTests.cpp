/*
 * Checks that the physics and navigation components can be found by their registered names, added
 * to an object by that name, and reflect the fields scene files set. For each table row the
 * registry is asked for the type, an object gets the component, and Reflect passes its fields to a
 * visitor that gathers their names for comparison.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Reflection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"

namespace
{
using namespace Engine;

// Each override takes the field by reference but leaves its value alone and keeps only the name,
// whatever the field's kind.
struct NameCollector : FieldVisitor
{
    std::set<std::string> names;
    void Visit(const char* n, bool&) override { names.insert(n); }
    void Visit(const char* n, int32_t&) override { names.insert(n); }
    void Visit(const char* n, float&) override { names.insert(n); }
    void Visit(const char* n, Vector3&) override { names.insert(n); }
    void Visit(const char* n, std::string&) override { names.insert(n); }
    void VisitEnum(const char* n, EnumAdapter&) override { names.insert(n); }
    void VisitList(const char* n, ListAdapter&) override { names.insert(n); }
};

// Scene files place these by name and set the listed fields.
TEST(PlatformRegistration, ComponentsArePlaceableByNameWithTheirFields)
{
    struct Case
    {
        const char* type;
        // Names that must be present, not the whole list: further reflected fields do not fail the
        // test. The capsule's row, for instance, leaves out m_IsTrigger, which the box's row has.
        std::set<std::string> fields;
    };
    const Case cases[] = {
        {"Engine.Physics.BoxCollider", {"m_IsTrigger", "m_Center", "m_Size"}},
        {"Engine.Physics.SphereCollider", {"m_IsTrigger", "m_Center", "m_Radius"}},
        {"Engine.Physics.CapsuleCollider", {"m_Radius", "m_Height", "m_Direction"}},
        {"Engine.Physics.MeshCollider", {"m_Convex", "m_Vertices", "m_Indices"}},
        {"Engine.Physics.Rigidbody", {"m_Mass", "m_IsKinematic", "m_UseGravity", "m_CollisionDetectionMode"}},
        {"Engine.Physics.CharacterController", {"m_Height", "m_Radius", "m_SlopeLimit", "m_StepOffset", "m_SkinWidth"}},
        {"Engine.Physics.Joint", {"m_ConnectedBody", "m_Anchor", "m_Axis", "m_SwingLimit", "m_TwistLimit"}},
        {"Engine.Navigation.NavMeshSurface", {"m_AgentRadius", "m_AgentHeight", "m_AgentClimb", "m_CellSize"}},
        {"Engine.Navigation.NavMeshAgent", {"m_Speed", "m_StoppingDistance", "m_AreaMask", "m_AngularSpeed"}},
        {"Engine.Navigation.OffMeshLink", {"m_StartPoint", "m_EndPoint", "m_Activated", "m_BiDirectional"}},
        {"Engine.Navigation.NavMeshObstacle", {"m_Shape", "m_Size", "m_Radius", "m_Carve"}},
    };
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Placed");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        const TypeInfo* t = TypeRegistry::Instance().Find(c.type);
        // ASSERT leaves the whole test, so a type that is not registered also stops the rows after
        // it.
        ASSERT_NE(t, nullptr);
        SceneObject* o = scene->CreateObject(c.type);
        Component* comp = o->AddComponent(c.type);
        ASSERT_NE(comp, nullptr);
        NameCollector names;
        comp->Reflect(names);
        // EXPECT goes on, so one run reports every name missing from a component.
        for (const std::string& f : c.fields) EXPECT_TRUE(names.names.count(f)) << f;
    }
    // Collider is registered as an abstract type, so it has no row in the table above, whose types
    // are all added to objects.
    EXPECT_TRUE(TypeRegistry::Instance().Find("Engine.Physics.BoxCollider")->IsA("Engine.Physics.Collider"));
    EXPECT_TRUE(TypeRegistry::Instance().Find("Engine.Physics.Collider")->IsAbstract());
}

} // namespace
