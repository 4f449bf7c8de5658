/*
 * Records a run's input, frame times and screen sizes to a file, and plays such a recording back
 * while checking that the game behaves the same. Recorder and player both count frames in Poll, at
 * the input stage, and both hook the end of the frame's steps, where SceneDigest reduces the
 * scenes and the settings to one number. The recorder writes that number every few frames; the
 * player compares it and asks the application to quit at the first difference. Afterwards Verdict
 * puts the outcome into words, including differences in the final settings.
 */
#include "app/replay.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/application.h"
#include "engine/prefs/settings_store.h"
#include "engine/render/screen.h"

namespace {

/// After everything else of the frame's steps, before destruction and drawing
/// (what the window draws must not matter: a replay may be headless).
constexpr int kDigestOrder = 1 << 29;

// Hashes the exact bits, with no tolerance: 1.0f goes in as 0x3F800000, and 0.0f and -0.0f count
// as different.
void AddFloat(Fnv64& h, float v) {
    h.Add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v)));
}

// Walks the tree depth first, taking the name, the object's own active flag, ten floats of local
// transform and then the children in order. Reordering siblings therefore changes the digest.
void AddObject(Fnv64& h, engine::SceneObject& o) {
    h.Add(o.name);
    h.Add(static_cast<std::uint64_t>(o.activeSelf() ? 1 : 0));
    const engine::Transform* t = o.transform();
    const engine::Vector3 p = t->localPosition(), s = t->localScale();
    const engine::Quaternion q = t->localRotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z})
        AddFloat(h, v);
    const int n = t->childCount();
    // The count goes in ahead of the children so that shape matters: B as a child of A hashes
    // differently from B as the sibling after A.
    h.Add(static_cast<std::uint64_t>(n));
    for (int i = 0; i < n; ++i)
        if (engine::Transform* c = t->GetChild(i)) AddObject(h, *c->gameObject());
}

// Copies just the field that belongs to the kind and leaves the others at their defaults, so
// leftovers in unused fields cannot make two equal settings differ.
ReplayStoreValue ToReplay(const engine::StoredValue& v) {
    ReplayStoreValue r;
    r.key = v.key;
    switch (v.kind) {
        case engine::StoredValue::Kind::Int:
            r.kind = ReplayStoreValue::Kind::Int;
            r.number = v.number;
            break;
        case engine::StoredValue::Kind::Float:
            r.kind = ReplayStoreValue::Kind::Float;
            r.real = v.real;
            break;
        case engine::StoredValue::Kind::String:
            r.kind = ReplayStoreValue::Kind::String;
            r.text = v.text;
            break;
    }
    return r;
}

// Strings are quoted so that a message can tell the text '5' from the number 5.
std::string Describe(const ReplayStoreValue& v) {
    switch (v.kind) {
        case ReplayStoreValue::Kind::Int:
            return std::to_string(v.number);
        case ReplayStoreValue::Kind::Float: {
            char buf[32];
            // Nine significant digits are enough to tell any two different floats apart, so
            // unequal values never print alike.
            std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v.real));
            return buf;
        }
        case ReplayStoreValue::Kind::String:
            return "'" + v.text + "'";
    }
    return {};
}

/// The engine's event in the replay's form.
ReplayEvent ToReplay(const engine::InputEvent& e, long long frame) {
    using T = engine::InputEvent::Type;
    using K = ReplayEvent::Kind;
    ReplayEvent r;
    r.frame = frame;
    r.x = e.position.x;
    r.y = e.position.y;
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            r.kind = e.type == T::KeyDown ? K::KeyDown : K::KeyUp;
            r.i = static_cast<int>(e.key);
            // A key event keeps no position, so the pointer's place does not get into the record.
            r.x = r.y = 0.0f;
            break;
        case T::MouseMove:
            r.kind = K::MouseMove;
            break;
        case T::MouseDown:
        case T::MouseUp:
            r.kind = e.type == T::MouseDown ? K::MouseDown : K::MouseUp;
            r.i = e.button;
            break;
        case T::Scroll:
            r.kind = K::Scroll;
            // Scroll carries its amount in x, and ToEngine reads it back from there.
            r.x = e.scroll;
            r.y = 0.0f;
            break;
        case T::TouchDown:
            r.kind = K::TouchDown;
            r.i = e.fingerId;
            break;
        case T::TouchMove:
            r.kind = K::TouchMove;
            r.i = e.fingerId;
            break;
        case T::TouchUp:
            r.kind = K::TouchUp;
            r.i = e.fingerId;
            break;
        case T::TouchCancel:
            r.kind = K::TouchCancel;
            r.i = e.fingerId;
            break;
    }
    return r;
}

