/*
 * Exercises the built-in meshes and the ownership rules of materials. Meshes are fetched by type
 * and by path, then checked for counts, bounds, indices and outward faces. Materials are checked
 * from the value lookup that falls back to the shader, through the copies a renderer makes on
 * demand, to loading from JSON. The thread through the material tests is who shares an object and
 * who has a copy, since a write to a shared one shows up in every renderer using it.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/testing/test_world.h"

namespace engine {
namespace {

using testing::TestWorld;

// One expected built-in mesh. A negative count skips the exact comparison, leaving only the check
// that there are some triangles.
struct PrimitiveCase {
    PrimitiveType type;
    const char* path;
    int vertices;  // -1: not fixed
    int triangles;
    Vector3 size;
};

TEST(Mesh, PrimitivesHaveTheirShapeAndValidIndices) {
    // The cube needs 24 vertices, four for each of six faces, because corners can't be shared
    // between faces with different normals. The plane is a grid of 10 by 10 cells: 11 * 11 = 121
    // vertices and 10 * 10 * 2 = 200 triangles.
    const PrimitiveCase cases[] = {
        {PrimitiveType::Cube, "builtin/cube", 24, 12, {1, 1, 1}},
        {PrimitiveType::Quad, "builtin/quad", 4, 2, {1, 1, 0}},
        {PrimitiveType::Plane, "builtin/plane", 121, 200, {10, 0, 10}},
        {PrimitiveType::Sphere, "builtin/sphere", -1, -1, {1, 1, 1}},
        {PrimitiveType::Capsule, "builtin/capsule", -1, -1, {1, 2, 1}},
        {PrimitiveType::Cylinder, "builtin/cylinder", -1, -1, {1, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Mesh* m = Mesh::Primitive(c.type);
        ASSERT_NE(m, nullptr);
        // Lookup by type and by path must give the same object, not two equal meshes.
        EXPECT_EQ(Mesh::Builtin(c.path), m);
        EXPECT_EQ(m->resourcePath, c.path);
        if (c.vertices >= 0) {
            EXPECT_EQ(m->vertexCount(), c.vertices);
        }
        if (c.triangles >= 0) {
            EXPECT_EQ(m->triangleCount(), c.triangles);
        }
        EXPECT_GT(m->triangleCount(), 0);
        std::string why;
        EXPECT_TRUE(m->Validate(&why)) << why;
        EXPECT_EQ(m->normals.size(), m->vertices.size());
        EXPECT_EQ(m->uv.size(), m->vertices.size());
        Vector3 s = m->bounds.size();
        EXPECT_NEAR(s.x, c.size.x, 1e-3f);
        EXPECT_NEAR(s.y, c.size.y, 1e-3f);
        EXPECT_NEAR(s.z, c.size.z, 1e-3f);
        // Size alone would accept a shifted mesh, so the centre has to sit at the origin as well.
        EXPECT_NEAR(m->bounds.center.magnitude(), 0.0f, 1e-4f);
        // Outward faces: each triangle's normal (clockwise winding) agrees with its vertex normals.
        for (int t = 0; t < m->triangleCount(); ++t) {
            Vector3 a = m->vertices[m->triangles[t * 3]], b = m->vertices[m->triangles[t * 3 + 1]],
                    cc = m->vertices[m->triangles[t * 3 + 2]];
            // Swapping two indices of a triangle flips this cross product and makes the dot
            // product negative. A triangle without area gives zero and fails too.
            Vector3 n = Vector3::Cross(b - a, cc - a);
            Vector3 vn = m->normals[m->triangles[t * 3]];
            ASSERT_GT(Vector3::Dot(n, vn), 0.0f) << c.path << " triangle " << t;
        }
    }
    EXPECT_EQ(Mesh::Builtin("builtin/teapot"), nullptr);
}

TEST(Material, ValuesFallBackToShaderDefaults) {
    Shader* rim = Shader::Find("Custom/RimLight");
    ASSERT_NE(rim, nullptr);
    Material m(rim);
    EXPECT_TRUE(m.HasProperty("_RimMin"));
    EXPECT_FLOAT_EQ(m.GetFloat("_RimMax"), 1.0f);
    EXPECT_FALSE(m.HasProperty("_Nope"));
    // Setting a value the shader doesn't declare is allowed, and from then on the property counts
    // as present.
    m.SetFloat("_Nope", 2.0f);
    EXPECT_TRUE(m.HasProperty("_Nope"));
    m.SetColor(Color(1, 0, 0, 0.5f));
    EXPECT_EQ(m.GetColor("_Color"), Color(1, 0, 0, 0.5f));
    Material copy(m);
    copy.SetFloat("_RimMin", 0.25f);
    // The copy took 0.25, while the source still reads the shader's default of 0.5.
    EXPECT_FLOAT_EQ(m.GetFloat("_RimMin"), 0.5f);
    EXPECT_EQ(copy.color(), Color(1, 0, 0, 0.5f));
    EXPECT_NE(copy.id(), m.id());
    log::Capture cap;
    EXPECT_EQ(Shader::Find("No/Such"), nullptr);
    EXPECT_TRUE(cap.Contains("No/Such"));
}

TEST(Material, RendererMaterialsMakePerRendererCopiesSharedOnesAreShared) {
    TestWorld w;
    Material shared(Shader::Find("Standard"));
    shared.name = "Body";
    auto* r1 = w.Create("A")->AddComponent<MeshRenderer>();
    auto* r2 = w.Create("B")->AddComponent<MeshRenderer>();
    r1->SetSharedMaterial(&shared);
    r2->SetSharedMaterial(&shared);

    // The first call to material() replaces the shared material in the slot with a private copy.
    // Later calls return that same copy, so code that only wants to look should use
    // sharedMaterial().
    Material* own = r1->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &shared);
    EXPECT_EQ(own->name, "Body (Instance)");
    EXPECT_EQ(r1->material(), own);        // one copy per slot, kept
    EXPECT_EQ(r1->sharedMaterial(), own);  // the renderer now uses its copy
    own->SetColor(Color::red());
    EXPECT_EQ(shared.color(), Color::white());
    EXPECT_EQ(r2->sharedMaterial(), &shared);

    // Shared material changes reach every renderer still using it.
    shared.SetFloat("_Metallic", 1.0f);
    EXPECT_FLOAT_EQ(r2->sharedMaterial()->GetFloat("_Metallic"), 1.0f);

    // Setting materials stores what is given, without copies.
    Material other(Shader::Find("Unlit/Color"));
    r2->SetMaterials({&other, &shared});
    EXPECT_EQ(r2->sharedMaterials[0].get(), &other);
    EXPECT_EQ(r2->sharedMaterials[1].get(), &shared);
}

TEST(Material, ClonedRendererOwnsItsOwnInstances) {
    TestWorld w;
    Material shared(Shader::Find("Standard"));
    auto* r1 = w.Create("A")->AddComponent<MeshRenderer>();
    r1->SetSharedMaterial(&shared);
    r1->material()->SetFloat("_Glossiness", 0.9f);
    // Copying the renderer must copy its private material as well, values included, or two
    // renderers would write to one instance.
    auto clone = std::make_unique<MeshRenderer>(*r1);
    Material* cm = clone->sharedMaterial();
    ASSERT_NE(cm, nullptr);
    EXPECT_NE(cm, r1->sharedMaterial());
    EXPECT_FLOAT_EQ(cm->GetFloat("_Glossiness"), 0.9f);
    // With the original object destroyed, the clone must still read 0.9 from its own material.
    Engine::Get().DestroyImmediate(r1->gameObject());
    EXPECT_FLOAT_EQ(clone->sharedMaterial()->GetFloat("_Glossiness"), 0.9f);
}

TEST(Material, JsonResourceReadsValuesAndRefusesBadOnes) {
    std::string err;
    auto m = Material::FromJson(
        R"({"kind": "material", "shader": "Custom/RimLight", "floats": {"_RimMin": 0.3},
            "colors": {"_Color": "#FF000080"}, "renderQueue": "Transparent"})",
        nullptr, err);
    ASSERT_NE(m, nullptr) << err;
    EXPECT_FLOAT_EQ(m->GetFloat("_RimMin"), 0.3f);
    // The last two hex digits are alpha: 80 is 128, so about 0.502.
    EXPECT_NEAR(m->color().a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(m->renderQueue(), RenderQueue::Transparent);
    // Each entry fails for its own reason: no shader, an unknown shader, text where a number
    // belongs, a colour with one component, a texture that the lookup below can't supply, and text
    // that isn't JSON.
    const char* bad[] = {R"({"kind": "material"})",
                         R"({"shader": "Nope/Nope"})",
                         R"({"shader": "Standard", "floats": {"_A": "x"}})",
                         R"({"shader": "Standard", "colors": {"_Color": [1]}})",
                         R"({"shader": "Standard", "textures": {"_MainTex": "tex/none"}})",
                         "not json"};
    for (const char* b : bad) {
        // Cleared on each pass, so a message left by the previous entry can't satisfy the check
        // for this one.
        err.clear();
        EXPECT_EQ(Material::FromJson(
                      b, [](const std::string&) { return nullptr; }, err),
                  nullptr)
            << b;
        EXPECT_FALSE(err.empty()) << b;
    }
    auto s = Shader::FromJson(R"({"kind": "shader", "name": "Test/Bloom", "passes": 3, "supported": false,
        "properties": {"_bloomFactor": {"type": "float", "default": 0.5}, "_BlurTex": {"type": "texture"}}})",
                              err);
    ASSERT_NE(s, nullptr) << err;
    EXPECT_EQ(s->passCount, 3);
    EXPECT_FALSE(s->isSupported());
    // The material sets nothing itself, so 0.5 can only come from the default parsed into the
    // shader.
    EXPECT_FLOAT_EQ(Material(s.get()).GetFloat("_bloomFactor"), 0.5f);
    EXPECT_EQ(Shader::FromJson(R"({"name": "X", "properties": {"_a": {"type": "matrix"}}})", err), nullptr);
}

}  // namespace
}  // namespace engine
