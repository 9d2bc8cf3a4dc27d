#pragma once
// Meshes as content: a list of vertices and the triangles over them, read from a JSON resource
// ("Meshes/GlassShard1") that a mesh renderer names; colliders take their triangles from it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace Engine
{

class Mesh
{
public:
    const std::vector<Vector3>& Vertices() const { return m_Vertices; }
    /// Three vertex indices per triangle, every one inside Vertices().
    const std::vector<int>& Triangles() const { return m_Triangles; }
    size_t TriangleCount() const { return m_Triangles.size() / 3; }
    /// The box around every vertex.
    Bounds GetBounds() const;

    /// Takes the lists when they make whole triangles over the vertices; false, the mesh unchanged and
    /// the fault in `error`, otherwise. `lines` (the file line of each vertex) places vertex faults.
    bool Set(std::vector<Vector3> vertices, std::vector<int> triangles, std::string& error,
             const std::vector<size_t>* lines = nullptr);

    /// Reads the mesh resource at `path`; null with the file and its fault in `error`.
    static std::shared_ptr<Mesh> Load(const std::string& path, std::string& error);

private:
    std::vector<Vector3> m_Vertices;
    std::vector<int> m_Triangles;
};

} // namespace Engine
