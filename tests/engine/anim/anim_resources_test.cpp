/*
 * Tests that animator controllers load from JSON asset files and that a template can refer to one.
 * The fixture gives the world a temporary asset root, the tests write files beneath it, and
 * Resources finds them by a path relative to that root, without the extension.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animator.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/testing/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test processes that run at the same time out of each other's
// files.
fs::path MakeRoot() {
    fs::path p = fs::temp_directory_path() / ("lifespan_anim_res_" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

class AnimResources : public ::testing::Test {
protected:
    AnimResources()
        : root(MakeRoot()), world(engine::testing::TestWorldOptions(0.02f, 0.02f, root.string())) {}
    // Removing the tree lets the next test in this process start with an empty root of the same
    // name.
    ~AnimResources() override { fs::remove_all(root); }
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a later Load reads it.
        std::ofstream(p) << text;
    }
    // Must stay declared before world: members are built in declaration order, and the world's
    // options read root.
    fs::path root;
    engine::testing::TestWorld world;
};

const char* kRunner = R"({
  "kind": "animator",
  "clips": [{"name": "Run", "loop": true, "length": 1,
             "curves": [{"path": "Model", "property": "localScale",
                         "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [2, 2, 2]}]}]},
            {"name": "Dead", "length": 0.5}],
  "layers": [{"states": [{"name": "Run", "clip": "Run"}, {"name": "Dead", "clip": "Dead"}]}]
})";

}  // namespace

TEST_F(AnimResources, ControllerLoadsByPathAndTemplatesReferToIt) {
    Write("anim/runner.json", kRunner);
    Write("prefabs/runner.json", R"({
      "kind": "template",
      "root": {"name": "Runner",
               "components": [{"type": "Animator", "runtimeAnimatorController": "anim/runner", "speed": 1}],
               "children": [{"name": "Model"}]}
    })");
    auto* c = Resources::Load<AnimatorController>("anim/runner");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->animationClips().size(), 2u);
    EXPECT_EQ(Resources::Load<AnimatorController>("anim/runner"), c) << "cached";

    auto* tpl = Resources::Load<Template>("prefabs/runner");
    ASSERT_TRUE(tpl);
    SceneObject* runner = Instantiate(tpl);
    auto* animator = runner->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->runtimeAnimatorController.get(), c);
    // 25 steps of 0.02 s make 0.5 s, halfway along Run's scale curve from 1 to 2, hence 1.5.
    world.Step(25);
    EXPECT_NEAR(runner->transform()->Find("Model")->localScale().x, 1.5f, 1e-3);
    animator->Play("Dead", 0, 0.0f);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Dead"));
}

TEST_F(AnimResources, BrokenControllerIsRefusedWithALogLine) {
    Write("anim/broken.json",
          R"({"kind": "animator", "layers": [{"states": [{"name": "A", "clip": "X"}]}]})");
    log::Capture cap;
    EXPECT_FALSE(Resources::Load<AnimatorController>("anim/broken"));
    EXPECT_TRUE(cap.Contains("anim/broken: /layers/0/states/0/clip: no clip \"X\""));
    EXPECT_FALSE(Resources::Load<AnimatorController>("anim/missing"));
}
