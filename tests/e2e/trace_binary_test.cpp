// The real program with --trace, on a fresh data folder: the counted steps
// of a run come out as designed (a jump from the running height takes 36
// steps, a sinking runner dies on the 20th step, the life runs out on the
// step its 0.02 per step and 0.5 per wall reach its maximum: 500 steps for
// a life of 10), and the same seed prints the very same trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "e2e_world.h"
#include "engine/prefs/data_dir.h"
#include "engine/prefs/settings_store.h"

namespace {

namespace fs = std::filesystem;
using e2e::TraceLine;

fs::path DataDir() {
    return fs::temp_directory_path() / ("lifespan-trace-" + std::to_string(::getpid()));
}

/// stdout of the program run with `args` on a fresh data folder; `code` gets its exit status.
/// With `keep` the folder stays for the caller to read (and remove).
std::string RunProgram(const std::string& args, int& code, bool keep = false) {
    const fs::path data = DataDir();
    fs::remove_all(data);
    const std::string cmd = std::string(LIFESPAN_BINARY) +
                            " --headless --frame-time 0.02 --trace --data-dir '" + data.string() + "' " +
                            args + " 2>/dev/null";
    std::string out;
    if (std::FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, n);
        code = ::pclose(p);
    } else {
        code = -1;
    }
    std::error_code ec;
    if (!keep) fs::remove_all(data, ec);
    return out;
}

/// Steps a life of `lifeMax` lasts when every step adds 0.02 and a wall met in step n
/// adds 0.5 more, both capped at the maximum, in single precision as the runner counts.
long long StepsToLifeOut(float lifeMax, const std::set<long long>& wallSteps) {
    float life = 0.0f;
    for (long long n = 1; n < 100000; ++n) {
        life = std::min(lifeMax, life + 0.02f);
        if (wallSteps.count(n)) life = std::min(lifeMax, life + 0.5f);
        if (life >= lifeMax) return n;
    }
    return -1;
}

class TracedProgram : public ::testing::Test {
protected:
    // Launch tap at frame 40; a jump soon after the launch; a later tap that may come mid-jump.
    static constexpr const char* kArgs = "--seed 7 --frames 1100 --taps 40,200,222";

    static void SetUpTestSuite() {
        int code = 0;
        text_ = new std::string(RunProgram(kArgs, code));
        code_ = code;
    }
    static void TearDownTestSuite() {
        delete text_;
        text_ = nullptr;
    }

    void SetUp() override {
        ASSERT_EQ(code_, 0) << *text_;
        lines_ = e2e::ParseTrace(*text_);
        for (const auto& l : lines_) {
            if (l.kind == "step") steps_[l.I("step")] = &l;
        }
        ASSERT_FALSE(steps_.empty()) << *text_;
    }
    [[nodiscard]] std::vector<const TraceLine*> Of(const std::string& kind) const {
        std::vector<const TraceLine*> out;
        for (const auto& l : lines_)
            if (l.kind == kind) out.push_back(&l);
        return out;
    }
    [[nodiscard]] const TraceLine* At(long long n) const {
        auto it = steps_.find(n);
        return it == steps_.end() ? nullptr : it->second;
    }

    static inline std::string* text_ = nullptr;
    static inline int code_ = 0;
    std::vector<TraceLine> lines_;
    std::map<long long, const TraceLine*> steps_;
};

TEST_F(TracedProgram, EveryLineHasItsFieldsInTheirOrder) {
    const std::string num = R"(-?[0-9][0-9.e+-]*)";
    const std::map<std::string, std::regex> forms = {
        {"step", std::regex("step=[0-9]+ y=" + num + " z=" + num + " life=" + num + " jumps=" + num +
                            " bonus=" + num + " speed=" + num + " jumping=[01] up=" + num)},
        {"launch", std::regex("launch step=[0-9]+ strength=" + num + " life_max=" + num + " jumps=" + num +
                              " speed=" + num + " y=" + num + " z=" + num)},
        {"tap", std::regex("tap step=[0-9]+ accepted=[01]")},
        {"item", std::regex("item step=[0-9]+")},
        {"wall", std::regex("wall step=[0-9]+ name=\\S+")},
        {"model", std::regex("model step=[0-9]+ type=[0-9]+")},
        {"death", std::regex("death step=[0-9]+ year=[0-9]+ month=[0-9]+ gen=[0-9]+")},
        {"event", std::regex("event step=[0-9]+ name=GE_\\w+")},
    };
    std::set<std::string> seen;
    std::istringstream in(*text_);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("lifespan:", 0) == 0) continue;  // the program's closing line
        const std::string kind = line.rfind("step=", 0) == 0 ? "step" : line.substr(0, line.find(' '));
        auto it = forms.find(kind);
        ASSERT_NE(it, forms.end()) << line;
        EXPECT_TRUE(std::regex_match(line, it->second)) << line;
        seen.insert(kind);
    }
    for (const auto& [kind, form] : forms)
        EXPECT_EQ(seen.count(kind), 1u) << "no " << kind << " line in this run";
    // %.9g: the running height reads back as the very float 3.1.
    EXPECT_NE(text_->find(" y=3.0999999 "), std::string::npos);
}

