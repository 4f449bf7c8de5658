// The game's own texts with the shipped font: every label of the game scene
// shows all of its lines inside its rect (none cut by truncation, no word
// broken to wrap), on each screen it appears.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/register_types.h"
#include "engine/assets/scene_manager.h"
#include "engine/core/objects.h"
#include "engine/core/scene_object.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/publisher_analytics.h"
#include "game/register_types.h"

namespace {

TEST(ShippedTexts, EveryLabelOfTheGameSceneFitsItsRect) {
    engine::testing::TestWorld world;
    RegisterCoreTypes();
    RegisterGameTypes();
    world.engine().SetService<PublisherAnalytics>(std::make_shared<RecordingPublisherAnalytics>());
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game"));
    world.Step(5);
    engine::Canvas::ForceUpdateCanvases();
    auto texts = engine::FindObjectsOfType<engine::Text>(true);
    ASSERT_FALSE(texts.empty());
    int checked = 0;
    for (engine::Text* t : texts) {
        if (t->text.empty()) continue;
        std::string path;
        for (engine::SceneObject* o = t->gameObject(); o; o = o->parent())
            path = o->name + (path.empty() ? "" : "/") + path;
        SCOPED_TRACE(path + " '" + t->text + "'");
        const engine::TextLayout& l = t->layout();
        engine::Rect r = t->rectTransform()->rect();
        EXPECT_EQ(l.visibleLineCount, l.lineCount);
        EXPECT_FALSE(l.splitWord);
        EXPECT_LE(l.width, r.width + 0.5f);
        EXPECT_LE(l.height, r.height + 0.5f);
        EXPECT_FALSE(l.glyphs.empty());
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
