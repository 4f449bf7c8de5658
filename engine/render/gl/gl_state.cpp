/*
 * Keeps a CPU-side mirror of GL state so that a run of similar draws issues only the calls that
 * change something. Reset puts the mirror and part of the context into a known start. After it,
 * UsePass makes a program current and uploads the frame's uniforms; SetPointLights, SetReceive and
 * ApplyMaterial then write to that program, so they must follow UsePass for the same pass.
 * ApplyState is independent of the program. Uniform values live in each program, which is why some
 * caches sit in the pass and others are cleared on a switch.
 */
#include <algorithm>
#include <cstring>

#include "engine/core/time.h"
#include "engine/render/gl/gl_common.h"
#include "engine/render/gl/gl_render_backend.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/material.h"

namespace engine::gl {

// The byte offsets are literals and have to match StreamVertex: three floats at 0, two at 12 and
// four at 20. glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER, so the stream
// buffer must be bound before this call.
void SetStreamLayout() {
    const auto stride = static_cast<GLsizei>(sizeof(StreamVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(20));
}

// Streamed vertices have no normal and no per-instance data: the attributes
// read these constants instead.
void SetStreamConstants() {
    glVertexAttrib3f(1, 0.0f, 0.0f, -1.0f);
    // Attributes 4 to 7 form an identity matrix, so an instance transform built from them leaves
    // positions unchanged. GL reads these constants only while the attribute's array is disabled.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    glVertexAttrib4f(8, 1, 1, 1, 1);
}

// Code that sets GL state directly, as ShadowMap does with the depth mask and a texture unit, can
// leave the mirror stale until this runs.
void GlState::Reset() {
    curProgram_ = 0;
    curPass_ = nullptr;
    curMaterial_ = nullptr;
    curTexture_ = nullptr;
    // -1 differs from the flags' 0 and 1, so the next ApplyState sets each of them whatever the
    // context holds.
    curBlend_ = curZWrite_ = curZTest_ = curCull_ = -1;
    curLights_ = ~0u;
    for (GLuint& b : boundTex_)
        b = 0;
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glFrontFace(GL_CW);  // meshes wind clockwise seen from the front
    glCullFace(GL_BACK);
}

// With depthAllowed false, both the depth test and depth writes go off, whatever the shader's
// render state asks for.
void GlState::ApplyState(const RenderState& st, bool depthAllowed) {
    const int blend = static_cast<int>(st.blend);
    if (blend != curBlend_) {
        ++stats_.frameStateChanges;
        curBlend_ = blend;
        switch (st.blend) {
            case Blend::Off:
                glDisable(GL_BLEND);
                break;
            case Blend::Alpha:
                glEnable(GL_BLEND);
                // Alpha has its own factors so that coverage adds up in the target: 0.5 drawn over
                // 0.5 gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case Blend::Premultiplied:
                glEnable(GL_BLEND);
                glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                break;
            case Blend::Additive:
                glEnable(GL_BLEND);
                // Zero and one for alpha leave the target's alpha as it was while the colour is
                // added.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                break;
        }
    }
    const int ztest = depthAllowed && st.ztest ? 1 : 0;
    if (ztest != curZTest_) {
        curZTest_ = ztest;
        if (ztest) {
            glEnable(GL_DEPTH_TEST);
            // Equal depth passes, so a later pass over the same geometry is not rejected by the
            // depth of the first.
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    const int zwrite = depthAllowed && st.zwrite ? 1 : 0;
    if (zwrite != curZWrite_) {
        curZWrite_ = zwrite;
        glDepthMask(zwrite ? GL_TRUE : GL_FALSE);
    }
    const int cull = st.cull ? 1 : 0;
    if (cull != curCull_) {
        curCull_ = cull;
        if (cull) {
            glEnable(GL_CULL_FACE);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
}

// Passes are compared by address, and a repeated pass returns before any upload. Changed frame
// uniforms therefore reach the current program only after a Reset or a switch to another pass.
void GlState::UsePass(const PassProgram& p, const FrameUniforms& fu) {
    if (curPass_ == &p) return;
    ++stats_.frameStateChanges;
    glUseProgram(p.program);
    curProgram_ = p.program;
    curPass_ = &p;
    // What was applied last went into the previous program's uniforms, so the material and the
    // lights have to be applied again.
    curMaterial_ = nullptr;
    curTexture_ = nullptr;
    curLights_ = ~0u;
    // Kept for ApplyMaterial, which asks for sRGB textures only in linear rendering.
    linear_ = fu.linear > 0.5f;
    if (p.uViewProj >= 0) glUniformMatrix4fv(p.uViewProj, 1, GL_FALSE, fu.viewProj.m);
    if (p.uCameraPos >= 0) glUniform3f(p.uCameraPos, fu.cameraPos.x, fu.cameraPos.y, fu.cameraPos.z);
    if (p.uLightDir >= 0) glUniform3f(p.uLightDir, fu.lightDir.x, fu.lightDir.y, fu.lightDir.z);
    if (p.uLightColor >= 0) glUniform3f(p.uLightColor, fu.lightColor.r, fu.lightColor.g, fu.lightColor.b);
    if (p.uAmbient >= 0) glUniform3f(p.uAmbient, fu.ambient.r, fu.ambient.g, fu.ambient.b);
    if (p.uTime >= 0) glUniform1f(p.uTime, Time::time());
    if (p.uShadowMatrix >= 0) glUniformMatrix4fv(p.uShadowMatrix, 1, GL_FALSE, fu.shadowMatrix.m);
    if (p.uShadowParams >= 0) glUniform4fv(p.uShadowParams, 1, fu.shadowParams);
    if (p.uFogColor >= 0) glUniform3f(p.uFogColor, fu.fogColor.r, fu.fogColor.g, fu.fogColor.b);
    if (p.uFogParams >= 0) glUniform3fv(p.uFogParams, 1, fu.fogParams);
}

// The key packs light indices at four bits each from bit 0, and their count in three bits from bit
// 16. For example, 0x20031 means two lights, at indices 1 and 3.
void GlState::SetPointLights(const PassProgram& p, const FrameUniforms& fu, uint32_t key) {
    if (key == curLights_ || p.uPointLightCount < 0) return;
    curLights_ = key;
    float v[8 * kMaxPointLights];
    int n = 0;
    const int count = static_cast<int>((key >> 16) & 7u);
    for (int i = 0; i < count && n < kMaxPointLights; ++i) {
        const int at = static_cast<int>((key >> (4 * i)) & 15u);
        // An index beyond this frame's lights is skipped without advancing n, so the uploaded
        // array has no gaps.
        if (at >= fu.pointLightCount) continue;
        std::memcpy(v + 8 * n, fu.pointLights + 8 * at, 8 * sizeof(float));
        ++n;
    }
    glUniform1i(p.uPointLightCount, n);
    // A light takes eight floats, which is two vec4 elements.
    if (n > 0 && p.uPointLights >= 0) glUniform4fv(p.uPointLights, 2 * n, v);
}

void GlState::SetReceive(PassProgram& p, bool receive) {
    const float v = receive ? 1.0f : 0.0f;
    // The last value is stored in the pass, not in GlState, because the program keeps its uniform
    // through switches.
    if (p.uShadowReceive < 0 || p.lastReceive == v) return;
    glUniform1f(p.uShadowReceive, v);
    p.lastReceive = v;
}

void GlState::ApplyMaterial(PassProgram& p, const Material* m, Texture* itemTexture, GlResources& resources) {
    // A null material is not skipped: null also marks the cache as empty, so a match would prove
    // nothing. Edits to a material's properties are not seen while this shortcut holds.
    if (curMaterial_ == m && curTexture_ == itemTexture && m) return;
    curMaterial_ = m;
    curTexture_ = itemTexture;
    // Every texture is made ready (uploads bind on whatever unit is active) before any is bound.
    Texture* main = itemTexture ? itemTexture : (m ? m->mainTexture() : nullptr);
    int tw = 0, th = 0;
    const bool srgb = linear_ && p.srgbTextures;
    const GLuint mainTex = resources.TextureFor(main, &tw, &th, srgb);
    // Indexed by texture unit, so units must stay below 8. An entry left at zero becomes the white
    // texture in BindTexture.
    GLuint slotTex[8] = {};
    for (UniformSlot& u : p.uniforms)
        if (u.unit > 0) slotTex[u.unit] = resources.TextureFor(m ? m->GetTexture(u.name) : nullptr, nullptr, nullptr, srgb);
    for (UniformSlot& u : p.uniforms) {
        if (u.unit >= 0) {
            BindTexture(u.unit, slotTex[u.unit], resources.white());
            continue;
        }
        float v[4];
        // The uniform's own defaults apply unless the material or its shader has a property of
        // that name.
        std::memcpy(v, u.defaults, sizeof v);
        if (m && m->HasProperty(u.name)) {
            if (u.type == GL_FLOAT) {
                v[0] = m->GetFloat(u.name);
            } else {
                Vector4 x = m->GetVector(u.name);
                v[0] = x.x;
                v[1] = x.y;
                v[2] = x.z;
                v[3] = x.w;
            }
        }
        // The comparison is bytewise and needs a first upload to be valid. The record belongs to
        // the uniform slot, so it still holds when the program comes back.
        if (u.known && std::memcmp(v, u.last, sizeof v) == 0) continue;
        std::memcpy(u.last, v, sizeof v);
        u.known = true;
        switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.location, v[0]);
                break;
            case GL_FLOAT_VEC2:
                glUniform2f(u.location, v[0], v[1]);
                break;
            case GL_FLOAT_VEC3:
                glUniform3f(u.location, v[0], v[1], v[2]);
                break;
            default:
                glUniform4f(u.location, v[0], v[1], v[2], v[3]);
                break;
        }
    }
    // The draw's own texture (sprite, glyph atlas, UI image) wins over the material's.
    BindTexture(p.mainTexUnit, mainTex, resources.white());
    if (p.uHasMainTex >= 0) glUniform1f(p.uHasMainTex, mainTex ? 1.0f : 0.0f);
    if (p.uTexelSize >= 0) {
        // A size left at zero counts as 1, which avoids dividing by zero. A 256 x 128 texture
        // gives (1/256, 1/128, 256, 128).
        float w = static_cast<float>(std::max(1, tw)), h = static_cast<float>(std::max(1, th));
        glUniform4f(p.uTexelSize, 1.0f / w, 1.0f / h, w, h);
    }
}

void GlState::BindTexture(int unit, GLuint tex, GLuint white) {
    if (tex == 0) tex = white;
    if (boundTex_[unit] == tex) return;
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, tex);
    boundTex_[unit] = tex;
}

}  // namespace engine::gl
