/*
 * Keeps the run's screen elements in step with the game. The jump bar, the level label and the
 * segment row refresh on game events, while the age text is read again every frame. Values come
 * from the current runner or level flow, and an element whose source is absent keeps what it
 * shows. The segment row works in two steps: an event stores the number of goals and their rates,
 * and the next `Update` resizes the row if that number changed.
 */
#include "game/jump_bar_ui.h"

#include <algorithm>
#include <string>

#include "engine/core/type_info_impl.h"
#include "engine/ui/rect_transform.h"
#include "game/event_dispacher.h"
#include "game/game_event_str.h"
#include "game/level_info_config.h"
#include "game/life_player.h"

engine::Ref<JumpBarUI> JumpBarUI::instance;

void JumpBarUI::Start() {
    instance = engine::Ref<JumpBarUI>(this);
    const engine::Ref<engine::Object> self(this);
    GameEvent::addListener(GameEventStr::ReStartGame, self, [this] { ResetBar(); });
    GameEvent::addListener(GameEventStr::flushJumpBarUI, self, [this] { flushJumpBarUI(); });
    GameEvent::addListener(GameEventStr::ShowNextUI, self, [this] { HideUI(); });
    gameObject()->SetActive(false);
    if (engine::Image* image = img.get()) {
        image->SetFillAmount(1.0f);
        // The component goes on the image's object, and only if there is an image; otherwise `bar`
        // keeps its value and the methods below check it.
        bar = engine::Ref<BarSlowChange>(image->gameObject()->AddComponent<BarSlowChange>());
    }
}

void JumpBarUI::ResetBar() {
    if (BarSlowChange* b = bar.get()) {
        // The target must be set first, because `SetToTarget` then applies it.
        b->SetTargetRate(1.0f);
        b->SetToTarget();
    }
}

void JumpBarUI::HideUI() {
    // Reset before hiding, so that the bar is full when it next appears.
    ResetBar();
    gameObject()->SetActive(false);
}

void JumpBarUI::flushJumpBarUI() {
    BarSlowChange* b = bar.get();
    LifePlayer* runner = LifePlayer::instance.get();
    // Sets only the target; how the fill gets there is left to `BarSlowChange`.
    if (b && runner) b->SetTargetRate(runner->GetJumpRate());
}

void JumpBarUI::Describe(engine::TypeInfo& info) {
    info.Field("img", &JumpBarUI::img);
    info.Field("bar", &JumpBarUI::bar);
}

void YearMonthUI::Start() {
    text = engine::Ref<engine::Text>(gameObject()->GetComponent<engine::Text>());
}

void YearMonthUI::Update() {
    LifePlayer* runner = LifePlayer::instance.get();
    engine::Text* t = text.get();
    if (runner && t) t->text = runner->GetMonthStr();
}

void YearMonthUI::Describe(engine::TypeInfo& info) {
    info.Field("text", &YearMonthUI::text);
}

void LevelNumUI::Start() {
    // A text chosen in the scene wins; the search below this object is only the fallback.
    if (!levelText)
        levelText = engine::Ref<engine::Text>(gameObject()->GetComponentInChildren<engine::Text>(true));
    const engine::Ref<engine::Object> self(this);
    // Both events lead to the same refresh, and `Start` makes the first one itself in case they
    // were sent earlier.
    GameEvent::addListener(GameEventStr::flushLevelUP, self, [this] { FlushLevelNum(); });
    GameEvent::addListener(GameEventStr::flushLevelNum, self, [this] { FlushLevelNum(); });
    FlushLevelNum();
}

void LevelNumUI::FlushLevelNum() {
    LevelInfoConfig* flow = LevelInfoConfig::instance.get();
    engine::Text* t = levelText.get();
    if (flow && t) t->text = "LEVEL" + std::to_string(flow->info.LevelNum);
}

void LevelNumUI::Describe(engine::TypeInfo& info) {
    info.Field("levelText", &LevelNumUI::levelText);
}

