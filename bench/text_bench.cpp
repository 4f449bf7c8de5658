// Cost of texts. A frame of N UI texts that did not change (their layouts and
// geometry are cached) against a frame of N images (the same traversal and
// draws, a quad each); a frame whose texts all change (a counter on every
// label: a new layout each); one layout of a line of rich text from warm glyph
// caches; and one preferredWidth query of an unchanged text.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/render/text_layout.h"
#include "engine/testing/test_world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

using namespace engine;

namespace {

struct UiScene {
    testing::TestWorld world;
    std::vector<Text*> texts;

    UiScene(int n, bool images) {
        SceneObject* canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<CanvasScaler>();
        for (int i = 0; i < n; ++i) {
            SceneObject* go = world.Create("e" + std::to_string(i), canvas);
            auto* rt = go->AddComponent<RectTransform>();
            rt->SetAnchors({0, 1}, {0, 1});
            rt->SetPivot({0, 1});
            rt->SetAnchoredPosition({static_cast<float>(i % 4) * 180.0f, -static_cast<float>(i / 4) * 40.0f});
            rt->SetSizeDelta({170, 36});
            if (images) {
                go->AddComponent<Image>();
            } else {
                auto* t = go->AddComponent<Text>();
                t->fontSize = 22;
                t->text = "Age <color=#FF0000>" + std::to_string(100 + i) + "</color> months";
                texts.push_back(t);
            }
        }
        world.Step();  // glyphs rasterised, layouts made
    }
};

void BM_UiFrameImages(benchmark::State& state) {
    UiScene s(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        s.world.Step();
}
BENCHMARK(BM_UiFrameImages)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_UiFrameUnchangedTexts(benchmark::State& state) {
    UiScene s(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        s.world.Step();
}
BENCHMARK(BM_UiFrameUnchangedTexts)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_UiFrameChangingTexts(benchmark::State& state) {
    UiScene s(static_cast<int>(state.range(0)), false);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < s.texts.size(); ++i)
            s.texts[i]->text = "Age <color=#FF0000>" +
                               std::to_string(100 + (frame + static_cast<int>(i)) % 200) + "</color> months";
        s.world.Step();
    }
}
BENCHMARK(BM_UiFrameChangingTexts)->Arg(50)->Unit(benchmark::kMicrosecond);

void BM_LayoutOneLine(benchmark::State& state) {
    testing::TestWorld w;
    TextSettings s;
    s.text = "The <b>quick</b> brown fox <color=red>jumps</color> over the lazy dog";
    s.fontSize = 24;
    s.wrap = true;
    s.width = 300;
    s.height = 200;
    s.truncate = true;
    TextLayout::Build(s, 0, 0);  // warm the glyphs
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Build(s, 0, 0));
}
BENCHMARK(BM_LayoutOneLine)->Unit(benchmark::kMicrosecond);

void BM_PreferredWidthUnchanged(benchmark::State& state) {
    UiScene s(1, false);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.texts[0]->preferredWidth());
}
BENCHMARK(BM_PreferredWidthUnchanged);

}  // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"BM_UiFrameUnchangedTexts/50", "BM_UiFrameImages/50"},
                                 {"BM_UiFrameChangingTexts/50", "BM_UiFrameImages/50"}});
}