TEST_F(TracedProgram, OneLaunchThenAStepLineForEveryStepThroughTheDeath) {
    auto launches = Of("launch");
    auto deaths = Of("death");
    ASSERT_EQ(launches.size(), 1u);
    ASSERT_EQ(deaths.size(), 1u);
    const long long from = launches[0]->I("step"), to = deaths[0]->I("step");
    // Tapped on frame 40: swell, 18 steps of pause, about 90 of contraction.
    EXPECT_GE(from - 40, 108);
    EXPECT_LE(from - 40, 131);
    EXPECT_EQ(steps_.begin()->first, from);
    EXPECT_EQ(steps_.rbegin()->first, to);
    EXPECT_EQ(static_cast<long long>(steps_.size()), to - from + 1) << "no step missing";
    // The first step line is the runner where the belly put it, with a fresh stock.
    const TraceLine* first = At(from);
    EXPECT_EQ(first->F("y"), launches[0]->F("y"));
    EXPECT_EQ(first->F("z"), launches[0]->F("z"));
    EXPECT_EQ(first->F("life"), 0.0f);
    EXPECT_EQ(launches[0]->F("jumps"), 3.8f);
    EXPECT_FLOAT_EQ(launches[0]->F("life_max"), 10.0f * launches[0]->F("strength"));
    // The pay printed at the death is the pay for the age printed.
    EXPECT_EQ(deaths[0]->I("gen"), 100 + 2 * (deaths[0]->I("month") + 12 * deaths[0]->I("year")));
    // Taps before the launch belong to the belly; the runner sees the two later ones.
    auto taps = Of("tap");
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[0]->I("step"), 200);
    EXPECT_EQ(taps[1]->I("step"), 222);
    // Events are named as the bus names them.
    for (const TraceLine* e : Of("event"))
        EXPECT_EQ(e->S("name").rfind("GE_", 0), 0u) << e->S("name");
    auto named = [&](const char* name) {
        long long at = -1;
        for (const TraceLine* e : Of("event"))
            if (e->S("name") == name && at < 0) at = e->I("step");
        return at;
    };
    EXPECT_EQ(named("GE_flushPlayerData"), to);
    EXPECT_EQ(named("GE_ShowNextUI"), to);
    EXPECT_EQ(named("GE_flushJumpBarUI"), 200) << "the accepted jump";
}

TEST_F(TracedProgram, AJumpFromTheRunningHeightTakes36Steps) {
    auto taps = Of("tap");
    ASSERT_FALSE(taps.empty());
    ASSERT_EQ(taps[0]->I("accepted"), 1);
    const long long n = taps[0]->I("step");
    const TraceLine* before = At(n);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->I("jumping"), 0);
    ASSERT_EQ(before->F("y"), 3.1f) << "tapped at the running height";
    // The tap is taken after step n: step n shows the old stock, step n + 1 the jump under way.
    EXPECT_EQ(At(n + 1)->F("jumps"), before->F("jumps") - 1.0f);
    int rising = 0, hovering = 0, falling = 0;
    long long landed = -1;
    for (long long s = n + 1; s <= n + 60 && landed < 0; ++s) {
        const TraceLine* l = At(s);
        const TraceLine* p = At(s - 1);
        ASSERT_TRUE(l && p);
        if (l->I("jumping") == 0) {
            landed = s;
            break;
        }
        const float dy = l->F("y") - p->F("y");
        if (dy > 0.0f) ++rising;
        if (dy == 0.0f) ++hovering;
        if (dy < 0.0f) ++falling;
    }
    EXPECT_EQ(landed - n, 36);
    EXPECT_EQ(rising, 10);
    EXPECT_EQ(hovering, 5);
    EXPECT_EQ(falling, 20);
    EXPECT_LE(At(landed)->F("y"), 3.1f);
    EXPECT_GT(At(landed)->F("y"), 3.09f);
    // The second tap came during the jump and was refused without spending.
    ASSERT_EQ(taps.size(), 2u);
    EXPECT_EQ(taps[1]->I("accepted"), 0);
    EXPECT_EQ(At(taps[1]->I("step") + 1)->F("jumps"), At(taps[1]->I("step"))->F("jumps"));
}

