/*
 * Pins down the conventions of the engine's vectors, quaternions, matrices and scalar helpers:
 * order and sign of rotations, clamping, rounding, and results for degenerate input. Expected
 * values are known answers or come from inverse operations that must lead back to the start. The
 * tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/core/math/math.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Math, EulerAppliesZThenXThenY) {
    // z first: +x turns to +y; then x 90: +y turns to +z; then y 90: +z turns to +x.
    Quaternion q = Quaternion::Euler(90, 90, 90);
    ExpectNear(q * Vector3::right(), Vector3::right());
    Quaternion qz = Quaternion::Euler(0, 0, 90), qx = Quaternion::Euler(90, 0, 0),
               qy = Quaternion::Euler(0, 90, 0);
    // Three unequal components, so a swapped order or sign can't reach the same result by
    // symmetry.
    ExpectNear(q * Vector3(0.3f, -1.2f, 2.0f), qy * (qx * (qz * Vector3(0.3f, -1.2f, 2.0f))));
    ExpectNear(qy * Vector3::forward(), Vector3::right());
    ExpectNear(qx * Vector3::forward(), Vector3::down());
}

TEST(Math, EulerRoundTrip) {
    const Vector3 cases[] = {{10, 20, 30},   {0, 0, 0},   {80, 190, 350},
                             {300, 45, 120}, {0, 270, 0}, {359, 1, 2}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 back = q.eulerAngles();
        // Compares rotations, not angles, since different triples can mean the same turn: (100, 0,
        // 0) equals (80, 180, 180).
        EXPECT_TRUE(Quaternion::Euler(back) == q) << e.x << "," << e.y << "," << e.z;
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Within the principal range the angles themselves come back.
    ExpectNear(Quaternion::Euler(10, 20, 30).eulerAngles(), {10, 20, 30}, 1e-3f);
    // At x = -90 the y and z turns share an axis, so the split between them is a convention: here
    // both read 0. Sine is flat near 90 degrees, so rounding costs more accuracy in the angle,
    // hence the wider tolerance.
    ExpectNear(Quaternion::Euler(-90, 0, 0).eulerAngles(), {270, 0, 0}, 1e-2f);
}

TEST(Math, LookRotationFacesForward) {
    // The last two are parallel to up, where a cross product with up is zero and gives no right
    // axis.
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {0, 1, 0}, {0, -1, 0}};
    for (Vector3 d : dirs) {
        Quaternion q = Quaternion::LookRotation(d);
        ExpectNear(q * Vector3::forward(), d.normalized());
    }
    ExpectNear(Quaternion::LookRotation({0, 0, 1}) * Vector3::up(), Vector3::up());
    EXPECT_TRUE(Quaternion::LookRotation(Vector3::zero()) == Quaternion::identity());
}

TEST(Math, VectorHelpers) {
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 1, 0}), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {0, 0, 0}), 0.0f);
    ExpectNear(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
    ExpectNear(Vector3::Slerp({1, 0, 0}, {0, 0, 1}, 0.5f), Vector3(1, 0, 1).normalized());
    ExpectNear(Vector3(0, 0, 0).normalized(), Vector3::zero());
    EXPECT_FLOAT_EQ(Mathf::Sign(0.0f), 1.0f);
    // Halves go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20.0f);
    // Wraps into the range from 0 up to 360, where fmod would keep the sign and give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359.0f);
    // With length 2 the value climbs to 2 and comes back, so 3 reads as 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1.0f);
}

TEST(Math, QuaternionSlerpAndAngle) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30.0f, 1e-3f);
    ExpectNear(Quaternion::Inverse(b) * (b * Vector3(1, 2, 3)), {1, 2, 3});
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {0, 1, 0}) * Vector3::right(), Vector3::up());
    // Opposite vectors have no unique turning axis; any perpendicular one will do, so only the
    // rotated vector is checked.
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {-1, 0, 0}) * Vector3::right(), Vector3::left());
}

TEST(Math, MatrixInverseAndZeroScale) {
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 50, 70), {2, 0.5f, 3});
    Vector3 p{0.4f, -2, 7};
    ExpectNear(m.inverse().MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f);
    // A zero scale makes the matrix singular, so dividing by its determinant would fill the
    // inverse with infinities or NaNs.
    Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), {1, 0, 1});
    Matrix4x4 inv = flat.inverse();
    for (float v : inv.m)
        EXPECT_TRUE(std::isfinite(v));
}
