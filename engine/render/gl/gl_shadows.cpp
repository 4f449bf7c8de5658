#include "engine/render/gl/gl_shadows.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::gl {

namespace {

// How far behind the fitted box (towards the light) casters are still drawn:
// a wall or a tree outside the view can throw its shadow into it.
constexpr float kCasterReach = 60.0f;

Vector3 Unproject(const Matrix4x4& inv, float x, float y, float z) {
    const Vector4 p = inv * Vector4(x, y, z, 1.0f);
    const float w = std::abs(p.w) > 1e-12f ? p.w : 1e-12f;
    return {p.x / w, p.y / w, p.z / w};
}

}  // namespace

ShadowFit FitShadowMap(const CameraState& camera, float distance, int mapSize) {
    ShadowFit fit;
    mapSize = std::max(1, mapSize);
    const Matrix4x4 inv = (camera.projection * camera.view).inverse();
    // The eight corners of the view between the near plane and `distance` (view depth).
    Vector3 corners[8];
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? 1.0f : -1.0f, y = (i & 2) ? 1.0f : -1.0f;
        const Vector3 n = Unproject(inv, x, y, -1.0f), f = Unproject(inv, x, y, 1.0f);
        const float dn = -camera.view.MultiplyPoint3x4(n).z, df = -camera.view.MultiplyPoint3x4(f).z;
        const float t = df - dn > 1e-6f ? Mathf::Clamp01((distance - dn) / (df - dn)) : 1.0f;
        corners[i] = n;
        corners[4 + i] = n + (f - n) * t;
    }
    Vector3 centre = Vector3::zero();
    for (const Vector3& c : corners)
        centre = centre + c * 0.125f;
    float radius = 0.0f;
    for (const Vector3& c : corners)
        radius = std::max(radius, (c - centre).magnitude());
    // The corners move rigidly with the camera, so the sphere's radius stays; rounded up so that
    // rounding noise does not change the texel size from frame to frame.
    radius = std::ceil(std::max(radius, 0.5f) * 8.0f) / 8.0f;

    Vector3 fwd = camera.lightDirection.normalized();
    if (fwd.sqrMagnitude() < 0.5f) fwd = Vector3(0, -1, 0);
    const Vector3 upHint = std::abs(fwd.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    const Vector3 right = Vector3::Cross(upHint, fwd).normalized();
    const Vector3 up = Vector3::Cross(fwd, right);

    const float texel = 2.0f * radius / static_cast<float>(mapSize);
    // The box moves across the light in whole texels: a texel of the map keeps covering the same
    // piece of the world while the camera runs along, and edges do not crawl.
    const float cx = std::floor(Vector3::Dot(centre, right) / texel) * texel;
    const float cy = std::floor(Vector3::Dot(centre, up) / texel) * texel;
    const float cz = Vector3::Dot(centre, fwd);
    const float zmin = cz - radius - kCasterReach, zmax = cz + radius;
    const float zr = zmax - zmin;

    Matrix4x4 m = Matrix4x4::identity();
    m(0, 0) = right.x / radius;
    m(0, 1) = right.y / radius;
    m(0, 2) = right.z / radius;
    m(0, 3) = -cx / radius;
    m(1, 0) = up.x / radius;
    m(1, 1) = up.y / radius;
    m(1, 2) = up.z / radius;
    m(1, 3) = -cy / radius;
    m(2, 0) = 2.0f * fwd.x / zr;
    m(2, 1) = 2.0f * fwd.y / zr;
    m(2, 2) = 2.0f * fwd.z / zr;
    m(2, 3) = -2.0f * zmin / zr - 1.0f;
    fit.lightViewProj = m;
    fit.radius = radius;
    fit.texelWorld = texel;
    return fit;
}

ShadowMap::~ShadowMap() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (tex_) glDeleteTextures(1, &tex_);
}

void ShadowMap::Ensure(int size) {
    size = std::max(1, size);
    if (tex_ && size == size_) return;
    if (!tex_) glGenTextures(1, &tex_);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    size_ = size;
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, tex_);
    // 24-bit depth, compared on sampling (WebGL2 and GLES 3 read these through sampler2DShadow, filtered).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        log::Error("render: the {0} x {0} shadow map is not drawable (status 0x{1:04x})", size, status);
    // Far everywhere until drawn: reads as lit.
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ShadowMap::BeginPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size_, size_);
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void ShadowMap::BindForSampling() const {
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace engine::gl
