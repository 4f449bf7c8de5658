#pragma once
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector4.h"

namespace engine {

/// Column-major 4x4 matrix; m[col * 4 + row]. Column vectors: p' = M p.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 zero() {
        Matrix4x4 r;
        for (float& v : r.m)
            v = 0.0f;
        return r;
    }

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    [[nodiscard]] Vector4 GetColumn(int c) const {
        return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]};
    }
    [[nodiscard]] Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    void SetColumn(int c, Vector4 v) {
        m[c * 4] = v.x;
        m[c * 4 + 1] = v.y;
        m[c * 4 + 2] = v.z;
        m[c * 4 + 3] = v.w;
    }

    static Matrix4x4 TRS(Vector3 pos, Quaternion rot, Vector3 scale);
    static Matrix4x4 Translate(Vector3 v);
    static Matrix4x4 Rotate(Quaternion q);
    static Matrix4x4 Scale(Vector3 v);
    /// OpenGL-style projection (clip z in [-1, 1]); fov is vertical, in degrees.
    static Matrix4x4 Perspective(float fovDeg, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    /// View matrix looking from eye along +z convention (camera looks down its +z).
    static Matrix4x4 LookAt(Vector3 eye, Vector3 target, Vector3 up);

    /// General inverse; a singular matrix gives the zero matrix (never NaN).
    [[nodiscard]] Matrix4x4 inverse() const;
    [[nodiscard]] Matrix4x4 transpose() const;
    [[nodiscard]] float determinant() const;

    [[nodiscard]] Vector3 MultiplyPoint(Vector3 p) const;     ///< with perspective divide
    [[nodiscard]] Vector3 MultiplyPoint3x4(Vector3 p) const;  ///< affine only
    [[nodiscard]] Vector3 MultiplyVector(Vector3 v) const;    ///< no translation
    [[nodiscard]] Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

    friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
    friend Vector4 operator*(const Matrix4x4& a, Vector4 v);
};

}  // namespace engine
