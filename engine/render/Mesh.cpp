/*
 * Loads a mesh from JSON and accepts it only after checking its lists. Load reads the text into a
 * plain record, finds the line of each vertex for error messages, then hands both lists to Set,
 * which does the checking. Set assigns nothing until every check has passed, so a failure leaves
 * the mesh as it was.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include "engine/core/Resources.h"
#include "engine/serialization/Json.h"

namespace Engine
{

namespace
{

/// The file's record: the lists as written, checked before a mesh takes them.
struct MeshFile
{
    std::vector<Vector3> m_Vertices;
    std::vector<int> m_Triangles;
    void Reflect(FieldVisitor& v)
    {
        NJ_FIELD(v, m_Vertices);
        NJ_FIELD(v, m_Triangles);
    }
};

bool Finite(Vector3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

Bounds Mesh::GetBounds() const
{
    if (m_Vertices.empty()) return {};
    // Starts from the first vertex because a default box could pull in the origin: points at x 5
    // and 9 should span 5 to 9, not 0 to 9.
    Bounds b{m_Vertices.front(), Vector3::Zero()};
    for (const Vector3& p : m_Vertices) b.Encapsulate(p);
    return b;
}

bool Mesh::Set(std::vector<Vector3> vertices, std::vector<int> triangles, std::string& error,
               const std::vector<size_t>* lines)
{
    if (vertices.empty())
    {
        error = "has no vertices";
        return false;
    }
    if (triangles.empty())
    {
        error = "has no triangles";
        return false;
    }
    if (triangles.size() % 3 != 0)
    {
        error = "has " + std::to_string(triangles.size()) + " triangle indices, not a multiple of 3";
        return false;
    }
    for (size_t i = 0; i < vertices.size(); ++i)
        if (!Finite(vertices[i]))
        {
            // The line prefix is added only when a line is known for this vertex, as the list may
            // be absent or shorter.
            error = (lines && i < lines->size() ? "line " + std::to_string((*lines)[i]) + ": " : std::string()) +
                    "vertex " + std::to_string(i) + " is not a finite point";
            return false;
        }
    // Negative values are tested before the cast to an unsigned type. With 6 vertices the valid
    // indices are 0 to 5; a 6 at position 7 is reported as triangle 7 / 3 = 2.
    for (size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= vertices.size())
        {
            error = "triangle " + std::to_string(i / 3) + " names vertex " + std::to_string(triangles[i]) +
                    " of " + std::to_string(vertices.size());
            return false;
        }
    m_Vertices = std::move(vertices);
    m_Triangles = std::move(triangles);
    return true;
}

std::shared_ptr<Mesh> Mesh::Load(const std::string& path, std::string& error)
{
    std::string text;
    if (!Resources::ReadText(path, text, &error)) return nullptr;
    const std::string file = Resources::FindFile(path);
    MeshFile record;
    JsonError fault;
    if (!Json::Read(text, record, &fault, file))
    {
        error = fault.ToString();
        return nullptr;
    }
    // The name must match the vertex list in MeshFile, so that line i belongs to vertex i.
    const std::vector<size_t> lines = Json::ElementLines(text, "m_Vertices");
    auto mesh = std::make_shared<Mesh>();
    std::string why;
    // Both lists are moved out, so record must not be read after this call.
    if (!mesh->Set(std::move(record.m_Vertices), std::move(record.m_Triangles), why, &lines))
    {
        error = file + ": " + why;
        return nullptr;
    }
    return mesh;
}

} // namespace Engine
