/*
 * Runs resource loading end to end against real files in a temporary folder. The fixture writes a
 * small picture and starts a world rooted there; each test then adds its own JSON or font files
 * and loads them by path without extension. The same picture is reached as a texture, as a sprite,
 * through a material and from a template, and pointer comparisons show that these share one cached
 * object. Broken files are checked for both their result and what they log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/font_cache.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/testing/test_world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh resource folder and a world that reads from it. Files may be written
// after the world exists, as long as they are there before the Load that names them.
class RenderAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests in one run don't meet in the same folder.
        // Removing it first clears whatever an interrupted run left behind.
        root_ =
            fs::temp_directory_path() /
            ("lifespan_render_assets_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        // A 4 x 2 picture: bottom row red, top row blue.
        Texture2D pic(4, 2);
        for (int x = 0; x < 4; ++x) {
            pic.SetPixel(x, 0, Color::red());
            pic.SetPixel(x, 1, Color::blue());
        }
        auto png = pic.EncodeToPNG();
        WriteBytes("ui/bar.png", std::string(png.begin(), png.end()));
        testing::TestWorldOptions o;
        o.resourceRoot = root_.string();
        world_ = std::make_unique<testing::TestWorld>(o);
    }
    void TearDown() override {
        // The world goes before its files, so nothing it owns outlives the folder it was rooted
        // in.
        world_.reset();
        fs::remove_all(root_);
    }
    // Creates missing parent folders, so callers can pass nested paths. Binary mode keeps PNG and
    // font bytes unchanged on platforms that translate line ends. The stream is a temporary and
    // closes at the end of the statement, so a Load on the next line sees the whole file.
    void WriteBytes(const std::string& rel, const std::string& bytes) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << bytes;
    }
    fs::path root_;
    std::unique_ptr<testing::TestWorld> world_;
};

TEST_F(RenderAssets, PngLoadsAsTextureAndAsWholeImageSprite) {
    auto* tex = Resources::Load<Texture2D>("ui/bar");
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->GetPixel(1, 0), Color::red());
    // Half of the height 2 is row 1, the blue top row. An upside-down decode would swap this
    // colour with the red one above.
    EXPECT_EQ(tex->GetPixel(1, tex->height() / 2), Color::blue());
    auto* spr = Resources::Load<Sprite>("ui/bar");
    ASSERT_NE(spr, nullptr);
    EXPECT_EQ(spr->texture(), tex);  // one picture, shared
    EXPECT_EQ(spr->pivotNormalized(), Vector2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(spr->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(spr->rect(), Rect(0, 0, 4, 2));
    // The path exists, but asking for a type it can't provide gives null, not a wrongly typed
    // object.
    EXPECT_EQ(Resources::Load<Material>("ui/bar"), nullptr);  // another kind
}

TEST_F(RenderAssets, MaterialShaderAtlasAndBrokenFiles) {
    WriteBytes("shaders/Test/Glow.json",
               R"({"kind": "shader", "name": "Test/Glow", "queue": "Transparent",
                   "properties": {"_Glow": {"type": "float", "default": 2}}})");
    WriteBytes("materials/glow.json",
               R"({"kind": "material", "shader": "Test/Glow", "textures": {"_MainTex": "ui/bar"}})");
    WriteBytes(
        "Atlas/icons.json",
        R"({"kind": "atlas", "texture": "ui/bar", "sprites": [{"name": "left", "rect": [0, 0, 2, 2]}]})");
    WriteBytes("materials/broken.json", R"({"kind": "material", "shader": "No/Such"})");
    auto* m = Resources::Load<Material>("materials/glow");
    ASSERT_NE(m, nullptr);
    // The shader comes from a file here, and finding it by name must give the very object the
    // material uses.
    EXPECT_EQ(m->shader(), Shader::Find("Test/Glow"));
    // The material file sets neither the value nor the queue, so both are inherited from the
    // shader.
    EXPECT_FLOAT_EQ(m->GetFloat("_Glow"), 2.0f);
    EXPECT_EQ(m->renderQueue(), RenderQueue::Transparent);
    EXPECT_EQ(m->mainTexture(), Resources::Load<Texture2D>("ui/bar"));
    EXPECT_EQ(Resources::Load<Material>("materials/glow"), m);  // one shared, cached object
    auto* atlas = Resources::Load<SpriteAtlas>("Atlas/icons");
    ASSERT_NE(atlas, nullptr);
    ASSERT_NE(atlas->GetSprite("left"), nullptr);
    log::Capture cap;
    EXPECT_EQ(Resources::Load<Material>("materials/broken"), nullptr);
    // The message has to name the broken file, not just the shader that wasn't found.
    EXPECT_TRUE(cap.Contains("broken.json"));
    EXPECT_NE(Mesh::Builtin("builtin/cube"), nullptr);
    // Built-in meshes load through the same call as files, though nothing by that path exists in
    // the folder.
    ASSERT_NE(Resources::Load<Mesh>("builtin/cube"), nullptr);
    EXPECT_EQ(Resources::Load<Mesh>("builtin/cube")->vertexCount(), 24);
}

TEST_F(RenderAssets, TemplatesSetRenderAndUiFields) {
    WriteBytes("materials/red.json",
               R"({"kind": "material", "shader": "Unlit/Color", "colors": {"_Color": [1, 0, 0]}})");
    // Covers references to other resources, enum names, numbers, nested lists and a child object
    // in one template. The material path needs the file written just above.
    WriteBytes("prefabs/thing.json", R"({
      "kind": "template",
      "root": {
        "name": "thing",
        "components": [
          {"type": "MeshFilter", "sharedMesh": "builtin/sphere"},
          {"type": "MeshRenderer", "sharedMaterials": ["materials/red"], "sortingOrder": 3},
          {"type": "Camera", "orthographic": true, "orthographicSize": 7, "clearFlags": "SolidColor"},
          {"type": "ParticleSystem", "rateOverTime": 4, "bursts": [{"time": 0.5, "count": 2}]}
        ],
        "children": [{"name": "ui", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0], "sizeDelta": [0, 50]},
          {"type": "Image", "sprite": "ui/bar", "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25,
           "raycastTarget": false},
          {"type": "Button", "interactable": false}]}]
      }
    })");
    auto* tpl = Resources::Load<Template>("prefabs/thing");
    ASSERT_NE(tpl, nullptr);
    SceneObject* obj = Instantiate(tpl);
    ASSERT_NE(obj, nullptr);
    // The mesh's name is the last part of its path, without the builtin prefix.
    EXPECT_EQ(obj->GetComponent<MeshFilter>()->sharedMesh->name, "sphere");
    auto* mr = obj->GetComponent<MeshRenderer>();
    // The file gives only three components, so equality with red also checks the alpha that gets
    // filled in.
    EXPECT_EQ(mr->sharedMaterial()->color(), Color::red());
    EXPECT_EQ(mr->sortingOrder, 3);
    EXPECT_FLOAT_EQ(obj->GetComponent<Camera>()->orthographicSize, 7.0f);
    EXPECT_EQ(obj->GetComponent<Camera>()->clearFlags, CameraClearFlags::SolidColor);
    EXPECT_EQ(obj->GetComponent<ParticleSystem>()->bursts.size(), 1u);
    SceneObject* ui = obj->transform()->Find("ui")->gameObject();
    // Listing a RectTransform among the components must make it the object's transform, not add a
    // second one beside it.
    auto* rt = dynamic_cast<RectTransform*>(ui->transform());
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->anchorMax(), Vector2(1, 0));
    auto* img = ui->GetComponent<Image>();
    EXPECT_FLOAT_EQ(img->fillAmount(), 0.25f);
    EXPECT_EQ(img->fillMethod, Image::FillMethod::Horizontal);
    EXPECT_FALSE(img->raycastTarget);
    // The sprite named in the template is the cached one, not a copy loaded for this image.
    EXPECT_EQ(img->sprite.get(), Resources::Load<Sprite>("ui/bar"));
    EXPECT_FALSE(ui->GetComponent<Button>()->interactable);
}

TEST_F(RenderAssets, FontFilesLoadAndBrokenOnesLeaveTheDefaultFont) {
    // Borrows the engine's default font as a known good file, so the test needs no font of its
    // own.
    std::ifstream src(FontCache::DefaultFontPath(true), std::ios::binary);
    ASSERT_TRUE(src.good());
    // The empty braces build the end-of-stream iterator, so this copies the file byte for byte.
    WriteBytes("fonts/heading.ttf", std::string(std::istreambuf_iterator<char>(src), {}));
    WriteBytes("fonts/broken.ttf", "not a font at all");
    auto* heading = Resources::Load<Font>("fonts/heading");
    ASSERT_NE(heading, nullptr);
    EXPECT_NE(heading->path.find("heading.ttf"), std::string::npos);
    // Capturing starts before the broken load and lasts to the end of the test, so the final count
    // also covers drawing.
    log::Capture cap;
    Font* broken = Resources::Load<Font>("fonts/broken");
    ASSERT_NE(broken, nullptr);  // loads, so that templates naming it still load
    EXPECT_EQ(cap.Count("broken.ttf: not a readable font"), 1u);
    // Texts naming them: one draws with its own file, the other with the default font.
    WriteBytes("prefabs/labels.json", R"({
      "kind": "template",
      "root": {"name": "labels", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]}],
        "children": [
          {"name": "a", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]},
                                       {"type": "Text", "text": "Hello", "font": "fonts/heading"}]},
          {"name": "b", "components": [{"type": "RectTransform", "sizeDelta": [300, 60]},
                                       {"type": "Text", "text": "Hello", "font": "fonts/broken"}]}]}
    })");
    auto* tpl = Resources::Load<Template>("prefabs/labels");
    ASSERT_NE(tpl, nullptr);
    SceneObject* obj = Instantiate(tpl);
    ASSERT_NE(obj, nullptr);
    auto* a = obj->transform()->Find("a")->gameObject()->GetComponent<Text>();
    auto* b = obj->transform()->Find("b")->gameObject()->GetComponent<Text>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->font.get(), heading);
    // The text keeps pointing at the broken font; the default is substituted only when glyphs are
    // drawn.
    EXPECT_EQ(b->font.get(), broken);
    UIMesh ma, mb;
    a->PopulateMesh(ma);
    b->PopulateMesh(mb);
    // Five letters, each a quad of two triangles with six indices, make 30. The broken font must
    // lay out just as many.
    EXPECT_EQ(ma.indices.size(), 5u * 6u);
    EXPECT_EQ(mb.indices.size(), 5u * 6u);
    EXPECT_NE(a->mainTexture(), b->mainTexture());  // the heading file's atlas, the default's
    // A null font asks the cache for the default face. Matching its first page at the same size
    // proves where the broken text's glyphs came from.
    EXPECT_EQ(b->mainTexture(), FontCache::Face(nullptr, b->fontSize, false)->page(0));
    EXPECT_EQ(cap.Count("not a readable font"), 1u);  // reported once, at load
}

}  // namespace
}  // namespace engine
