/*
 * Implements the engine's arithmetic for vectors, rotations, colours, boxes and matrices. Angles
 * are in degrees except for the radian step of Vector3::RotateTowards, and are halved and
 * converted where quaternions are built. Input too short to have a direction gets a fallback, such
 * as zero or the identity, instead of a division by almost zero. Quaternions and matrices share
 * one convention: the right-hand factor acts first. Matrices are stored column by column.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cstdio>

namespace Engine
{

float Mathf::Repeat(float t, float length)
{
    // A negative t wraps upwards: -30 with length 360 has floor -1 and gives 330. Rounding can
    // bring a tiny negative t up to length itself, which the clamp lets through.
    if (length <= 0.0f) return 0.0f;
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::DeltaAngle(float current, float target)
{
    float d = Repeat(target - current, 360.0f);
    // The result lies above -180 and goes up to 180: from 10 to 350 the difference 340 becomes
    // -20, the short way round.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

float Mathf::SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

Vector2 Vector2::Normalized() const
{
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength)
{
    float sq = v.SqrMagnitude();
    // Comparing squares saves the root when nothing is cut: (3, 4) with limit 2.5 has 25 > 6.25
    // and is scaled by 0.5.
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDelta)
{
    Vector2 d = target - current;
    float dist = d.Magnitude();
    // Returning the target itself prevents overshoot. The test for 0 still matters with a negative
    // maxDelta, where the division below would be 0 / 0.
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::Normalized() const
{
    float m = Magnitude();
    return m > 1e-5f ? *this / m : Zero();
}

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta)
{
    Vector3 d = target - current;
    float dist = d.Magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::Project(Vector3 v, Vector3 onNormal)
{
    float sq = Dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) return Zero();
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) gives 6 / 4 = 1.5, so (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength)
{
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

float Vector3::Angle(Vector3 from, Vector3 to)
{
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, for which acos returns NaN.
    float d = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(d) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis)
{
    float a = Angle(from, to);
    Vector3 c = Cross(from, to);
    return Dot(axis, c) < 0.0f ? -a : a;
}

Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t)
{
    t = Mathf::Clamp01(t);
    float ma = a.Magnitude(), mb = b.Magnitude();
    if (ma < 1e-6f || mb < 1e-6f) return Lerp(a, b, t);
    Vector3 na = a / ma, nb = b / mb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb at right angles to na. It vanishes when the two are parallel or opposite,
    // which leaves no plane to turn in, hence the Lerp.
    Vector3 rel = (nb - na * dot);
    if (rel.SqrMagnitude() < 1e-12f) return Lerp(a, b, t);
    rel = rel.Normalized();
    Vector3 dir = na * std::cos(theta) + rel * std::sin(theta);
    // Length is blended apart from direction: halfway from (2, 0, 0) to (0, 4, 0) the result
    // points at 45 degrees with length 3.
    return dir * Mathf::LerpUnclamped(ma, mb, t);
}

Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta, float maxMagnitudeDelta)
{
    float mc = current.Magnitude(), mt = target.Magnitude();
    if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
    float angle = Angle(current, target) * Mathf::Deg2Rad;
    // The share of the whole turn allowed in this step: 30 degrees of 90 gives 1/3, and min stops
    // at the target.
    float t = angle > 1e-6f ? std::min(1.0f, maxRadiansDelta / angle) : 1.0f;
    Vector3 dir = Slerp(current / mc, target / mt, t).Normalized();
    return dir * Mathf::MoveTowards(mc, mt, maxMagnitudeDelta);
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg)
{
    // Closed form of qy * qx * qz.
    float hx = xDeg * Mathf::Deg2Rad * 0.5f, hy = yDeg * Mathf::Deg2Rad * 0.5f, hz = zDeg * Mathf::Deg2Rad * 0.5f;
    float sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy), sz = std::sin(hz),
          cz = std::cos(hz);
    // z is applied first, then x, then y. EulerAngles inverts exactly this order, so the two must
    // change together.
    return {cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz, cy * cx * sz - sy * sx * cz,
            cy * cx * cz + sy * sx * sz};
}

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis)
{
    Vector3 n = axis.Normalized();
    if (n.SqrMagnitude() == 0.0f) return Identity();
    float h = deg * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.0f) return Identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.SqrMagnitude() < 1e-12f)
    {
        // Forward parallel to up: pick any perpendicular right.
        r = Vector3::Cross(std::fabs(f.y) < 0.99f ? Vector3::Up() : Vector3::Forward(), f);
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // The branches pick a component that is surely not small, because the others are divided by a
    // multiple of it: a half turn about y has trace -1 and m11 = 1, so s = 4 and q.y = 1.
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    }
    else if (m00 > m11 && m00 > m22)
    {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    }
    else if (m11 > m22)
    {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    }
    else
    {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.Normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.Normalized(), b = to.Normalized();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return Identity();
    if (d <= -1.0f + 1e-6f)
    {
        // For opposite vectors the cross product and 1 + d both vanish, so an axis at right angles
        // to a is chosen, from Up when a lies along Right.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // Normalising (axis * sin, 1 + cos) yields the half angle without trigonometry: at 90 degrees
    // both the axis length and w are 1 and become 0.7071.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quaternion Quaternion::Normalized() const
{
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return Identity();
    return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t)
{
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    // q and -q are the same rotation; flipping one takes the shorter way.
    if (d < 0.0f)
    {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Near 1 the sine below approaches 0, so the division would lose precision.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}
        .Normalized();
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
    // Doubled because a quaternion holds half the angle. Turns under about 0.16 degrees count as
    // 0, which makes RotateTowards return its target without dividing by the angle.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta)
{
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

Vector3 Quaternion::EulerAngles() const
{
    // Inverse of Euler(): q = qy * qx * qz.
    Quaternion q = Normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // With x at about 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
    // takes up the whole turn. This also keeps a sine rounded past 1 away from asin.
    if (std::fabs(sinX) >= 0.9999f)
    {
        ex = std::copysign(Mathf::PI / 2.0f, sinX);
        ey = std::atan2(2.0f * (q.w * q.y - q.x * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
        if (sinX < 0) ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
    }
    else
    {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    auto wrap = [](float rad) { return Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f); };
    Vector3 e{wrap(ex), wrap(ey), wrap(ez)};
    // Repeat may return 360 itself; angles are reported below 360.
    if (e.x >= 360.0f) e.x = 0;
    if (e.y >= 360.0f) e.y = 0;
    if (e.z >= 360.0f) e.z = 0;
    return e;
}

Quaternion Quaternion::operator*(Quaternion o) const
{
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const
{
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    // Rotates by two cross products, which is correct for unit quaternions only.
    return v + t * w + Vector3::Cross(u, t);
}

Color Color::Lerp(Color a, Color b, float t)
{
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::string Color::ToHex(bool withAlpha) const
{
    // The clamp keeps each channel to two digits; 0.5 gives 127.5, rounded to 128 and written as
    // 80.
    auto ch = [](float v) { return static_cast<int>(std::lround(Mathf::Clamp01(v) * 255.0f)); };
    char buf[16];
    if (withAlpha)
        std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", ch(r), ch(g), ch(b), ch(a));
    else
        std::snprintf(buf, sizeof buf, "%02X%02X%02X", ch(r), ch(g), ch(b));
    return buf;
}

bool Bounds::Contains(Vector3 p) const
{
    Vector3 mn = Min(), mx = Max();
    return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
}

void Bounds::Encapsulate(Vector3 p)
{
    Vector3 mn = Vector3::Min(Min(), p), mx = Vector3::Max(Max(), p);
    // Center and extents both change: x from -1 to 1 with a point at 3 becomes center 1 and
    // extents 2.
    center = (mn + mx) * 0.5f;
    extents = (mx - mn) * 0.5f;
}

bool Bounds::Intersects(const Bounds& o) const
{
    Vector3 a0 = Min(), a1 = Max(), b0 = o.Min(), b1 = o.Max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const { return Vector3::Max(Min(), Vector3::Min(Max(), p)); }

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s)
{
    Matrix4x4 out;
    // Scale acts first, then rotation; the columns are the rotated, scaled axes, with the
    // translation in the last.
    Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
    out.m[0] = cx.x; out.m[1] = cx.y; out.m[2] = cx.z; out.m[3] = 0;
    out.m[4] = cy.x; out.m[5] = cy.y; out.m[6] = cy.z; out.m[7] = 0;
    out.m[8] = cz.x; out.m[9] = cz.y; out.m[10] = cz.z; out.m[11] = 0;
    out.m[12] = t.x; out.m[13] = t.y; out.m[14] = t.z; out.m[15] = 1;
    return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const
{
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
        {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
            r.At(row, c) = s;
        }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const
{
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const
{
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::InverseAffine() const
{
    // Inverse of the 3x3 part, then the translation.
    float a = At(0, 0), b = At(0, 1), c = At(0, 2);
    float d = At(1, 0), e = At(1, 1), f = At(1, 2);
    float g = At(2, 0), h = At(2, 1), i = At(2, 2);
    float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    Matrix4x4 r;
    // A matrix that flattens space has no inverse; the result is then a freshly constructed
    // Matrix4x4.
    if (std::fabs(det) < 1e-20f) return r;
    float inv = 1.0f / det;
    r.At(0, 0) = (e * i - f * h) * inv;
    r.At(0, 1) = (c * h - b * i) * inv;
    r.At(0, 2) = (b * f - c * e) * inv;
    r.At(1, 0) = (f * g - d * i) * inv;
    r.At(1, 1) = (a * i - c * g) * inv;
    r.At(1, 2) = (c * d - a * f) * inv;
    r.At(2, 0) = (d * h - e * g) * inv;
    r.At(2, 1) = (b * g - a * h) * inv;
    r.At(2, 2) = (a * e - b * d) * inv;
    Vector3 t{m[12], m[13], m[14]};
    Vector3 it = r.MultiplyVector(t);
    // The offset passes through the inverted 3x3 part before its sign flips: scale 2 with offset 4
    // gives 0.5 and -(4 * 0.5) = -2.
    r.m[12] = -it.x;
    r.m[13] = -it.y;
    r.m[14] = -it.z;
    return r;
}

} // namespace Engine
