/*
 * Checks how a mesh gets from a JSON file into a Mesh object, and how a renderer finds it by path.
 * The fixture points the content root at a temporary folder and gathers log lines, so a test
 * writes a file, loads it by its path without the .json ending, and then reads either the mesh or
 * the logged fault. The check for non-finite points skips the files and hands its data straight to
 * Mesh::Set.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Modules.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/serialization/Json.h"
#include "tests/engine/services/TempFolder.h"

using namespace Engine;

namespace
{

/// A content folder of its own with a Meshes folder; the log's errors are kept.
class MeshFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before the root is replaced, so that TearDown can put the old one back for the
        // tests that follow.
        m_OldRoot = Resources::ContentRoot();
        std::filesystem::create_directories(m_Folder.Path / "Meshes");
        Resources::SetContentRoot(m_Folder.Path.string());
        Modules::StartUp();
        // The level is ignored: a line of any level lands in Errors and counts in the checks on
        // its size.
        Log::SetSink([this](ELogLevel, std::string_view line) { Errors.emplace_back(line); });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture, so it goes first; a later log line would write
        // into a destroyed vector.
        Log::SetSink({});
        Resources::SetContentRoot(m_OldRoot);
    }
    void Write(const std::string& name, const std::string& text)
    {
        TempFolder::Write(m_Folder.Path / "Meshes" / (name + ".json"), text);
    }

    std::vector<std::string> Errors;

private:
    TempFolder m_Folder;
    std::string m_OldRoot;
};

// The three legs have lengths 1, 2 and 3, the last along negative Z, so a mixed-up axis or sign
// shows in the bounds. Twelve indices make four triangles.
constexpr const char* TETRAHEDRON = R"({
  "m_Vertices": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 0, "z": 0},
                 {"x": 0, "y": 2, "z": 0}, {"x": 0, "y": 0, "z": -3}],
  "m_Triangles": [0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3]
})";

} // namespace

TEST_F(MeshFiles, AGoodFileGivesItsVerticesTrianglesAndBounds)
{
    Write("Tetra", TETRAHEDRON);
    std::shared_ptr<Mesh> mesh = LoadAsset<Mesh>("Meshes/Tetra");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->Vertices().size(), 4u);
    EXPECT_EQ(mesh->TriangleCount(), 4u);
    EXPECT_EQ(mesh->Triangles()[1], 2);
    EXPECT_EQ(mesh->GetBounds().Min(), (Vector3{0, 0, -3}));
    EXPECT_EQ(mesh->GetBounds().Max(), (Vector3{1, 2, 0}));
    EXPECT_EQ(LoadAsset<Mesh>("Meshes/Tetra"), mesh) << "loaded once";
    EXPECT_TRUE(Errors.empty());
}

TEST_F(MeshFiles, AFaultyFileIsRefusedWithItsFileAndFault)
{
    struct Case
    {
        const char* Name;
        const char* Text; // null: no file at all
        // A part of the logged line, not the whole of it.
        const char* Fault;
    };
    // 4294967296 is 2^32, which would wrap to the valid index 0 if cut to 32 bits. In OutOfRange
    // the second three indices, 2, 1, 3, are triangle 1, and with three vertices the highest valid
    // index is 2.
    const Case cases[] = {
        {"Missing", nullptr, "Meshes/Missing"},
        {"NotJson", "{\"m_Vertices\": [", "NotJson.json:"},
        {"WrongKind", R"({"m_Vertices": 3, "m_Triangles": [0, 1, 2]})", "WrongKind.json:"},
        {"HugeIndex", R"({"m_Vertices": [{"x": 0}], "m_Triangles": [0, 0, 4294967296]})", "HugeIndex.json:"},
        {"NoVertices", R"({"m_Triangles": [0, 1, 2]})", "NoVertices.json: has no vertices"},
        {"NoTriangles", R"({"m_Vertices": [{"x": 0}, {"x": 1}, {"y": 1}]})", "NoTriangles.json: has no triangles"},
        {"Partial", R"({"m_Vertices": [{"x": 0}, {"x": 1}, {"y": 1}], "m_Triangles": [0, 1, 2, 0]})",
         "Partial.json: has 4 triangle indices, not a multiple of 3"},
        {"OutOfRange", R"({"m_Vertices": [{"x": 0}, {"x": 1}, {"y": 1}], "m_Triangles": [0, 1, 2, 2, 1, 3]})",
         "OutOfRange.json: triangle 1 names vertex 3 of 3"},
        {"Negative", R"({"m_Vertices": [{"x": 0}, {"x": 1}, {"y": 1}], "m_Triangles": [0, -1, 2]})",
         "Negative.json: triangle 0 names vertex -1 of 3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        if (c.Text) Write(c.Name, c.Text);
        // Each case starts with an empty list, so the count of one below belongs to this load
        // alone.
        Errors.clear();
        EXPECT_EQ(LoadAsset<Mesh>(std::string("Meshes/") + c.Name), nullptr);
        // Has to be an ASSERT: with no line logged, Errors[0] below would read past the end.
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_NE(Errors[0].find(c.Fault), std::string::npos) << Errors[0];
        // The failure is remembered by path, also where a file exists but is faulty.
        EXPECT_TRUE(AssetCache::Instance().IsMissing<Mesh>(std::string("Meshes/") + c.Name));
    }
}

TEST(MeshChecks, AVertexThatIsNoPointIsNamedByItsLine)
{
    Mesh mesh;
    std::string error;
    // One source line for each vertex: vertex 2 is the bad one, and lines[2] gives the 7 in the
    // message.
    const std::vector<size_t> lines = {2, 3, 7};
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(mesh.Set({{0, 0, 0}, {1, 0, 0}, {0, inf, 0}}, {0, 1, 2}, error, &lines));
    EXPECT_EQ(error, "line 7: vertex 2 is not a finite point");
    EXPECT_TRUE(mesh.Vertices().empty()) << "unchanged";
}

TEST_F(MeshFiles, ARendererNamesItsMeshInItsSceneEntry)
{
    Write("Tetra", TETRAHEDRON);
    Runtime runtime;
    Scene* scene = runtime.Scenes().CreateScene("Meshes");
    struct Case
    {
        const char* Path;
        size_t Triangles; // 0: no mesh
    };
    for (const Case c : {Case{"Meshes/Tetra", 4}, Case{"Meshes/Nowhere", 0}, Case{"", 0}})
    {
        SCOPED_TRACE(c.Path);
        auto* renderer = scene->CreateObject("Piece")->AddComponent<MeshRenderer>();
        const std::string entry = std::string(R"({"m_Mesh": ")") + c.Path + "\"}";
        ASSERT_TRUE(Json::Read(entry, *renderer));
        EXPECT_EQ(renderer->MeshPath(), c.Path);
        // A path without a mesh gives null here, while MeshPath still returns the text as read.
        const Mesh* mesh = renderer->GetMesh();
        EXPECT_EQ(mesh ? mesh->TriangleCount() : 0u, c.Triangles);
        MeshRenderer again;
        ASSERT_TRUE(Json::Read(Json::Write(*renderer), again));
        EXPECT_EQ(again.MeshPath(), c.Path) << "written back as read";
    }
}
