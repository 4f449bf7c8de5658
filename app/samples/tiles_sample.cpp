/*
 * Drives three sample scenes. The board component draws cells from the map's size, moves one tile
 * by swipes or arrow keys and grows a random path through the map's TileMapCreator. The layout
 * component clones the layout tools in Awake, so that later presses can switch the cubes between a
 * scattered state and a fresh run of those tools. The level component toggles one pause flag,
 * reports the platform's state and builds a Progress object with three timed steps, whose
 * completion handlers write the labels.
 */
#include "app/samples/tiles_sample.h"

#include <cmath>
#include <cstdio>

#include "components/auto_move.h"
#include "components/auto_rotation.h"
#include "core/compment_helper.h"
#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/input/input.h"
#include "game/auto_up_down.h"
#include "game/level_info_config.h"
#include "game/progress.h"
#include "tiles/layout_tool.h"
#include "tiles/tile_map.h"
#include "tiles/tile_map_creator.h"
#include "tiles/tile_pos_setting.h"
#include "util/random_helper.h"

namespace {

void SetText(const engine::Ref<engine::Text>& text, const std::string& s) {
    if (engine::Text* t = text.get()) t->text = s;
}

// Cuts the text at 159 characters. Arguments go straight to snprintf, so a std::string has to be
// passed as c_str().
std::string Format(const char* fmt, auto... args) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

}  // namespace

// ---- tile map ----

void TileSampleBoard::Start() {
    TileMap* m = map.get();
    if (!m) return;
    auto* creator = m->GetComponent<TileMapCreator>();
    const int columns = creator ? static_cast<int>(creator->TileMapSize.x) : 0;
    const int rows = creator ? static_cast<int>(creator->TileMapSize.y) : 0;
    // The board under the tiles: one flat cell per coordinate, lighter in the rows tiles may use.
    if (engine::Template* cell = cellPrefab.get()) {
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                engine::SceneObject* c = engine::Instantiate(cell, transform());
                c->name = "cell_" + TileMap::GetTilePosKey(x, y);
                c->transform()->SetPosition(m->GetPos(static_cast<float>(x), static_cast<float>(y)) +
                                            engine::Vector3(0, -0.3f, 0));
                // Compares as floats, so a height that is no multiple of 3 rounds up: 10 rows give
                // 3.33 and the smaller cells start at y = 4, while 9 rows start at y = 3.
                if (static_cast<float>(y) >= static_cast<float>(rows) / 3.0f)
                    c->transform()->SetLocalScale(engine::Vector3(0.6f, 0.1f, 0.6f));
            }
        }
    }
    // A dead end uses up one of these calls: it clears the path, and the next call begins a new
    // one.
    for (int i = 0; i < growAtStart; ++i) GrowPath();
    ShowMover();
}

void TileSampleBoard::ShowMover() {
    TilePosSetting* t = mover.get();
    if (!t) return;
    auto* creator = map ? map->GetComponent<TileMapCreator>() : nullptr;
    SetText(status, Format("Yellow tile at %s. Path: %d tiles", t->tilePos.GetTilePosKey().c_str(),
                           creator ? static_cast<int>(creator->createdObjList.size()) : 0));
}

void TileSampleBoard::Update() {
    const engine::Vector3 p = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        // The start is kept until the release, since a swipe is judged by its two end points. A
        // release without a press seen here is ignored.
        down_ = true;
        downX_ = p.x;
        downY_ = p.y;
    }
    if (down_ && engine::Input::GetMouseButtonUp(0)) {
        down_ = false;
        // Screen y grows upward while a tile's Up is a step away from the camera's
        // bottom edge only with y flipped: a swipe up the screen is "Up".
        if (TilePosSetting* t = mover.get())
            if (t->CheckMove(swipeLength, engine::Vector2(downX_, -downY_), engine::Vector2(p.x, -p.y))) ShowMover();
    }
    TilePosSetting* t = mover.get();
    if (!t) return;
    // One step per frame at most: when two arrows go down together the later test wins, so Right
    // beats Left and both beat Up and Down.
    moDirection key = moDirection::none;
    if (engine::Input::GetKeyDown(engine::KeyCode::UpArrow)) key = moDirection::Up;
    if (engine::Input::GetKeyDown(engine::KeyCode::DownArrow)) key = moDirection::Down;
    if (engine::Input::GetKeyDown(engine::KeyCode::LeftArrow)) key = moDirection::Left;
    if (engine::Input::GetKeyDown(engine::KeyCode::RightArrow)) key = moDirection::Right;
    if (key != moDirection::none) {
        t->MoveByMoDir(key);
        ShowMover();
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::G)) GrowPath();
}