TEST_F(TracedProgram, TheLifeRunsOutOnTheCountedStepAndTheSinkingRunnerDiesOnThe20th) {
    // The count itself: a fresh life of 10 lasts 500 steps, and a wall shortens it.
    EXPECT_EQ(StepsToLifeOut(10.0f, {}), 500);
    EXPECT_EQ(StepsToLifeOut(10.0f, {100}), 475);

    const TraceLine* launch = Of("launch").at(0);
    const long long from = launch->I("step");
    std::set<long long> walls;
    for (const TraceLine* w : Of("wall"))
        walls.insert(w->I("step") - from);
    long long out = -1;
    for (const auto& [n, l] : steps_) {
        if (l->F("life") >= launch->F("life_max")) {
            out = n;
            break;
        }
    }
    ASSERT_GT(out, from);
    EXPECT_EQ(out - from, StepsToLifeOut(launch->F("life_max"), walls));

    // From the running height (the end of a jump or the run itself) down 0.15 a step: the 20th dies.
    const long long death = Of("death").at(0)->I("step");
    long long sinkFrom = -1;
    for (long long n = death; n > from; --n) {
        const TraceLine* l = At(n);
        const TraceLine* p = At(n - 1);
        if (p->I("jumping") == 0 && p->F("y") >= 3.09f && l->F("y") < p->F("y")) {
            sinkFrom = n;
            break;
        }
    }
    ASSERT_GT(sinkFrom, 0);
    EXPECT_GE(sinkFrom, out) << "sinking starts only when the life is over";
    EXPECT_EQ(death - sinkFrom + 1, 20);
    EXPECT_LE(At(death - 1)->F("y"), 0.3f);
    EXPECT_GT(At(death - 2)->F("y"), 0.3f);
    // The base speed decays 1 % a step while sinking.
    for (long long n = sinkFrom + 1; n < death; ++n)
        EXPECT_FLOAT_EQ(At(n)->F("speed"), At(n - 1)->F("speed") * 0.99f) << n;
}

TEST_F(TracedProgram, TheSameSeedPrintsTheSameTraceAnotherSeedAnother) {
    int code = 0;
    const std::string again = RunProgram(kArgs, code);
    ASSERT_EQ(code, 0);
    auto traceOnly = [](const std::string& text) {
        std::string keep, line;
        for (char c : text) {
            line += c;
            if (c == '\n') {
                if (line.rfind("lifespan:", 0) != 0) keep += line;  // the last line holds wall times
                line.clear();
            }
        }
        return keep;
    };
    EXPECT_EQ(traceOnly(again), traceOnly(*text_));
    const std::string other = RunProgram("--seed 8 --frames 1100 --taps 40,200,222", code);
    ASSERT_EQ(code, 0);
    EXPECT_NE(traceOnly(other), traceOnly(*text_));
}

TEST(LevelFlag, StartsTheGameAtThatLevelAndLeavesTheStoredNumberAlone) {
    int code = 0;
    const std::string out = RunProgram("--level 3 --frames 3", code, true);
    ASSERT_EQ(code, 0) << out;
    std::string reports;
    if (std::FILE* f = std::fopen((DataDir() / "analytics.jsonl").c_str(), "r")) {
        char buf[4096];
        size_t n = 0;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            reports.append(buf, n);
        std::fclose(f);
    }
    bool stored = true;
    if (auto store = engine::SettingsStore::OpenFile(engine::SettingsStorePath(DataDir().string())))
        stored = store->HasKey("LevelNum");
    std::error_code ec;
    fs::remove_all(DataDir(), ec);
    EXPECT_NE(reports.find(R"("event":"game_started","level":"3")"), std::string::npos) << reports;
    EXPECT_EQ(reports.find(R"("level":"1")"), std::string::npos) << reports;
    EXPECT_FALSE(stored) << "the level number moves only with a next press";
}

}  // namespace