/// The replay's event as the engine's (Screen changes are not input: false).
bool ToEngine(const ReplayEvent& r, engine::InputEvent& e) {
    using T = engine::InputEvent::Type;
    using K = ReplayEvent::Kind;
    e = engine::InputEvent{};
    e.position = engine::Vector2(r.x, r.y);
    switch (r.kind) {
        case K::MouseDown:
            e.type = T::MouseDown;
            e.button = r.i;
            return true;
        case K::MouseUp:
            e.type = T::MouseUp;
            e.button = r.i;
            return true;
        case K::MouseMove:
            e.type = T::MouseMove;
            return true;
        case K::Scroll:
            e.type = T::Scroll;
            e.scroll = r.x;
            // Here x was the scroll amount, not a place: without the reset a scroll of 2 would
            // also put the position at (2, 0).
            e.position = {};
            return true;
        case K::KeyDown:
        case K::KeyUp:
            e.type = r.kind == K::KeyDown ? T::KeyDown : T::KeyUp;
            e.key = static_cast<engine::KeyCode>(r.i);
            e.position = {};
            return true;
        case K::TouchDown:
            e.type = T::TouchDown;
            e.fingerId = r.i;
            return true;
        case K::TouchMove:
            e.type = T::TouchMove;
            e.fingerId = r.i;
            return true;
        case K::TouchUp:
            e.type = T::TouchUp;
            e.fingerId = r.i;
            return true;
        case K::TouchCancel:
            e.type = T::TouchCancel;
            e.fingerId = r.i;
            return true;
        case K::Screen:
            return false;
    }
    return false;
}

}  // namespace

// The value depends on the order of scenes, roots, children and settings as well as on their
// contents. A null store leaves the settings out, so recording and playback must agree on whether
// they pass one.
std::uint64_t SceneDigest(engine::Engine& engine, engine::SettingsStore* store) {
    Fnv64 h;
    h.Add(static_cast<std::uint64_t>(engine::Time::fixedStepCount()));
    for (engine::Scene* scene : engine.loadedScenes()) {
        h.Add(scene->name);
        for (engine::SceneObject* root : scene->GetRootGameObjects())
            if (root) AddObject(h, *root);
    }
    if (store) {
        for (const engine::StoredValue& v : store->Entries()) {
            h.Add(v.key);
            h.Add(static_cast<std::uint64_t>(v.kind));
            h.Add(static_cast<std::uint64_t>(v.number));
            AddFloat(h, v.real);
            h.Add(v.text);
        }
    }
    return h.value();
}

std::vector<ReplayStoreValue> ReplayStoreValues(engine::SettingsStore& store) {
    std::vector<ReplayStoreValue> out;
    for (const engine::StoredValue& v : store.Entries())
        out.push_back(ToReplay(v));
    return out;
}

void FillStore(engine::SettingsStore& store, const std::vector<ReplayStoreValue>& values) {
    engine::SettingsBatch batch(&store);
    // Clearing first makes the store hold the given values and nothing else; an empty list leaves
    // it empty. The batch is opened before this, so the deletion and the writes all fall within
    // its scope.
    store.DeleteAll();
    for (const ReplayStoreValue& v : values) {
        switch (v.kind) {
            case ReplayStoreValue::Kind::Int:
                // Stored ints are read as ints; a wider number would read as the default anyway.
                store.SetInt(v.key, static_cast<int>(std::clamp<long long>(v.number, INT32_MIN, INT32_MAX)));
                break;
            case ReplayStoreValue::Kind::Float:
                store.SetFloat(v.key, v.real);
                break;
            case ReplayStoreValue::Kind::String:
                store.SetString(v.key, v.text);
                break;
        }
    }
}

// ------------------------------------------------------------------ recorder

std::shared_ptr<ReplayRecorder> ReplayRecorder::Create(const std::string& path, const ReplayHeader& header,
                                                       std::shared_ptr<engine::InputBackend> inner,
                                                       std::string& error) {
    std::shared_ptr<ReplayRecorder> r(new ReplayRecorder());
    // Opening with "wb" empties an existing file of that name.
    r->file_ = std::fopen(path.c_str(), "wb");
    if (!r->file_) {
        error = "the replay file '" + path + "' cannot be written: " + std::strerror(errno);
        return nullptr;
    }
    r->path_ = path;
    r->inner_ = std::move(inner);
    // At least 1, because the hook in Install takes the frame number modulo this value and zero
    // would be a division by zero.
    r->digestEvery_ = std::max(1, header.digestEvery);
    r->writer_.Header(header);
    // Writing the header at once reports an unwritable file before any frame is played. On failure
    // the returned null drops the last reference to the recorder, and its destructor closes the
    // file.
    r->Write();
    if (r->failed_) {
        error = "the replay file '" + path + "' cannot be written";
        return nullptr;
    }
    return r;
}

