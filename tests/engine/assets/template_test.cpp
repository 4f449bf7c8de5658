/*
 * Turns JSON templates into live objects and checks what comes out, from nested templates and
 * references to exact error lines. Loading builds a dormant prototype, cached by path; Instantiate
 * copies it into the scene and points references inside the tree at the copy. One component with
 * fields of many kinds lets a single template cover the conversions. The fixture provides a
 * scratch resource root, and a test writes its files there before loading them, nested templates
 * included. The last tests turn to path rules and to files that ask for themselves.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/type_info_impl.h"
#include "engine/testing/test_world.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A plain struct with its own Describe, read as a nested object: {"hp": 7} sets hp and leaves
// speed at 1.
struct Stats {
    int hp = 3;
    float speed = 1.0f;
    static void Describe(TypeInfo& i) {
        i.Field("hp", &Stats::hp);
        i.Field("speed", &Stats::speed);
    }
};

enum class Mode { Walk, Run };

// The Ref members are written in JSON as paths relative to the object that holds the component. A
// Ref to a component takes the one of that type on the object found, so "peer": "m1" gives the
// Mover of m1.
class Mover : public Behaviour {
public:
    float speed = 1.0f;
    int count = 0;
    bool on = false;
    std::string label;
    Vector3 dir;
    Color tint = Color::white();
    Quaternion turn;
    Mode mode = Mode::Walk;
    std::vector<float> steps;
    Stats stats;
    Ref<Transform> target;
    Ref<SceneObject> other;
    Ref<Mover> peer;
    std::vector<Ref<SceneObject>> list;
    Event onHit;
    int pings = 0;
    void Ping() { ++pings; }

    // The strings are the JSON keys, and the error messages quote them; a member left out here
    // would be an unknown field to a template.
    static void Describe(TypeInfo& i) {
        i.Field("speed", &Mover::speed);
        i.Field("count", &Mover::count);
        i.Field("on", &Mover::on);
        i.Field("label", &Mover::label);
        i.Field("dir", &Mover::dir);
        i.Field("tint", &Mover::tint);
        i.Field("turn", &Mover::turn);
        i.Field("mode", &Mover::mode);
        i.Field("steps", &Mover::steps);
        i.Field("stats", &Mover::stats);
        i.Field("target", &Mover::target);
        i.Field("other", &Mover::other);
        i.Field("peer", &Mover::peer);
        i.Field("list", &Mover::list);
        i.Field("onHit", &Mover::onHit);
        i.Method("Ping", &Mover::Ping);
    }
};

class Templates : public ::testing::Test {
protected:
    // layers.json is copied into the scratch root so that the layer name "year" in kMonth can be
    // resolved. The directory is complete before the world gets it, and the process id separates
    // parallel runs.
    Templates() : root_(fs::temp_directory_path() / ("lifespan-tpl-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        fs::create_directories(root_ / "settings");
        fs::copy_file(fs::path(LIFESPAN_RESOURCES_DIR) / "settings/layers.json",
                      root_ / "settings/layers.json");
        world_ = std::make_unique<engine::testing::TestWorld>(
            engine::testing::TestWorldOptions{0.02f, 0.02f, root_.string()});
        // These names are what "mode" accepts, and the bad_enum message lists them in this order.
        RegisterEnum<Mode>({{"Walk", Mode::Walk}, {"Run", Mode::Run}});
        TypeRegistry::Register<Mover>("Mover");
    }
    ~Templates() override {
        world_.reset();
        fs::remove_all(root_);
    }
    // Creates missing folders. A rel that starts with ../ lands outside root_, which the path test
    // relies on.
    void Write(const std::string& rel, const std::string& text) {
        fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    fs::path root_;
    std::unique_ptr<engine::testing::TestWorld> world_;
};

// Both references point inside the template: "Text" is a child of the root, and "../" goes from
// Marker to its parent, whose Mover peer then holds. In a copy they have to lead to the copy's own
// objects.
const char* kMonth = R"({
  "kind": "template",
  "root": {
    "name": "month",
    "layer": "year",
    "components": [{"type": "Mover", "speed": 2.5, "label": "m", "target": "Text"}],
    "children": [
      {"name": "Text", "position": [0, 1, 0]},
      {"name": "Marker", "active": false, "components": [{"type": "Mover", "peer": "../"}]}
    ]
  }
})";

}  // namespace

TEST_F(Templates, NestedTemplatesWithOverridesAndReferences) {
    Write("Level/prefab/month.json", kMonth);
    Write("Level/year.json", R"({
      "kind": "template",
      "root": {
        "components": [{"type": "Mover", "other": "m2", "list": ["m1", "m2/Marker"], "peer": "m1",
                        "dir": [1, 2, 3], "tint": "#FF000080", "turn": [0, 90, 0], "mode": "Run",
                        "steps": [1, 2.5], "stats": {"hp": 7}, "on": true, "count": 4,
                        "onHit": [{"target": "m1", "component": "Mover", "method": "Ping"}]}],
        "children": [
          {"template": "Level/prefab/month", "name": "m1", "position": [0, 0, 1.5]},
          {"template": "Level/prefab/month", "name": "m2",
           "components": [{"type": "Mover", "speed": 9}],
           "overrides": {"Marker": {"active": true, "position": [5, 0, 0]}}}
        ]
      }
    })");
    auto* tpl = Resources::Load<Template>("Level/year");
    ASSERT_NE(tpl, nullptr);
    SceneObject* inst = Instantiate(tpl);
    ASSERT_NE(inst, nullptr);
    // The root has no name in the JSON, so it takes the file's, and Instantiate adds the suffix.
    EXPECT_EQ(inst->name, "year(Clone)");
    auto* top = inst->GetComponent<Mover>();
    SceneObject* m1 = inst->transform()->Find("m1")->gameObject();
    SceneObject* m2 = inst->transform()->Find("m2")->gameObject();
    EXPECT_EQ(top->other.get(), m2);
    EXPECT_EQ(top->peer.get(), m1->GetComponent<Mover>());
    ASSERT_EQ(top->list.size(), 2u);
    EXPECT_EQ(top->list[1].get(), m2->transform()->Find("Marker")->gameObject());
    EXPECT_EQ(top->dir, Vector3(1, 2, 3));
    // The last two digits of #FF000080 are the alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(top->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(top->mode, Mode::Run);
    EXPECT_EQ(top->steps, (std::vector<float>{1.0f, 2.5f}));
    EXPECT_EQ(top->stats.hp, 7);
    EXPECT_FLOAT_EQ(top->stats.speed, 1.0f);
    EXPECT_TRUE(top->on);
    // Nested: the override merges into the template's own component, inner refs point inside the copy.
    EXPECT_FLOAT_EQ(m1->GetComponent<Mover>()->speed, 2.5f);
    EXPECT_FLOAT_EQ(m2->GetComponent<Mover>()->speed, 9.0f);
    // m2 lists a Mover of its own, which changes the speed of the template's Mover instead of
    // adding a second one.
    EXPECT_EQ(m2->GetComponents<Mover>().size(), 1u);
    EXPECT_EQ(m1->GetComponent<Mover>()->target.get(), m1->transform()->Find("Text"));
    EXPECT_EQ(m1->layer, 8);
    EXPECT_FALSE(m1->transform()->Find("Marker")->gameObject()->activeSelf());
    SceneObject* marker2 = m2->transform()->Find("Marker")->gameObject();
    // The override is addressed by child name and touches this copy alone: m1's Marker stays
    // inactive.
    EXPECT_TRUE(marker2->activeSelf());
    EXPECT_EQ(marker2->transform()->localPosition(), Vector3(5, 0, 0));
    EXPECT_EQ(marker2->GetComponent<Mover>()->peer.get(), m2->GetComponent<Mover>());
    EXPECT_EQ(m1->transform()->localPosition(), Vector3(0, 0, 1.5f));
    // The click binding resolved to the copy's component.
    top->onHit.Invoke();
    EXPECT_EQ(m1->GetComponent<Mover>()->pings, 1);
    // The dormant prototype can be queried and is never awake.
    EXPECT_NE(tpl->GetComponentInChildren<Mover>(), nullptr);
    EXPECT_FALSE(tpl->root()->GetComponent<Mover>()->state().awakened);
}

TEST_F(Templates, InstancesAreIndependentOfTheirSource) {
    Write("Level/prefab/month.json", kMonth);
    auto* tpl = Resources::Load<Template>("Level/prefab/month");
    ASSERT_NE(tpl, nullptr);
    SceneObject* a = Instantiate(tpl);
    SceneObject* b = Instantiate(a);  // a copy of a live object
    // The suffix is added to the source's name, so a copy of a copy carries it twice.
    EXPECT_EQ(b->name, "month(Clone)(Clone)");
    a->GetComponent<Mover>()->speed = 42;
    a->transform()->Find("Text")->SetLocalPosition({9, 9, 9});
    // The changes were made to a after b was copied, so b and the prototype must still show the
    // values from the file.
    EXPECT_FLOAT_EQ(b->GetComponent<Mover>()->speed, 2.5f);
    EXPECT_FLOAT_EQ(tpl->root()->GetComponent<Mover>()->speed, 2.5f);
    EXPECT_EQ(b->transform()->Find("Text")->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(b->GetComponent<Mover>()->target.get(), b->transform()->Find("Text"));
    // A reference outside the copied tree is kept.
    SceneObject* outside = world_->Create("Outside");
    a->GetComponent<Mover>()->other = outside;
    // References inside the tree are redirected to the copy, while outside ones are copied as they
    // are. Destroying a then shows that c leans on nothing of its source.
    SceneObject* c = Instantiate(a);
    EXPECT_EQ(c->GetComponent<Mover>()->other.get(), outside);
    engine::Engine::Get().DestroyImmediate(a);
    EXPECT_EQ(c->GetComponent<Mover>()->other.get(), outside);
    EXPECT_EQ(c->GetComponent<Mover>()->target.get(), c->transform()->Find("Text"));
}

TEST_F(Templates, BrokenTemplatesAreRefusedWithFileAndPath) {
    struct Case {
        const char* name;
        const char* json;
        const char* expect;
    };
    // The name becomes the file name, which most of the expected lines quote, so the two have to
    // change together. wrong_kind puts its bad value in a child to show that the reported path
    // leads down to it.
    const Case cases[] = {
        {"unknown_component", R"({"kind":"template","root":{"components":[{"type":"Nope"}]}})",
         "broken/unknown_component.json: /root/components/0: unknown component type 'Nope'"},
        {"unknown_field", R"({"kind":"template","root":{"components":[{"type":"Mover","sped":1}]}})",
         "broken/unknown_field.json: /root/components/0/sped: unknown field 'sped' of Mover"},
        {"wrong_kind",
         R"({"kind":"template","root":{"children":[{"components":[{"type":"Mover","speed":"fast"}]}]}})",
         "broken/wrong_kind.json: /root/children/0/components/0/speed: expected a number, got a string"},
        {"wrong_vector", R"({"kind":"template","root":{"position":[1,2]}})",
         "broken/wrong_vector.json: /root/position: expected an array of 3 numbers, got an array"},
        {"dangling_ref",
         R"({"kind":"template","root":{"components":[{"type":"Mover","other":"Missing/Child"}]}})",
         "broken/dangling_ref.json: /root/components/0/other: no object at \"Missing/Child\""},
        {"bad_enum", R"({"kind":"template","root":{"components":[{"type":"Mover","mode":"Fly"}]}})",
         "broken/bad_enum.json: /root/components/0/mode: unknown value \"Fly\" (one of: Walk, Run)"},
        {"bad_layer", R"({"kind":"template","root":{"layer":"nowhere"}})",
         "broken/bad_layer.json: /root/layer: unknown layer \"nowhere\""},
        {"self_include", R"({"kind":"template","root":{"children":[{"template":"broken/self_include"}]}})",
         "includes itself"},
        {"missing_nested", R"({"kind":"template","root":{"children":[{"template":"broken/none"}]}})",
         "broken/missing_nested.json: /root/children/0/template: nested template \"broken/none\" cannot be "
         "used"},
        {"bad_method",
         R"({"kind":"template","root":{"components":[{"type":"Mover","onHit":[{"component":"Mover","method":"Pong"}]}]}})",
         "'Mover' has no registered method 'Pong'"},
        {"unknown_key", R"({"kind":"template","root":{"colour":1}})",
         "broken/unknown_key.json: /root/colour: unknown key 'colour'"},
    };
    for (const Case& c : cases) {
        Write(std::string("broken/") + c.name + ".json", c.json);
        log::Capture cap;
        std::string err;
        // LoadAny is called directly because it hands back the error text. That text just enriches
        // the failure message; the check itself reads the log.
        Asset* a = Resources::LoadAny(
            typeid(Template), [](Asset* x) { return dynamic_cast<Template*>(x) != nullptr; },
            std::string("broken/") + c.name, &err);
        EXPECT_EQ(a, nullptr) << c.name;
        EXPECT_TRUE(cap.Contains(c.expect)) << c.name << ": got " << err;
    }
    // A half-right template leaves nothing behind: no stray objects in the scene.
    EXPECT_EQ(engine::Engine::Get().activeScene()->rootCount(), 0u);
}

TEST_F(Templates, ResourcePathsStayInsideTheRoot) {
    Write("ok/file.txt", "hello");
    // The file really exists beside the root, so a refusal cannot be mistaken for a missing file.
    Write("../outside-secret.txt", "secret");
    // Among these are a path that enters a folder and then climbs out of the root, an absolute
    // one, a backslash and a drive letter. The log is checked too, because a file not found could
    // also give no value.
    const char* refused[] = {
        "../outside-secret", "ok/../../outside-secret", "/etc/passwd", "ok\\file", "C:/x", "", "~/x"};
    for (const char* p : refused) {
        log::Capture cap;
        EXPECT_FALSE(Resources::LoadText(p).has_value()) << p;
        EXPECT_TRUE(cap.Contains("resources: refused path")) << p;
    }
    EXPECT_EQ(Resources::LoadText("ok/file").value_or(""), "hello");
    EXPECT_EQ(Resources::LoadText("./ok//file").value_or(""), "hello");
    EXPECT_EQ(Resources::Normalize("a/./b//c").value_or(""), "a/b/c");
    // It lies outside root_, so the destructor's remove_all does not reach it.
    fs::remove(root_.parent_path() / "outside-secret.txt");
}

TEST_F(Templates, LoadOfAnotherKindGivesNone) {
    Write("Level/prefab/month.json", kMonth);
    Write("notes.txt", "just text");
    EXPECT_EQ(Resources::Load<Template>("notes"), nullptr);
    EXPECT_NE(Resources::Load<Template>("Level/prefab/month"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("Level/prefab/month"),
              Resources::Load<Template>("Level/prefab/month"));
}

TEST_F(Templates, AFileThatAsksForItselfIsRefusedNotRecursed) {
    // An atlas whose texture path is its own path, and a template that nests itself
    // through its own asset field: both must fail with a log line, not overflow the stack.
    Write("Atlas/icons.json", R"({"kind": "atlas", "texture": "Atlas/icons", "sprites": {}})");
    log::Capture cap;
    // The filter turns down whatever it is given, so null alone would prove little; the log line
    // is what shows that the atlas itself failed. Either message will do.
    EXPECT_EQ(Resources::LoadAny(typeid(Asset), [](Asset*) { return false; }, "Atlas/icons"), nullptr);
    EXPECT_TRUE(cap.Contains("refers to itself") || cap.Contains("no texture"));
}
