/*
 * Checks that a scroll view glides to its target, that the reported rate follows it, and that the
 * glide component removes itself at the end. Each physics step covers 5 % of the remaining
 * distance, so after n steps the position is 1 - 0.95^n.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/widgets.h"
#include "ui/register_types.h"
#include "ui/scroll_rate.h"

using engine::SceneObject;

namespace {

TEST(ScrollRate, GlidesFivePercentPerStepAndSnapsOntoTheTarget) {
    // One physics step per frame.
    engine::testing::TestWorld w(engine::testing::TestWorldOptions{0.02f, 0.02f});
    RegisterUiKitTypes();
    SceneObject* canvas = w.Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>();
    SceneObject* view = w.Create("view", canvas);
    auto* vrt = view->AddComponent<engine::RectTransform>();
    vrt->SetAnchors({0, 0}, {0, 0});
    vrt->SetPivot({0, 0});
    vrt->SetSizeDelta({300, 200});
    view->AddComponent<engine::Image>();
    SceneObject* content = w.Create("content", view);
    auto* crt = content->AddComponent<engine::RectTransform>();
    crt->SetAnchors({0, 0}, {0, 1});
    crt->SetPivot({0, 0.5f});
    // Content of 1300 in a view of 300 leaves 1000 units to scroll.
    crt->SetSizeDelta({1300, 0});
    auto* sr = view->AddComponent<engine::ScrollRect>();
    sr->content = crt;
    sr->vertical = false;
    // With inertia off, the scroll view adds no movement of its own to the glide.
    sr->inertia = false;
    sr->movementType = engine::ScrollRect::MovementType::Clamped;
    // The layout has to be up to date before a normalised position is set, as that depends on the
    // sizes of view and content.
    engine::Canvas::ForceUpdateCanvases();
    sr->SetHorizontalNormalizedPosition(0.0f);
    auto* rate = view->AddComponent<ScrollViewRateShow>();
    auto* glide = view->AddComponent<ScrollRectSlowChange>();  // target 1, the right end
    w.Step();
    EXPECT_NEAR(sr->horizontalNormalizedPosition(), 0.05f, 1e-4f);
    w.Step(9);
    // Ten steps in total: 1 - 0.95^10 is about 0.401.
    EXPECT_NEAR(sr->horizontalNormalizedPosition(), 1.0f - std::pow(0.95f, 10.0f), 1e-3f);
    EXPECT_NEAR(rate->MoveRate, sr->horizontalNormalizedPosition(), 1e-3f);
    // 1 - 0.95^n is within 0.008 of 1 from n = 95; the next step snaps and ends.
    w.Step(84);
    // After 94 steps the position is about 0.99195, just short of the threshold, so the component
    // must still be there.
    EXPECT_LT(sr->horizontalNormalizedPosition(), 0.992f);
    EXPECT_NE(view->GetComponent<ScrollRectSlowChange>(), nullptr);
    w.Step(4);
    EXPECT_FLOAT_EQ(sr->horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(view->GetComponent<ScrollRectSlowChange>(), nullptr);
    (void)glide;
    // Without a scroll view the glide removes itself.
    SceneObject* bare = w.Create("bare");
    bare->AddComponent<ScrollRectSlowChange>();
    w.Step(2);
    EXPECT_EQ(bare->GetComponent<ScrollRectSlowChange>(), nullptr);
}

}  // namespace
