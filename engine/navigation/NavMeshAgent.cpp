/*
 * Moves agents over the baked navigation mesh, and keeps off-mesh links and carving obstacles in
 * step with the active surface. An agent holds a polygon, a position and a corridor of polygons;
 * the corridor is straightened into cached corners, and each frame steers to the corner at index
 * 1, moves along the surface and trims the corridor by the polygons crossed. When the surface's
 * generation differs from the agent's, the path is checked, patched or planned again before
 * steering. Links and obstacles report their changes to the surface, and agents notice through
 * that generation. At a link's start the agent halts until CompleteOffMeshLink is called.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavInternal.h"
#include "engine/navigation/NavMeshSurface.h"

namespace Engine
{

using namespace NavigationDetail;

namespace
{
// A full straightening yields at most this many corners; it also sizes the stack buffers in
// RefreshCorners.
constexpr int MAX_CORNERS = 256;
// A refresh straightens this many corners ahead and keeps the rest of the cached corners when it rejoins
// them, so its cost does not grow with the length of the path.
constexpr int WINDOW_CORNERS = 4;
// Horizontal distance from a link's start at which the agent counts as standing on it.
constexpr float LINK_REACH = 0.05f;
// Within this of the steering corner the agent counts as having passed it.
constexpr float CORNER_REACH = 0.1f;
constexpr int MAX_VISITED = 16;
constexpr int MAX_PATH_POLYS = 512; // as many as a planned path holds

// The header declares these references as uint32_t, so it needs no Detour include. With 64-bit
// references the arrays passed to Advance and SetCorners would have the wrong element size.
static_assert(std::is_same_v<dtPolyRef, uint32_t>,
              "corners and moves hand polygon references over as uint32_t");

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
} // namespace

SceneObject* OffMeshLinkData::Owner() const
{
    OffMeshLink* l = m_OffMeshLink.Get();
    return l ? l->GetSceneObject() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Agent

void NavMeshAgent::OnEnable()
{
    // Polygon 0 means "not on the mesh", so the next OnFrame places the agent afresh and, if it
    // still has a path, plans it again.
    m_Poly = 0;
    m_Generation = -1;
    if (GetSceneObject()) m_Position = GetTransform().Position();
}

void NavMeshAgent::OnDisable()
{
    // Path and destination are left alone, so an agent that is enabled again carries on towards
    // its goal from a standstill.
    m_Velocity = Vector3::Zero();
    m_DesiredVelocity = Vector3::Zero();
}

// Snaps the agent to the nearest allowed polygon. The search box reaches twice the radius sideways
// (the radius taken as at least 0.5) and the agent's height up and down: with radius 0.5 and
// height 2 that is 1 sideways and 2 vertically. On failure m_Poly is 0 but m_Position keeps its
// old value. The path is not touched, so callers replan or reset it themselves.
bool NavMeshAgent::Place(Vector3 position)
{
    NavMeshSurface* s = NavMeshSurface::Active();
    m_Poly = 0;
    if (!s || !s->Ready()) return false;
    SurfaceData& d = *s->m_Data;
    Filter f(m_AreaMask);
    float c[3], ext[3] = {std::max(m_Radius, 0.5f) * 2, m_Height, std::max(m_Radius, 0.5f) * 2}, nearest[3];
    Copy(c, position);
    dtPolyRef ref = 0;
    d.query->findNearestPoly(c, ext, &f, &ref, nearest);
    if (!ref) return false;
    m_Poly = ref;
    m_Position = Vec(nearest);
    m_Generation = s->Generation();
    return true;
}

// The path is dropped before placing, so it is gone even when no mesh lies near and the call
// returns false.
bool NavMeshAgent::Warp(Vector3 position)
{
    ResetPath();
    m_Velocity = Vector3::Zero();
    bool ok = Place(position);
    if (ok) WritePosition();
    return ok;
}

// Slides from the current position towards `p` along the surface, so walls stop or deflect the
// move. An agent without a polygon is placed near `p` instead.
void NavMeshAgent::SetNextPosition(Vector3 p)
{
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s || !m_Poly || !s->Ready())
    {
        Place(p);
        return;
    }
    SurfaceData& d = *s->m_Data;
    Filter f(m_AreaMask);
    float a[3], b[3], result[3];
    Copy(a, m_Position);
    Copy(b, p);
    dtPolyRef visited[MAX_VISITED];
    int nv = 0;
    if (dtStatusSucceed(d.query->moveAlongSurface(static_cast<dtPolyRef>(m_Poly), a, b, &f, result, visited,
                                                  &nv, MAX_VISITED)) &&
        nv > 0)
    {
        m_Poly = visited[nv - 1];
        float h = 0;
        // moveAlongSurface does not fit the height of its result to the surface, so it is looked
        // up in the polygon the move ended on.
        if (dtStatusSucceed(d.query->getPolyHeight(visited[nv - 1], result, &h))) result[1] = h;
        m_Position = Vec(result);
        if (m_HasPath && !m_OnLink && !Advance(visited, nv)) Replan();
    }
}

void NavMeshAgent::SetUpdatePosition(bool u)
{
    m_UpdatePosition = u;
    // Forgets the last written position, so OnFrame does not take whatever happened to the object
    // in the meantime for a move by game code.
    m_HasWritten = false;
    // Switched back on: the object jumps to the simulated position.
    if (u && m_Poly) WritePosition();
}

bool NavMeshAgent::SetDestination(Vector3 target)
{
    // Stored before any planning, so Destination() returns the new target even when the call
    // fails.
    m_Destination = target;
    if (m_OnLink)
    {
        if (PlanFromLinkEnd()) return true;
        // Refused: no path, but the agent still stands on the link until game code completes it.
        m_HasPath = false;
        // An empty path makes MeshChanged and CompleteOffMeshLink skip planning; m_OnLink and the
        // link data stay as they are.
        m_Path.ClearCorners();
        ClearCorners();
        return false;
    }
    if (!m_Poly && !Place(GetSceneObject() ? GetTransform().Position() : m_Position)) return false;
    return Replan();
}

// Plans from the agent's position to m_Destination and replaces corridor, corners and link state
// together. Other methods fall back on it when the corridor can no longer be mended. On failure
// the path is dropped, so callers need no cleanup.
bool NavMeshAgent::Replan()
{
    NavMeshSurface* s = NavMeshSurface::Active();
    NavMeshPath p;
    if (!s || !s->CalculatePath(m_Position, m_Destination, m_AreaMask, p))
    {
        ResetPath();
        // Put back after the reset so that PathStatus() answers for this attempt.
        m_Path = p;
        return false;
    }
    m_Path = std::move(p);
    m_HasPath = true;
    m_OnLink = false;
    m_LinkData = OffMeshLinkData{};
    // The corridor starts where the agent stands.
    if (m_Poly != m_Path.m_Polys.front())
    {
        m_Poly = m_Path.m_Polys.front();
        m_Position = m_Path.m_Corners.front();
    }
    m_Generation = s->Generation();
    RefreshCorners(true);
    return true;
}

// On failure nothing has changed yet, and the caller decides what becomes of the old path.
bool NavMeshAgent::PlanFromLinkEnd()
{
    NavMeshSurface* s = NavMeshSurface::Active();
    NavMeshPath p;
    if (!s || !s->CalculatePath(m_LinkData.m_EndPos, m_Destination, m_AreaMask, p)) return false;
    // The agent stays on the link; the path runs on from its end, where the agent comes out.
    m_Path = std::move(p);
    m_HasPath = true;
    m_Generation = s->Generation();
    ClearCorners();
    // Corner 0 is the agent on the link and corner 1 the start of the new path at the link's end.
    // The polygons are 0 because an agent on a link is not steered; a fresh plan on completion
    // replaces these corners.
    m_Corners.push_back(m_Position);
    m_CornerFlags.push_back(DT_STRAIGHTPATH_OFFMESH_CONNECTION);
    m_CornerPolys.push_back(0);
    for (Vector3 c : m_Path.m_Corners)
    {
        m_Corners.push_back(c);
        m_CornerFlags.push_back(0);
        m_CornerPolys.push_back(0);
    }
    for (size_t i = 2; i < m_Corners.size(); ++i)
        m_TailLength += Vector3::Distance(m_Corners[i - 1], m_Corners[i]);
    m_SteeringTarget = m_Corners.size() > 1 ? m_Corners[1] : m_Position;
    UpdateRemaining();
    return true;
}

bool NavMeshAgent::SetPath(const NavMeshPath& path)
{
    if (path.Status() == ENavMeshPathStatus::PathInvalid || path.m_Polys.empty() || path.m_Corners.empty())
        return false;
    if (!m_Poly && !Place(GetSceneObject() ? GetTransform().Position() : m_Position)) return false;
    m_Path = path;
    // Taken from the path so that a later replan heads for the same goal.
    m_Destination = path.m_Target;
    m_HasPath = true;
    m_OnLink = false;
    m_LinkData = OffMeshLinkData{};
    // A path planned before the mesh last changed is checked at the next step.
    m_Generation = path.m_Generation;
    // Join the path where the agent stands.
    auto it = std::find(m_Path.m_Polys.begin(), m_Path.m_Polys.end(), m_Poly);
    // With a corridor of A, B, C, D and the agent on C, A and B are dropped and C, D remain.
    // Advance relies on the corridor starting at the agent's polygon.
    if (it != m_Path.m_Polys.end())
        m_Path.m_Polys.erase(m_Path.m_Polys.begin(), it);
    else
        m_Path.m_Polys.insert(m_Path.m_Polys.begin(), m_Poly);
    RefreshCorners(true);
    return true;
}

// The three corner arrays run in parallel, index for index, and must be cleared, filled and erased
// together.
void NavMeshAgent::ClearCorners()
{
    m_Corners.clear();
    m_CornerFlags.clear();
    m_CornerPolys.clear();
    m_TailLength = 0;
    m_Remaining = 0;
}

// The current velocity is kept: OnFrame then brakes the agent to a halt instead of stopping it
// dead.
void NavMeshAgent::ResetPath()
{
    m_HasPath = false;
    m_Path.ClearCorners();
    ClearCorners();
    m_OnLink = false;
    m_LinkData = OffMeshLinkData{};
    m_DesiredVelocity = Vector3::Zero();
    m_SteeringTarget = m_Position;
}

float NavMeshAgent::RemainingDistance() const { return m_HasPath ? m_Remaining : 0.0f; }

// Copies Detour's packed output, three floats to a corner, into the cached arrays. The lengths are
// left to the caller to recompute.
void NavMeshAgent::SetCorners(const float* points, const unsigned char* flags, const uint32_t* refs,
                              int count)
{
    m_Corners.clear();
    m_CornerFlags.clear();
    m_CornerPolys.clear();
    for (int i = 0; i < count; ++i)
    {
        m_Corners.push_back(Vec(&points[i * 3]));
        m_CornerFlags.push_back(flags[i]);
        m_CornerPolys.push_back(refs[i]);
    }
}

// Straightens the corridor from the agent's position to the last path corner and updates lengths
// and steering target. With `full` false it redoes a short window ahead and splices that onto the
// cached corners; it falls back to the full run when there is nothing cached to join or no cached
// corner matches.
void NavMeshAgent::RefreshCorners(bool full)
{
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s || !m_HasPath || m_Path.m_Polys.empty() || m_Path.m_Corners.empty())
    {
        ClearCorners();
        m_SteeringTarget = m_Position;
        return;
    }
    SurfaceData& d = *s->m_Data;
    float start[3], end[3];
    Copy(start, m_Position);
    Copy(end, m_Path.m_Corners.back());
    // Detour wants a packed array of its own reference type while the path stores 64-bit ones.
    // Reusing the buffer on each thread avoids an allocation per refresh.
    static thread_local std::vector<dtPolyRef> polys;
    polys.assign(m_Path.m_Polys.begin(), m_Path.m_Polys.end());
    float straight[MAX_CORNERS * 3];
    unsigned char flags[MAX_CORNERS];
    dtPolyRef refs[MAX_CORNERS];
    int n = 0;
    const int npolys = static_cast<int>(polys.size());
    if (!full && m_Corners.size() > 1)
    {
        d.query->findStraightPath(start, end, polys.data(), npolys, straight, flags, refs, &n,
                                  WINDOW_CORNERS);
        if (n == 0)
            full = true;
        else if (!(flags[n - 1] & DT_STRAIGHTPATH_END))
        {
            // Rejoin the cached corners at the last one straightened; the corners beyond it stay as they are.
            Vector3 last = Vec(&straight[(n - 1) * 3]);
            // 0 stands for "not found", which works because cached corner 0 is the old start and
            // is not searched. A match needs the same flags and a distance below 0.0001.
            size_t join = 0;
            for (size_t i = 1; i < m_Corners.size() && !join; ++i)
                if ((m_Corners[i] - last).SqrMagnitude() < 1e-8f && m_CornerFlags[i] == flags[n - 1])
                    join = i;
            if (join)
            {
                // The joining corner is dropped too, since the window brings it again. Cached S,
                // A, B, C, D, E with a window of T, B, C, D joins at index 4, so five corners go,
                // E stays, and the result is T, B, C, D, E.
                const auto keep = static_cast<std::ptrdiff_t>(join) + 1;
                m_Corners.erase(m_Corners.begin(), m_Corners.begin() + keep);
                m_CornerFlags.erase(m_CornerFlags.begin(), m_CornerFlags.begin() + keep);
                m_CornerPolys.erase(m_CornerPolys.begin(), m_CornerPolys.begin() + keep);
                // Inserted back to front, so the window ends up in its own order.
                for (int i = n - 1; i >= 0; --i)
                {
                    m_Corners.insert(m_Corners.begin(), Vec(&straight[i * 3]));
                    m_CornerFlags.insert(m_CornerFlags.begin(), flags[i]);
                    m_CornerPolys.insert(m_CornerPolys.begin(), refs[i]);
                }
                full = false;
            }
            else
                full = true;
        }
        else
            SetCorners(straight, flags, refs, n);
    }
    else
        full = true;
    if (full)
    {
        d.query->findStraightPath(start, end, polys.data(), npolys, straight, flags, refs, &n, MAX_CORNERS);
        SetCorners(straight, flags, refs, n);
    }
    // Starts with the leg from corner 1 to corner 2; the leg from the agent to corner 1 changes
    // with each move and is added in UpdateRemaining.
    m_TailLength = 0;
    for (size_t i = 2; i < m_Corners.size(); ++i)
        m_TailLength += Vector3::Distance(m_Corners[i - 1], m_Corners[i]);
    m_SteeringTarget = m_Corners.size() > 1 ? m_Corners[1] : (m_Corners.empty() ? m_Position : m_Corners[0]);
    UpdateRemaining();
}

// Costs one distance per call, as the tail is fixed between corner changes. With corner 1 at
// distance 3 and a tail of 7 the result is 10; one unit further on it is 9.
void NavMeshAgent::UpdateRemaining()
{
    m_Remaining = m_Corners.size() > 1 ? Vector3::Distance(m_Position, m_Corners[1]) + m_TailLength : 0.0f;
}

// Brings the corridor up to date after a move, with `visited` listing the crossed polygons in
// order and `count` at least 1. Returns false when none of them lies on the corridor; the caller
// must then replan.
bool NavMeshAgent::Advance(const uint32_t* visited, int count)
{
    // The corridor is kept starting at the agent's polygon. Moving along it drops the polygons left
    // behind; a move off it joins it again through the polygons crossed.
    auto& polys = m_Path.m_Polys;
    const uint64_t now = visited[count - 1];
    if (!polys.empty() && polys.front() == now) return true;
    auto it = std::find(polys.begin(), polys.end(), now);
    if (it != polys.end())
    {
        // The steering corner is behind the agent once its polygon is among those dropped or is
        // the current one. With corridor A, B, C, D, a corner on C and the agent now in C, the
        // corners are refreshed; with the corner on D they stay. Link corners are left to the
        // arrival test in OnFrame. This must be worked out before the erase, which invalidates
        // `it`.
        bool passed = m_CornerPolys.size() > 1 &&
                      std::find(polys.begin(), it + 1, m_CornerPolys[1]) != it + 1 &&
                      !(m_CornerFlags[1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION);
        polys.erase(polys.begin(), it);
        if (passed) RefreshCorners(false);
        return true;
    }
    // Looks backwards for the latest crossed polygon that is still on the corridor and puts the
    // later ones in front of it. With corridor A, B, C and visited A, X, Y the corridor becomes Y,
    // X, A, B, C.
    for (int j = count - 2; j >= 0; --j)
    {
        auto common = std::find(polys.begin(), polys.end(), static_cast<uint64_t>(visited[j]));
        if (common == polys.end()) continue;
        polys.erase(polys.begin(), common);
        for (int k = j + 1; k < count; ++k)
            polys.insert(polys.begin(), visited[k]);
        RefreshCorners(false);
        return true;
    }
    return false;
}

namespace
{
/// Whether a polygon still exists and its area (a link switched off has none) is allowed.
bool Usable(const dtNavMesh& nav, uint64_t ref, const Filter& f)
{
    unsigned short flags = 0;
    return dtStatusSucceed(nav.getPolyFlags(static_cast<dtPolyRef>(ref), &flags)) &&
           (flags & f.getIncludeFlags());
}
} // namespace

// Checks the corridor against the changed mesh and patches one stretch, from the first unusable
// polygon to the last. True means the path can be followed, and an intact corridor keeps its
// corners; false leaves the corridor unchanged for the caller to replan.
bool NavMeshAgent::Repair(NavMeshSurface& s)
{
    const dtNavMesh& nav = *s.m_Data->nav;
    const Filter f(m_AreaMask);
    auto& polys = m_Path.m_Polys;
    const size_t n = polys.size();
    size_t first = n, last = 0;
    for (size_t i = 0; i < n; ++i)
        if (!Usable(nav, polys[i], f))
        {
            if (first == n) first = i;
            last = i;
        }
    if (first == n) return true;
    // The patch needs a usable polygon on both sides, so damage at either end of the corridor
    // cannot be mended here.
    if (first == 0 || last + 1 >= n) return false;
    // Re-route around the rebuilt part only, between the polygons either side of it; a way that no longer
    // gets through there is planned again in full.
    constexpr int MAX_DETOUR = 256;
    dtNavMeshQuery& q = *s.m_Data->query;
    const dtPolyRef a = static_cast<dtPolyRef>(polys[first - 1]), b = static_cast<dtPolyRef>(polys[last + 1]);
    float from[3], to[3], pa[3], pb[3];
    Copy(from, m_Position);
    Copy(to, m_Path.m_Corners.back());
    if (dtStatusFailed(q.closestPointOnPoly(a, from, pa, nullptr)) ||
        dtStatusFailed(q.closestPointOnPoly(b, to, pb, nullptr)))
        return false;
    dtPolyRef detour[MAX_DETOUR];
    int nd = 0;
    dtStatus st = q.findPath(a, b, pa, pb, &f, detour, &nd, MAX_DETOUR);
    // A partial result ends somewhere other than `b`, and the rest of the corridor could not be
    // joined to it.
    if (dtStatusFailed(st) || dtStatusDetail(st, DT_PARTIAL_RESULT) || nd < 2 || detour[nd - 1] != b)
        return false;
    // The stretch replaced includes both anchors, as the detour contains them again. With 10
    // polygons, 4 and 5 broken and a detour of 6, polygons 3 to 6 go: 10 - 4 + 6 = 12.
    if (n - (last - first + 3) + static_cast<size_t>(nd) > static_cast<size_t>(MAX_PATH_POLYS)) return false;
    polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(first - 1),
                polys.begin() + static_cast<std::ptrdiff_t>(last + 2));
    polys.insert(polys.begin() + static_cast<std::ptrdiff_t>(first - 1), detour, detour + nd);
    RefreshCorners(true);
    return true;
}

void NavMeshAgent::MeshChanged(NavMeshSurface& s)
{
    // Tiles rebuilt since the agent last looked: polygons of rebuilt tiles are gone, and a path through
    // them is re-routed. A partial path is planned again when a way may have opened.
    const int seen = m_Generation;
    m_Generation = s.Generation();
    if (m_OnLink)
    {
        if (m_HasPath) PlanFromLinkEnd();
        return;
    }
    // If no polygon is found near the old spot, m_Poly stays 0 and the path is kept; OnFrame then
    // tries again on its next call.
    if (!s.m_Data->nav->isValidPolyRef(static_cast<dtPolyRef>(m_Poly)))
    {
        if (Place(m_Position) && m_HasPath) Replan();
        return;
    }
    if (!m_HasPath) return;
    // A complete path that is still usable is kept, even if a shorter way has opened.
    if (!Repair(s))
        Replan();
    else if (m_Path.Status() != ENavMeshPathStatus::PathComplete && s.m_OpenedGeneration > seen)
        Replan();
}

void NavMeshAgent::WritePosition()
{
    if (!m_UpdatePosition || !GetSceneObject()) return;
    GetTransform().SetPosition(m_Position);
    // Read back instead of copied from m_Position: OnFrame compares with ==, and any rounding in
    // the transform would look like a move by game code.
    m_Written = GetTransform().Position();
    m_HasWritten = true;
}

// The order matters: moves by game code and mesh changes are settled first, so that steering works
// on a valid polygon and current corners. The position is written last, after the corridor and
// link state are up to date.
void NavMeshAgent::OnFrame(float dt)
{
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s || !s->Ready()) return;
    // Game code moved the object: on a link the agent goes with it (a crossing), elsewhere it follows it
    // onto the mesh.
    if (m_UpdatePosition && m_HasWritten && m_Poly && !(GetTransform().Position() == m_Written))
    {
        if (m_OnLink)
        {
            m_Position = GetTransform().Position();
            m_Written = m_Position;
            UpdateRemaining();
        }
        else
        {
            // When no mesh lies near the new spot, m_Position is unchanged and the write puts the
            // object back there.
            if (Place(GetTransform().Position()) && m_HasPath) Replan();
            WritePosition();
        }
    }
    if (!m_Poly)
    {
        if (!Place(GetTransform().Position())) return;
        if (m_HasPath && !m_OnLink) Replan();
    }
    else if (m_Generation != s->Generation())
        MeshChanged(*s);
    // Returns before WritePosition, so game code is free to move the object across the link.
    if (m_OnLink)
    {
        m_Velocity = Vector3::Zero();
        m_DesiredVelocity = Vector3::Zero();
        return;
    }

    // Steering: towards the next corner, braking for the end of the path.
    m_DesiredVelocity = Vector3::Zero();
    bool toLink = false, toEnd = false;
    if (m_HasPath && !m_IsStopped && m_Corners.size() > 1)
    {
        toLink = (m_CornerFlags[1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0;
        toEnd = m_Corners.size() == 2 && !toLink;
        // The small minimum lets an agent with stopping distance 0 arrive, since a float distance
        // may not come down to exactly 0.
        bool arrived = !toLink && m_Remaining <= std::max(m_StoppingDistance, 1e-4f);
        if (!arrived)
        {
            float speed = m_Speed;
            // The highest speed from which the agent can still stop in the distance left, sqrt(2 *
            // a * d). With acceleration 8 and 1 unit left that is 4, so a speed of 3.5 stands;
            // with 0.25 left it is 2. The added 0.05 keeps the agent creeping over the last bit.
            // Links are approached at full speed, because reaching one sets the velocity to zero.
            if (m_AutoBraking && !toLink)
                speed = std::min(speed, std::sqrt(2.0f * std::max(m_Acceleration, 0.1f) *
                                                  std::max(0.0f, m_Remaining - m_StoppingDistance)) +
                                            0.05f);
            Vector3 dir = Flat(m_SteeringTarget - m_Position);
            if (dir.SqrMagnitude() > 1e-10f) m_DesiredVelocity = dir.Normalized() * speed;
        }
    }
    m_Velocity = Vector3::MoveTowards(m_Velocity, m_DesiredVelocity, m_Acceleration * dt);
    // The desired velocity is zero here as well, so both calls brake: acceleration 8 and a dt of
    // 0.05 take off up to 0.8 instead of 0.4.
    if (m_IsStopped || !m_HasPath) m_Velocity = Vector3::MoveTowards(m_Velocity, Vector3::Zero(), m_Acceleration * dt);

    Vector3 step = m_Velocity * dt;
    float toTarget = Flat(m_SteeringTarget - m_Position).Magnitude();
    // Keeps the agent from overshooting a link's start or the path's end: a step of 0.35 with 0.2
    // left is cut to 0.2. Corners in between need no such cut, as the path goes on behind them.
    if (m_HasPath && (toLink || toEnd) && step.Magnitude() >= toTarget)
        step = Flat(m_SteeringTarget - m_Position);
    if (step.SqrMagnitude() > 1e-12f)
    {
        SurfaceData& d = *s->m_Data;
        Filter f(m_AreaMask);
        float a[3], b[3], result[3];
        Copy(a, m_Position);
        Copy(b, m_Position + step);
        dtPolyRef visited[MAX_VISITED];
        int nv = 0;
        if (dtStatusSucceed(d.query->moveAlongSurface(static_cast<dtPolyRef>(m_Poly), a, b, &f, result,
                                                      visited, &nv, MAX_VISITED)) &&
            nv > 0)
        {
            float h = 0;
            if (dtStatusSucceed(d.query->getPolyHeight(visited[nv - 1], result, &h))) result[1] = h;
            m_Position = Vec(result);
            m_Poly = visited[nv - 1];
            if (m_HasPath && !Advance(visited, nv)) Replan();
        }
        // Needs a third corner, so that one is left to steer to if corner 1 is removed. Link
        // starts are excluded because the agent must halt there.
        auto atCorner = [this] {
            return m_HasPath && m_Corners.size() > 2 &&
                   !(m_CornerFlags[1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
                   Flat(m_Corners[1] - m_Position).SqrMagnitude() <= CORNER_REACH * CORNER_REACH;
        };
        if (atCorner())
        {
            RefreshCorners(false);
            // Still bending at the same corner from a hair's breadth away: it counts as passed, or the
            // agent would circle it.
            if (atCorner())
            {
                // Corner 2 becomes the steering corner, so the leg leading to it leaves the tail;
                // UpdateRemaining measures it from the agent instead. The clamp absorbs rounding.
                m_TailLength = std::max(0.0f, m_TailLength - Vector3::Distance(m_Corners[1], m_Corners[2]));
                m_Corners.erase(m_Corners.begin() + 1);
                m_CornerFlags.erase(m_CornerFlags.begin() + 1);
                m_CornerPolys.erase(m_CornerPolys.begin() + 1);
                m_SteeringTarget = m_Corners[1];
            }
        }
        UpdateRemaining();
    }

    // A link start reached: stop and wait for game code. A replan or refresh during the move may have
    // rebuilt the corners, so the link is read from the corners as they are now.
    toLink = toLink && m_Corners.size() > 1 && (m_CornerFlags[1] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) != 0;
    // toLink is set only while the agent is not stopped, so a stopped agent at a link's start does
    // not enter the link.
    if (m_HasPath && toLink && Flat(m_SteeringTarget - m_Position).Magnitude() <= LINK_REACH)
    {
        // For a link corner the stored reference is the connection's own polygon, which leads to
        // its end points and to the link's id.
        dtPolyRef linkPoly = static_cast<dtPolyRef>(m_CornerPolys[1]);
        const dtOffMeshConnection* con = s->m_Data->nav->getOffMeshConnectionByRef(linkPoly);
        m_OnLink = true;
        m_Velocity = Vector3::Zero();
        m_LinkData = OffMeshLinkData{};
        m_LinkData.m_Valid = true;
        m_LinkData.m_StartPos = m_Corners[1];
        m_LinkData.m_EndPos = m_Corners.size() > 2 ? m_Corners[2] : m_Corners[1];
        if (con)
        {
            OffMeshLink* link = FindLink(con->userId);
            m_LinkData.m_OffMeshLink = link;
            m_LinkData.m_Activated = link && link->Activated();
            // The far end of the connection, whichever way it is crossed.
            Vector3 a = Vec(&con->pos[0]), b = Vec(&con->pos[3]);
            m_LinkData.m_EndPos = Vector3::Distance(a, m_Position) < Vector3::Distance(b, m_Position) ? b : a;
        }
        // From here the way runs from the link's start over its end.
        m_Corners.erase(m_Corners.begin());
        m_CornerFlags.erase(m_CornerFlags.begin());
        m_CornerPolys.erase(m_CornerPolys.begin());
        // The connection's own end replaces the straightened corner, so that the steering target
        // and remaining distance agree with the link data.
        if (m_Corners.size() > 1) m_Corners[1] = m_LinkData.m_EndPos;
        m_TailLength = 0;
        for (size_t i = 2; i < m_Corners.size(); ++i)
            m_TailLength += Vector3::Distance(m_Corners[i - 1], m_Corners[i]);
        m_SteeringTarget = m_Corners.size() > 1 ? m_Corners[1] : m_LinkData.m_EndPos;
        UpdateRemaining();
    }

    WritePosition();
    Vector3 flat = Flat(m_Velocity);
    // Below a speed of 0.01 the direction is too unsteady to turn to. The turn per frame is
    // capped: an angular speed of 120 and a dt of 0.05 allow 6.
    if (m_UpdateRotation && GetSceneObject() && flat.SqrMagnitude() > 1e-4f)
    {
        Transform& t = GetTransform();
        t.SetRotation(Quaternion::RotateTowards(t.Rotation(), Quaternion::LookRotation(flat), m_AngularSpeed * dt));
    }
}

void NavMeshAgent::CompleteOffMeshLink()
{
    if (!m_OnLink) return;
    m_OnLink = false;
    // Copied out first, as the next line clears the link data.
    Vector3 end = m_LinkData.m_EndPos;
    m_LinkData = OffMeshLinkData{};
    // The mesh may have changed while the agent waited: the path is planned afresh from the end.
    bool placed = Place(end);
    // With no mesh near the end the agent still moves there but has no polygon and loses its path;
    // OnFrame keeps trying to place it.
    if (!placed) m_Position = end;
    if (m_HasPath)
    {
        if (placed)
            Replan();
        else
            ResetPath();
    }
    WritePosition();
}

// Lists the settings only; path, corners and link state are built up at run time.
void NavMeshAgent::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Speed);
    NJ_FIELD(v, m_Acceleration);
    NJ_FIELD(v, m_AngularSpeed);
    NJ_FIELD(v, m_Radius);
    NJ_FIELD(v, m_Height);
    NJ_FIELD(v, m_StoppingDistance);
    NJ_FIELD(v, m_AutoBraking);
    NJ_FIELD(v, m_AreaMask);
    NJ_FIELD(v, m_UpdatePosition);
    NJ_FIELD(v, m_UpdateRotation);
}

// ---------------------------------------------------------------------------------------------
// Links

OffMeshLink::OffMeshLink()
{
    // Ids start at 1 and differ for each link constructed. Mesh connections carry them as userId,
    // which is how SetActivated and OnFrame get from a connection to its link.
    static uint32_t next = 1;
    m_Id = next++;
}

Vector3 OffMeshLink::StartWorld() const
{
    return GetSceneObject() ? GetSceneObject()->GetTransform().TransformPoint(m_StartPoint) : m_StartPoint;
}

Vector3 OffMeshLink::EndWorld() const
{
    return GetSceneObject() ? GetSceneObject()->GetTransform().TransformPoint(m_EndPoint) : m_EndPoint;
}

// Toggles the link without a rebuild: its polygons stay in the mesh and only their flags change.
void OffMeshLink::SetActivated(bool a)
{
    if (m_Activated == a) return;
    m_Activated = a;
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s || !s->IsBaked()) return;
    // Switch the connection's flags in place.
    dtNavMesh* nav = s->m_Data->nav;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
    {
        // The cast picks the const overload of getTile, as the other one is private in Detour.
        const dtMeshTile* t = static_cast<const dtNavMesh*>(nav)->getTile(i);
        if (!t || !t->header) continue;
        for (int k = 0; k < t->header->offMeshConCount; ++k)
        {
            const dtOffMeshConnection& con = t->offMeshCons[k];
            if (con.userId != m_Id) continue;
            dtPolyRef ref = nav->getPolyRefBase(t) | static_cast<dtPolyRef>(con.poly);
            // Polygon flags have 16 bits, one for each area from 0 to 15: area 2 gives 4. With no
            // bits set a polygon passes no area mask, which is what switches the link off.
            int area = std::clamp(m_Area, 0, 15);
            nav->setPolyFlags(ref, a ? static_cast<unsigned short>(1u << area) : 0);
        }
    }
    // Paths through it, or stopped short of it, are planned again.
    s->Touched(a);
}

void OffMeshLink::Changed()
{
    // A disabled link is not in Links(); OnEnable reports it with whatever values it has by then.
    if (!IsActiveAndEnabled()) return;
    if (NavMeshSurface* s = NavMeshSurface::Active()) s->LinkChanged(this);
}

void OffMeshLink::OnEnable()
{
    auto& links = Links();
    // Guards against a second entry, and registers the link before the surface hears of it.
    if (std::find(links.begin(), links.end(), this) == links.end()) links.push_back(this);
    Changed();
}

void OffMeshLink::OnDisable()
{
    std::erase(Links(), this);
    // Calls the surface directly because Changed() does nothing for a link that is not active and
    // enabled.
    if (NavMeshSurface* s = NavMeshSurface::Active()) s->LinkChanged(this);
}

void OffMeshLink::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_StartPoint);
    NJ_FIELD(v, m_EndPoint);
    NJ_FIELD(v, m_Activated);
    NJ_FIELD(v, m_BiDirectional);
    NJ_FIELD(v, m_Area);
}

// ---------------------------------------------------------------------------------------------
// Obstacles

void NavMeshObstacle::OnEnable()
{
    if (NavMeshSurface* s = NavMeshSurface::Active()) s->AddObstacle(this);
}

void NavMeshObstacle::OnDisable()
{
    if (NavMeshSurface* s = NavMeshSurface::Active()) s->RemoveObstacle(this);
}

void NavMeshObstacle::SetCarving(bool c)
{
    if (m_Carve == c) return;
    m_Carve = c;
    Recarve();
}

// Removes and adds the obstacle again, so the carved shape follows its current settings. Does
// nothing while disabled, as OnEnable adds it later.
void NavMeshObstacle::Recarve()
{
    if (!IsActiveAndEnabled()) return;
    NavMeshSurface* s = NavMeshSurface::Active();
    if (!s) return;
    s->RemoveObstacle(this);
    s->AddObstacle(this);
}

void NavMeshObstacle::OnFrame(float)
{
    if (!m_Added) return;
    Transform& t = GetTransform();
    // Measured from the pose it was carved at, not from the last frame, so slow drift adds up: at
    // 0.03 a frame the fourth frame passes 0.1. Smaller moves are ignored to save rebuilding the
    // mesh for every jitter.
    if (Vector3::Distance(t.Position(), m_CarvedPos) > 0.1f || Quaternion::Angle(t.Rotation(), m_CarvedRot) > 5.0f)
        Recarve();
}

void NavMeshObstacle::Reflect(FieldVisitor& v)
{
    NJ_FIELD(v, m_Shape);
    NJ_FIELD(v, m_Center);
    NJ_FIELD(v, m_Size);
    NJ_FIELD(v, m_Radius);
    NJ_FIELD(v, m_Height);
    NJ_FIELD(v, m_Carve);
}

NJ_REGISTER_TYPE(NavMeshAgent, "Engine.Navigation.NavMeshAgent", Component);
NJ_REGISTER_TYPE(OffMeshLink, "Engine.Navigation.OffMeshLink", Component);
NJ_REGISTER_TYPE(NavMeshObstacle, "Engine.Navigation.NavMeshObstacle", Component);

} // namespace Engine
