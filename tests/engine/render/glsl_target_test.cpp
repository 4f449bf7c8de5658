/*
 * Pins down how shader source is fitted to desktop GL or ES, and how a context's version text is
 * judged. One sample source goes through the stripping step, and both results are checked: the
 * rewritten text and the list of defaults taken out of it. The version cases turn text into a
 * number and an ES flag, which Enough() then weighs together.
 */
#include "engine/render/gl/glsl_target.h"

#include <gtest/gtest.h>

#include "engine/platform/gl_context_info.h"

using namespace engine;

TEST(GlslTarget, HeadersPerTarget) {
    EXPECT_EQ(GlslHeader(false), "#version 330 core\n");
    const std::string es = GlslHeader(true);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. GLSL wants the version directive ahead of other code.
    EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u);
    EXPECT_NE(es.find("precision highp float;"), std::string::npos);
}

TEST(GlslTarget, UniformInitialisersMoveOutOfTheSource) {
    const std::string src =
        "//! blend alpha\n"
        "uniform vec4 _Color = vec4(1.0);\n"
        "uniform vec4 _offsets = vec4(0.0, 1.0, -2.5, 0.0); // trailing note\n"
        "  uniform float _timeFactor = -30.0;\n"
        "uniform int _Steps = 3;\n"
        "uniform sampler2D _MainTex;\n"
        "uniform mat4 _M = mat4(1.0);\n"
        "uniform vec3 _Odd = vec3(1.0, 2.0);\n"
        "uniform float _Expr = 1.0 / 3.0;\n"
        "float notAUniform = 2.0;";
    std::vector<UniformDefault> d;
    const std::string out = StripUniformInitialisers(src, d);
    EXPECT_EQ(out,
              "//! blend alpha\n"
              "uniform vec4 _Color;\n"
              "uniform vec4 _offsets; // trailing note\n"
              "  uniform float _timeFactor;\n"
              "uniform int _Steps;\n"
              "uniform sampler2D _MainTex;\n"
              // What cannot be read as plain values is left for the compiler to report.
              "uniform mat4 _M = mat4(1.0);\n"
              "uniform vec3 _Odd = vec3(1.0, 2.0);\n"
              "uniform float _Expr = 1.0 / 3.0;\n"
              "float notAUniform = 2.0;");
    // Seven uniforms have initialisers, but only the four readable ones are recorded, in source
    // order. The indexing below relies on this size.
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].name, "_Color");
    // A single scalar fills the vector: vec4(1.0) becomes four ones.
    EXPECT_EQ(d[0].values, (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(d[1].values, (std::vector<float>{0.0f, 1.0f, -2.5f, 0.0f}));
    EXPECT_EQ(d[2].type, "float");
    EXPECT_EQ(d[2].values, (std::vector<float>{-30.0f}));
    EXPECT_EQ(d[3].type, "int");
    // Integers are stored as floats too, so the type string is what tells them apart.
    EXPECT_EQ(d[3].values, (std::vector<float>{3.0f}));
}

TEST(GlContextInfo, ReadsDesktopAndEsVersions) {
    struct Case {
        const char* text;
        int number;
        bool es;
    };
    const Case cases[] = {
        {"4.5 (Core Profile) Mesa 22.3.6", 45, false},
        {"3.3 (Core Profile) Mesa 22.3.6", 33, false},
        {"OpenGL ES 3.0 (WebGL 2.0 (OpenGL ES 3.0 Chromium))", 30, true},
        {"OpenGL ES 2.0 (WebGL 1.0)", 20, true},
        {"", 0, false},
        {"garbage", 0, false},
    };
    for (const Case& c : cases) {
        int n = -1;
        // Both outputs start out wrong, so even empty or garbage text has to overwrite them with 0
        // and false.
        bool es = !c.es;
        GlContextInfo::ReadVersion(c.text, n, es);
        EXPECT_EQ(n, c.number) << c.text;
        EXPECT_EQ(es, c.es) << c.text;
    }
    GlContextInfo webgl2;
    webgl2.version = "OpenGL ES 3.0 (WebGL 2.0)";
    GlContextInfo::ReadVersion(webgl2.version, webgl2.versionNumber, webgl2.es);
    EXPECT_TRUE(webgl2.Enough());
    GlContextInfo webgl1 = webgl2;
    webgl1.versionNumber = 20;
    EXPECT_FALSE(webgl1.Enough());
    GlContextInfo gl32;
    gl32.versionNumber = 32;
    // 32 is refused here although 30 passed for ES above, so the number means little without the
    // flag.
    EXPECT_FALSE(gl32.Enough());
    gl32.versionNumber = 33;
    EXPECT_TRUE(gl32.Enough());
}
