// The replay file on its own: what is written reads back the same, and the
// reader refuses with a line number whatever it cannot trust.
#include "app/replay_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A replay with at least one of everything the format holds: each event kind the tests use, store
// values of all three kinds, and numbers and strings that a careless writer or reader would lose.
// The edits in the refusal test are matched against the exact text this sample writes, so a
// changed value here needs the matching "from" string changed there.
Replay Sample() {
    Replay r;
    r.header.build = "0.1.0 abc";
    // Above 2147483647, so a seed passed through a signed 32-bit integer would come back wrong.
    r.header.seed = 4000000000u;
    r.header.scene = "Game";
    r.header.level = 3;
    r.header.autoplay = 2;
    // Has no exact float form: it is written as 0.349999994, nine significant digits, which is
    // enough to read the very same float back.
    r.header.botSkill = 0.35f;
    r.header.digestEvery = 30;
    using S = ReplayStoreValue;
    // The keys and values carry the characters the format itself uses: a space parts words, a
    // newline parts lines, % starts an escape and a lone ~ stands for the empty string.
    r.header.store = {{"LevelNum", S::Kind::Int, -12, 0, ""},
                      {"volume", S::Kind::Float, 0, 0.1f, ""},
                      {"name with space%~", S::Kind::String, 0, 0, "two\nlines and ~ %"},
                      {"empty", S::Kind::String, 0, 0, ""}};
    // An entry is a change, not a frame: the step given at frame 1 holds through frame 89 and the
    // one at 90 from there on.
    r.frameTimes = {{1, 1.0f / 60.0f}, {90, 0.0213f}};
    using K = ReplayEvent::Kind;
    // Frames must not go backwards, but several events may share one, as the move and the press do
    // at frame 5.
    r.events = {{1, K::Screen, 360, 640, 0, 0},       {5, K::MouseMove, 0, 0, 10.5f, -3.25f},
                {5, K::MouseDown, 0, 0, 10.5f, -3.25f}, {6, K::MouseUp, 2, 0, 11, 4},
                {7, K::Scroll, 0, 0, -1.5f, 0},         {8, K::KeyDown, 32, 0, 0, 0},
                {9, K::KeyUp, 32, 0, 0, 0},             {10, K::TouchDown, 1, 0, 100, 200},
                {11, K::TouchMove, 1, 0, 101, 202},     {12, K::TouchUp, 1, 0, 101, 202},
                {13, K::TouchCancel, 3, 0, 1, 2}};
    // The first digest has a leading zero digit, which must be kept as 16 digits are required; the
    // second has all 64 bits set.
    r.digests = {{30, 0x0123456789abcdefull}, {60, 0xffffffffffffffffull}};
    // Must not lie below the last frame named above, here 90, or the reader refuses the replay.
    r.frames = 95;
    r.finalStore = {{"LevelNum", S::Kind::Int, 4, 0, ""}};
    return r;
}

/// The text with a checksum that matches again after it was changed.
std::string Resealed(std::string text) {
    // The sum covers everything before the last "check ". The text must contain such a line, since
    // resize would throw on npos.
    const size_t cut = text.rfind("check ");
    text.resize(cut);
    Fnv64 sum;
    sum.Add(text);
    char buf[40];
    std::snprintf(buf, sizeof buf, "check %016llx\n", static_cast<unsigned long long>(sum.value()));
    return text + buf;
}

TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    const Replay r = Sample();
    const std::string text = WriteReplay(r);
    std::string error;
    auto back = ParseReplay(text, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->header, r.header);
    EXPECT_EQ(back->frameTimes, r.frameTimes);
    EXPECT_EQ(back->events, r.events);
    EXPECT_EQ(back->digests, r.digests);
    EXPECT_EQ(back->frames, r.frames);
    EXPECT_EQ(back->finalStore, r.finalStore);
    // The time step holds until it changes.
    EXPECT_EQ(back->FrameTime(1), 1.0f / 60.0f);
    // Frame 89 is the last one under the first entry and 90 the first under the second, so an
    // off-by-one in the lookup shows here.
    EXPECT_EQ(back->FrameTime(89), 1.0f / 60.0f);
    EXPECT_EQ(back->FrameTime(90), 0.0213f);
    EXPECT_EQ(back->FrameTime(95), 0.0213f);
    // No word of a line carries a space or a newline of its own.
    EXPECT_EQ(text.find("two\n"), std::string::npos);
}

// Each case makes one edit in a good text and seals it again, so that the refusal comes from the
// line's own check and not from the checksum.
TEST(ReplayFile, LinesThatCannotBeTrustedAreRefusedWithTheirLine) {
    const std::string good = WriteReplay(Sample());
    const struct {
        const char* name;
        std::string from, to;
        const char* says;
    } cases[] = {
        {"unknown header line", "level 3\n", "level 3\ncolour red\n", "unknown header line 'colour'"},
        {"missing header line", "autoplay 2\n", "", "no 'autoplay' line"},
        {"second header line", "level 3\n", "level 3\nlevel 4\n", "a second 'level'"},
        {"skill above 1", "bot-skill 0.349999994\n", "bot-skill 1.5\n", "'bot-skill' cannot be read"},
        {"frames out of order", "e 9 K 32\n", "e 4 K 32\n", "frame 4 comes after frame 8"},
        {"unknown event", "e 9 K 32\n", "e 9 Z 32\n", "an event line cannot be read"},
        {"event missing its position", "e 6 u 2 11 4\n", "e 6 u 2 11\n", "an event line cannot be read"},
        {"frame 0", "e 1 s 360 640\n", "e 0 s 360 640\n", "an event line cannot be read"},
        {"a screen of no size", "e 1 s 360 640\n", "e 1 s 0 640\n", "an event line cannot be read"},
        {"not a finite number", "e 5 m 10.5 -3.25\n", "e 5 m nan -3.25\n", "an event line cannot be read"},
        {"time step above a second", "t 90 0", "t 90 3", "a time line"},
        {"short digest", "h 30 0123456789abcdef\n", "h 30 0123456789abcde\n", "a digest line"},
        {"end below the last frame", "end 95\n", "end 50\n", "fewer frames"},
        {"store line after end", "final i LevelNum 4\n", "store i LevelNum 4\n", "only 'final'"},
        {"no end", "end 95\nfinal i LevelNum 4\n", "", "no 'end' line"},
        {"bad escape", "store s empty ~\n", "store s empty %4\n", "a store line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = good;
        const size_t at = text.find(c.from);
        // Without this a case whose "from" text is no longer written would have nothing to edit.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(ParseReplay(Resealed(text), error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A missing end line belongs to no one line, so that case alone may fail without a line
        // number. The rfind at position 0 tests for a prefix.
        if (std::string(c.name) != "no end") {
            EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
        }
    }
}

TEST(ReplayFile, TheChecksumCoversEveryByteAndMustBeTheLastLine) {
    const std::string good = WriteReplay(Sample());
    std::string error;
    std::string flipped = good;
    // 10.5 becomes 90.5, still a readable number, so only the checksum can tell that the text was
    // changed.
    flipped[good.find("10.5")] = '9';
    EXPECT_FALSE(ParseReplay(flipped, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    // The added line leaves the sealed part untouched; it is refused because the check line is no
    // longer the last.
    EXPECT_FALSE(ParseReplay(good + "e 96 m 1 1\n", error));
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
    // Every cut of the file short of its end is truncated, never read as a shorter play.
    for (size_t n = 0; n < good.size(); n += 7) {
        // Starts with the empty text and stays below the full length, which would be a valid
        // replay.
        EXPECT_FALSE(ParseReplay(good.substr(0, n), error)) << n;
    }
}

}  // namespace