void LevelProgress::Awake() {
    // Done in `Awake`, and only when the scene names no image, so that the segment is ready for a
    // row that sets rates in its `Start`.
    if (!img) img = engine::Ref<engine::Image>(gameObject()->GetComponent<engine::Image>());
}

void LevelProgress::SetRate(float rate) {
    if (engine::Image* image = img.get()) image->SetFillAmount(rate);
}

void LevelProgress::SetRateByCount(int vcount) {
    // A zero maximum would divide by zero; it counts as a filled segment once any count is reached.
    const float rate =
        MaxCount > 0 ? static_cast<float>(vcount) / static_cast<float>(MaxCount) : (vcount > 0 ? 1.0f : 0.0f);
    // With a maximum of 4, a count of 3 fills 0.75 of the segment; a count of 6 gives 1.5 and is
    // cut to 1.
    SetRate(std::clamp(rate, 0.0f, 1.0f));
}

void LevelProgress::Describe(engine::TypeInfo& info) {
    info.Field("img", &LevelProgress::img);
    info.Field("MaxCount", &LevelProgress::MaxCount);
}

void LevelLayerUI::Start() {
    // Rebuilt in child order, so a goal's index is its segment's place in the row. Children
    // without a segment are left out and take no index.
    progressUIS.clear();
    engine::Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* p = t->GetChild(i)->gameObject()->GetComponentInChildren<LevelProgress>(true))
            progressUIS.emplace_back(p);
    SetProgressCount(count);
    GameEvent::addListener(GameEventStr::FlushLevelProgressUI, engine::Ref<engine::Object>(this),
                           [this] { FlushLevelProgressUI(); });
    FlushLevelProgressUI();
}

void LevelLayerUI::Update() {
    // Catches a `count` changed by the progress event or from outside, and lays the row out only
    // when it differs from the one shown.
    if (count != showingcount) SetProgressCount(count);
}

void LevelLayerUI::SetProgressCount(int vcount) {
    for (size_t i = 0; i < progressUIS.size(); ++i) {
        LevelProgress* p = progressUIS[i].get();
        if (!p) continue;
        engine::Transform* parent = p->transform()->parent();
        // The segment's parent is switched, not the segment, so whatever else hangs under that
        // parent goes with it. A count of 2 shows indices 0 and 1 and hides the others.
        if (parent) parent->gameObject()->SetActive(static_cast<int>(i) < vcount);
    }
    // The width goes in steps: 3 segments take 400, 4 to 6 take 600, and any other number keeps
    // 300.
    float width = 300.0f;
    if (vcount == 3)
        width = 400.0f;
    else if (vcount >= 4 && vcount <= 6)
        width = 600.0f;
    if (auto* rt = gameObject()->GetComponent<engine::RectTransform>())
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, width);
    showingcount = count;
}

void LevelLayerUI::FlushLevelProgressUI() {
    LevelInfoConfig* flow = LevelInfoConfig::instance.get();
    if (!flow) return;
    // Only stored here; the rates below are set at once, and the row takes its new length in the
    // next `Update`.
    count = flow->info.LevelProgressCount;
    for (int i = 0; i < count; ++i)
        SetProgressRate(i, flow->info.GetProgressRate(i));
}

void LevelLayerUI::SetProgressRate(int index, float rate) {
    // The flow may have more goals than the row has segments. With 5 segments and 6 goals, the
    // rate for index 5 is dropped here.
    if (index < 0 || index >= static_cast<int>(progressUIS.size())) return;
    if (LevelProgress* p = progressUIS[static_cast<size_t>(index)].get()) p->SetRate(rate);
}

void LevelLayerUI::Describe(engine::TypeInfo& info) {
    info.Field("count", &LevelLayerUI::count);
    info.Field("showingcount", &LevelLayerUI::showingcount);
    info.Field("progressUIS", &LevelLayerUI::progressUIS);
}