ReplayRecorder::~ReplayRecorder() {
    // The hook captures this, so it must not outlive the recorder. The pointer is compared with
    // the current engine before it is used, since the engine may already be gone.
    if (engine_ && engine::Engine::Current() == engine_ && hook_ >= 0) engine_->RemoveHook(hook_);
    // Not finished: the file stays as far as it got and reads as truncated.
    if (file_) std::fclose(file_);
}

void ReplayRecorder::Install(engine::Engine& engine, engine::SettingsStore* store) {
    engine_ = &engine;
    store_ = store;
    hook_ = engine.AddHook(
        engine::Phase::AfterFrameSteps,
        [this] {
            // With digestEvery_ at 60, digests fall on frames 60, 120 and so on. Frame 0 means
            // that nothing has been polled yet.
            if (frame_ <= 0 || frame_ % digestEvery_ != 0) return;
            writer_.Digest({frame_, SceneDigest(*engine_, store_)});
            Write();  // once a digest: a crash loses at most that many frames
        },
        kDigestOrder);
}

// Moves the writer's pending text to disk and flushes it. A failure is reported once, but failed_
// stays set so that Finish can still return it; with the file closed this does nothing.
void ReplayRecorder::Write() {
    if (!file_) return;
    const std::string text = writer_.Take();
    if (text.empty()) return;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
        if (!failed_) std::fprintf(stderr, "lifespan: writing the replay file '%s' failed\n", path_.c_str());
        failed_ = true;
    }
}

// Advances the frame number first, so everything recorded here and the digest at the end of the
// same frame share it. The caller still gets each event from the inner backend; only the recorded
// copy is thinned.
void ReplayRecorder::Poll(engine::InputEvents& out) {
    ++frame_;
    const float dt = engine::Time::unscaledDeltaTime();
    // Written only on a change, so a stretch of equal frame times adds no further entries.
    if (dt != lastFrameTime_) {
        writer_.FrameTime({frame_, dt});
        lastFrameTime_ = dt;
    }
    // Recorded ahead of the frame's input, so the player sets the resolution before it passes on
    // events from that frame.
    if (engine::Screen::width() != screenWidth_ || engine::Screen::height() != screenHeight_) {
        screenWidth_ = engine::Screen::width();
        screenHeight_ = engine::Screen::height();
        ReplayEvent s;
        s.frame = frame_;
        s.kind = ReplayEvent::Kind::Screen;
        // A size of zero is recorded as 1, while the comparison above keeps using the real size.
        s.i = std::max(1, screenWidth_);
        s.j = std::max(1, screenHeight_);
        writer_.Event(s);
    }
    // The list may already hold events from elsewhere; only those the inner backend appends after
    // this index are recorded.
    const size_t first = out.size();
    if (inner_) inner_->Poll(out);
    // Moves of the pointer in a row: only the last one matters (a move only
    // sets the position), and a window reports many a frame.
    std::vector<ReplayEvent> events;
    for (size_t i = first; i < out.size(); ++i) {
        ReplayEvent e = ToReplay(out[i], frame_);
        // Only neighbouring moves merge: move, move, press, move is kept as the second move, the
        // press and the last move, so the press still happens at the right place.
        if (e.kind == ReplayEvent::Kind::MouseMove && !events.empty() &&
            events.back().kind == ReplayEvent::Kind::MouseMove)
        {
            events.back() = e;
        } else {
            events.push_back(e);
        }
    }
    for (const ReplayEvent& e : events)
        writer_.Event(e);
}

// Ends the recording with the frame count and the final settings, then closes the file. The result
// covers earlier write errors too, and a second call just returns it again.
bool ReplayRecorder::Finish(engine::SettingsStore* store) {
    if (!file_) return !failed_;
    writer_.End(frame_, store ? ReplayStoreValues(*store) : std::vector<ReplayStoreValue>{});
    Write();
    if (std::fclose(file_) != 0 && !failed_) {
        std::fprintf(stderr, "lifespan: closing the replay file '%s' failed\n", path_.c_str());
        failed_ = true;
    }
    // Cleared even when closing failed, because a FILE must not be used or closed again after
    // fclose.
    file_ = nullptr;
    return !failed_;
}

// ------------------------------------------------------------------ player

ReplayPlayer::~ReplayPlayer() {
    if (engine_ && engine::Engine::Current() == engine_ && hook_ >= 0) engine_->RemoveHook(hook_);
}

void ReplayPlayer::Install(engine::Engine& engine, engine::SettingsStore* store) {
    engine_ = &engine;
    store_ = store;
    // Uses the recorder's phase and order, so both digests are taken at the same point of the
    // frame. At another point the values could differ without any real divergence.
    hook_ = engine.AddHook(
        engine::Phase::AfterFrameSteps, [this] { Check(); }, kDigestOrder);
}

