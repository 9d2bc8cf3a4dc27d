#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/serialization/SceneFile.h"
#include "tests/engine/physics/PhysicsTestUtil.h"

namespace PhysicsTest
{

// A broken crate's pieces come from a scene file with their meshes' bounds; game code gives each one a
// box collider and a body at run time.
TEST_F(Level, ABoxAddedAtRunTimeTakesTheMeshBounds)
{
    const char* text = R"({"objects":[
        {"name":"Piece","transform":{"position":{"x":0,"y":2,"z":0}},"components":[{"type":"Engine.MeshRenderer",
            "fields":{"m_LocalBoundsCenter":{"x":0.1,"y":0.2,"z":0},
                       "m_LocalBoundsSize":{"x":0.4,"y":0.2,"z":0.6}}}]},
        {"name":"Boxed","components":[{"type":"Engine.MeshRenderer",
            "fields":{"m_LocalBoundsSize":{"x":2,"y":2,"z":2}}},
            {"type":"Engine.Physics.BoxCollider","fields":{"m_Size":{"x":1,"y":0.5,"z":1}}}]},
        {"name":"NoBounds","components":[{"type":"Engine.MeshRenderer"}]}]})";
    std::vector<std::string> problems;
    ASSERT_TRUE(SceneFiles::BuildFromText(text, "pieces.json", *scene, &problems));
    EXPECT_TRUE(problems.empty()) << problems.front();

    SceneObject* piece = scene->FindRoot("Piece");
    ASSERT_TRUE(piece->GetComponent<MeshRenderer>()->HasLocalBounds());
    auto* box = piece->AddComponent<BoxCollider>();
    EXPECT_EQ(box->Size(), (Vector3{0.4f, 0.2f, 0.6f}));
    EXPECT_EQ(box->Center(), (Vector3{0.1f, 0.2f, 0}));
    Bounds world = box->GetBounds();
    EXPECT_NEAR(world.center.y, 2.2f, 1e-4f);
    EXPECT_NEAR(world.extents.z, 0.3f, 0.01f);

    // A box the file sized keeps its size; without bounds a new box keeps the default unit cube.
    EXPECT_EQ(scene->FindRoot("Boxed")->GetComponent<BoxCollider>()->Size(), (Vector3{1, 0.5f, 1}));
    SceneObject* bare = scene->FindRoot("NoBounds");
    EXPECT_FALSE(bare->GetComponent<MeshRenderer>()->HasLocalBounds());
    EXPECT_EQ(bare->AddComponent<BoxCollider>()->Size(), Vector3::One());
}

} // namespace PhysicsTest