void TileSampleBoard::GrowPath() {
    TileMap* m = map.get();
    auto* creator = m ? m->GetComponent<TileMapCreator>() : nullptr;
    engine::Template* prefab = pathPrefab.get();
    if (!creator || !prefab) return;
    std::optional<TilePos> first = creator->GetFirstOne();
    std::optional<TilePos> last = creator->GetlastOne();
    TilePos next;
    if (!first) {
        next = TilePos(creator->RandFirstPos());
    } else if (creator->getFourDirList(*first, *last).empty()) {
        // A dead end: the path is cleared, tile by tile, and the next press starts anew.
        while (auto lastOne = creator->GetlastOne()) creator->RemoveFromMap(*lastOne);
        // Returns without laying a tile, so clearing costs a press of its own; the next one finds
        // no first tile and starts from RandFirstPos.
        SetText(status, "Dead end: the path is cleared. Press again for a new one");
        return;
    } else {
        next = TilePos(creator->RandNextPos(*first, *last));
    }
    // The map is set before the position is handed on, as the tile, the creator and the map below
    // all receive this value.
    next.SetMap(m);
    engine::SceneObject* tile = engine::Instantiate(prefab, m->transform());
    tile->name = "tile_" + next.GetTilePosKey();
    auto* setting = CompmentHelper::GetOrAddCompment<TilePosSetting>(tile);
    setting->tilePos = next;
    setting->SetToPos();
    // The tile is recorded twice: the creator's record is where the path's ends and the shown
    // count come from, and the map's record ties the position to the scene object.
    creator->AddToMap(next);
    m->AddObject(next, tile);
    if (!first) m->SetBornPos(next);  // the ball waits on the path's first tile
    ShowMover();
}

void TileSampleBoard::Describe(engine::TypeInfo& info) {
    info.Field("map", &TileSampleBoard::map);
    info.Field("mover", &TileSampleBoard::mover);
    info.Field("cellPrefab", &TileSampleBoard::cellPrefab);
    info.Field("pathPrefab", &TileSampleBoard::pathPrefab);
    info.Field("status", &TileSampleBoard::status);
    info.Field("swipeLength", &TileSampleBoard::swipeLength);
    info.Field("growAtStart", &TileSampleBoard::growAtStart);
    info.Method("GrowPath", &TileSampleBoard::GrowPath);
}

// ---- layout tools ----

void LayoutSampleReplay::Awake() {
    // A group may hold several layout tools; each is kept with its group, while other components
    // and tools whose type info has no clone function are passed over.
    for (const auto& g : groups) {
        engine::SceneObject* group = g.get();
        if (!group) continue;
        for (const auto& c : group->components()) {
            if (!dynamic_cast<LayoutTool*>(c.get())) continue;
            const engine::TypeInfo* info = c->GetTypeInfo();
            if (!info || !info->clone) continue;
            // The clone belongs to no scene object, so it does not go away with the original.
            kept_.push_back(Kept{g, std::shared_ptr<engine::Component>(info->clone(*c))});
        }
    }
}

void LayoutSampleReplay::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space) || engine::Input::GetMouseButtonDown(0)) {
        if (scattered_)
            LayOut();
        else
            Scatter();
    }
}

void LayoutSampleReplay::Scatter() {
    for (const auto& g : groups) {
        engine::SceneObject* group = g.get();
        if (!group) continue;
        for (const auto& child : group->children()) {
            // The movers stop with the layout gone; the next layout adds fresh ones.
            for (auto* m : child->GetComponents<AutoMove>()) engine::Engine::Get().Destroy(m);
            for (auto* r : child->GetComponents<AutoRotation>()) engine::Engine::Get().Destroy(r);
            engine::Transform* t = child->transform();
            // Local coordinates, so the cubes land in a 2.4 by 2.4 square around their own group's
            // origin.
            t->SetLocalPosition(engine::Vector3(RandomHelper::Range(-1.2f, 1.2f), RandomHelper::Range(-1.2f, 1.2f), 0));
            t->SetLocalEulerAngles(engine::Vector3(0, 0, RandomHelper::Range(0.0f, 360.0f)));
        }
    }
    scattered_ = true;
    SetText(status, "Scattered. SPACE or tap: lay them out again");
}

void LayoutSampleReplay::LayOut() {
    for (const Kept& k : kept_) {
        engine::SceneObject* group = k.group.get();
        // The kept copy is cloned again below instead of being attached, so the stored one stays
        // as authored and serves any number of rounds. A group that has been destroyed is skipped.
        const engine::TypeInfo* info = k.tool ? k.tool->GetTypeInfo() : nullptr;
        if (!group || !info || !info->clone) continue;
        // A fresh copy of the authored tool runs its layout now and, like every
        // tool in play, removes itself on its first frame.
        auto* tool = dynamic_cast<LayoutTool*>(group->AddComponentRaw(info->clone(*k.tool)));
        // Called directly, so the layout is run within this call and does not wait for the new
        // component's first frame.
        if (tool) tool->RunLayout();
    }
    scattered_ = false;
    SetText(status, "Laid out again. SPACE or tap: scatter the cubes");
}