void ReplayPlayer::Poll(engine::InputEvents& out) {
    ++frame_;
    const auto& events = replay_.events;
    // The cursor only moves forward, so events must be stored in frame order. Comparing with <=
    // also delivers an event numbered before the current frame instead of getting stuck on it.
    while (nextEvent_ < events.size() && events[nextEvent_].frame <= frame_) {
        const ReplayEvent& r = events[nextEvent_++];
        engine::InputEvent e;
        if (ToEngine(r, e)) {
            // Screen changes go straight to the engine's screen and are not passed on as input.
            out.push_back(e);
        } else if (r.kind == ReplayEvent::Kind::Screen) {
            engine::Screen::SetResolution(r.i, r.j);
        }
    }
}

// Compares this frame with its recorded digest, if there is one. With digests at 60 and 120,
// frames 61 to 119 return early. After the first divergence nothing more is compared, so
// divergedAt_ keeps the earliest differing frame.
void ReplayPlayer::Check() {
    const auto& digests = replay_.digests;
    while (nextDigest_ < digests.size() && digests[nextDigest_].frame < frame_)
        ++nextDigest_;
    if (divergedAt_ > 0 || nextDigest_ >= digests.size() || digests[nextDigest_].frame != frame_) return;
    if (SceneDigest(*engine_, store_) == digests[nextDigest_].value) {
        lastMatch_ = frame_;
        ++matched_;
    } else {
        divergedAt_ = frame_;
        engine::Application::Quit();
    }
    ++nextDigest_;
}

// An empty result means that the replay matched. A divergence is reported alone, since later
// differences in frame count or settings may merely follow from it. A null store skips the
// settings comparison.
std::vector<std::string> ReplayPlayer::Verdict(engine::SettingsStore* store, long long framesPlayed) const {
    std::vector<std::string> out;
    if (divergedAt_ > 0) {
        out.push_back("the replay diverged at frame " + std::to_string(divergedAt_) +
                      ": the scene differs from the recording there (" +
                      (lastMatch_ > 0 ? "the last frame that matched was " + std::to_string(lastMatch_)
                                      : std::string("no digest before it matched")) +
                      "); this build plays differently from the one that recorded it");
        return out;
    }
    if (framesPlayed != replay_.frames) {
        out.push_back("the replay ended at frame " + std::to_string(framesPlayed) + " but the recording has " +
                      std::to_string(replay_.frames) + " frames");
    }
    if (!store) return out;
    const std::vector<ReplayStoreValue> now = ReplayStoreValues(*store);
    for (const ReplayStoreValue& want : replay_.finalStore) {
        auto it = std::find_if(now.begin(), now.end(), [&](const ReplayStoreValue& v) { return v.key == want.key; });
        if (it == now.end()) {
            out.push_back("the store has no '" + want.key + "' after the replay; the recording ended with " +
                          Describe(want));
        } else if (!(*it == want)) {
            out.push_back("the store's '" + want.key + "' is " + Describe(*it) + " after the replay; the recording ended with " +
                          Describe(want));
        }
    }
    // The loop above starts from the recorded keys and cannot see extra ones, so this pass looks
    // for keys that only the replayed store has.
    for (const ReplayStoreValue& v : now) {
        auto it = std::find_if(replay_.finalStore.begin(), replay_.finalStore.end(),
                               [&](const ReplayStoreValue& w) { return w.key == v.key; });
        if (it == replay_.finalStore.end())
            out.push_back("the store has '" + v.key + "' = " + Describe(v) +
                          " after the replay; the recording ended without it");
    }
    return out;
}

// Steps the engine through the recording with its own frame times and no real-time waiting. The
// player must already be installed and feeding the engine's input, as this function only reads its
// replay.
engine::RunStats PlayReplayHeadless(engine::Engine& engine, ReplayPlayer& player) {
    using Clock = std::chrono::steady_clock;
    engine::RunStats stats;
    engine::Application::SetPlaying(true);
    // A quit request left from earlier would end the loop before its first frame.
    engine::Application::ResetQuit();
    const auto start = Clock::now();
    const Replay& r = player.replay();
    // Frames count from 1, in step with the player's counter, which Poll advances before use. A
    // quit requested by Check takes effect after the current step, so the diverging frame is still
    // included in the statistics.
    for (long long f = 1; f <= r.frames && !engine::Application::quitRequested(); ++f) {
        const float dt = r.FrameTime(f);
        const auto t0 = Clock::now();
        engine.Step(dt);
        stats.maxFrameWallSeconds =
            std::max(stats.maxFrameWallSeconds, std::chrono::duration<double>(Clock::now() - t0).count());
        ++stats.frames;
        stats.simulatedSeconds += dt;
    }
    stats.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    engine::Application::SetPlaying(false);
    return stats;
}