void LayoutSampleReplay::Describe(engine::TypeInfo& info) {
    info.Field("groups", &LayoutSampleReplay::groups);
    info.Field("status", &LayoutSampleReplay::status);
}

// ---- level props ----

namespace {

/// A step that is over after some seconds of play, showing how far it is.
class TimedSampleStep : public GameProgressStep {
public:
    TimedSampleStep(std::string name, float seconds, engine::Ref<engine::Text> label)
        : GameProgressStep(std::move(name)), seconds_(seconds), label_(std::move(label)) {}
    bool IsStepOver() override { return spent_ >= seconds_; }
    void UpdateStep() override {
        spent_ += engine::Time::deltaTime();
        // Capped because the last frame can overshoot: 1.6 s spent of 1.5 s is 106%, shown as
        // 100%.
        const int percent = static_cast<int>(std::fmin(100.0f, 100.0f * spent_ / seconds_));
        SetText(label_, Format("%s: running %d%%", stepName.c_str(), percent));
    }

private:
    float seconds_;
    float spent_ = 0.0f;
    engine::Ref<engine::Text> label_;
};

}  // namespace

void LevelPropsSample::Start() {
    // Play is switched on here, so the sample does not start paused, whatever the scene's flag
    // says.
    if (LevelInfoConfig* f = flow.get()) f->IsLevelPlayStoped = false;
    RunSteps();
}

void LevelPropsSample::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::P)) TogglePause();
    // Ignored by RunSteps while a sequence is still running.
    if (engine::Input::GetKeyDown(engine::KeyCode::R)) RunSteps();
    AutoUpDown* p = platform.get();
    if (!p) return;
    const bool paused = flow && flow->IsLevelPlayStoped;
    std::string what;
    // The state field is read in two ways: during the wait it names the move to come, after it the
    // move in progress.
    if (!p->waitCD.IsColdDown())
        what = Format("waiting %.1f s, then %s", p->waitCD.GetCoolTimeLeft(),
                      p->state == AutoUpDownState::up ? "up" : "down");
    else
        what = p->state == AutoUpDownState::up ? "going up" : "going down";
    SetText(platformStatus, std::string(paused ? "PAUSED: " : "Platform: ") + what);
}

void LevelPropsSample::TogglePause() {
    LevelInfoConfig* f = flow.get();
    if (!f) return;
    f->IsLevelPlayStoped = !f->IsLevelPlayStoped;
    // The label names what the next press will do, so it shows PLAY while play is stopped.
    SetText(pauseLabel, f->IsLevelPlayStoped ? "PLAY" : "PAUSE");
}

void LevelPropsSample::RunSteps() {
    if (running_) return;  // one sequence at a time
    engine::SceneObject* obj = engine::SceneObject::Create("Steps", transform());
    // This reference is the whole busy flag. Nothing here clears it: it reads as empty once the
    // Steps object is gone, and from then on RunSteps accepts a new request.
    running_ = engine::Ref<engine::SceneObject>(obj);
    auto* progress = obj->AddComponent<Progress>();
    static const char* const kNames[] = {"Step 1", "Step 2", "Step 3"};
    for (size_t i = 0; i < 3; ++i) {
        // With fewer than three labels in the scene the rest are empty references, which SetText
        // skips; the steps still run.
        engine::Ref<engine::Text> label = i < stepLabels.size() ? stepLabels[i] : engine::Ref<engine::Text>();
        SetText(label, std::string(kNames[i]) + ": waiting");
        auto step = std::make_shared<TimedSampleStep>(kNames[i], stepSeconds, label);
        const std::string name = kNames[i];
        step->SetComplite(std::make_shared<GameHandler>([label, name] { SetText(label, name + ": done"); }));
        progress->stepList.push_back(step);
    }
    SetText(progressStatus, "Progress: three steps, one after another");
    // The handler captures this copy of the label and not `this`, so it does not depend on the
    // component still existing.
    engine::Ref<engine::Text> status = progressStatus;
    progress->SetComplite(std::make_shared<GameHandler>(
        [status] { SetText(status, "Progress: all three done; it removed itself. R: run again"); }));
}

void LevelPropsSample::Describe(engine::TypeInfo& info) {
    info.Field("flow", &LevelPropsSample::flow);
    info.Field("platform", &LevelPropsSample::platform);
    info.Field("platformStatus", &LevelPropsSample::platformStatus);
    info.Field("pauseLabel", &LevelPropsSample::pauseLabel);
    info.Field("stepLabels", &LevelPropsSample::stepLabels);
    info.Field("progressStatus", &LevelPropsSample::progressStatus);
    info.Field("stepSeconds", &LevelPropsSample::stepSeconds);
    info.Method("TogglePause", &LevelPropsSample::TogglePause);
    info.Method("RunSteps", &LevelPropsSample::RunSteps);
}
