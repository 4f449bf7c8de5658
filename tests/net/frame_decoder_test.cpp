#include "net/frame_decoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "loopback_server.h"

namespace {

using nettest::Bytes;
using nettest::Frame;
using nettest::Head;

struct Got {
    int code;
    int word;
    std::string payload;
    bool operator==(const Got&) const = default;
};

struct Recorder : FrameDecoder::Listener {
    std::vector<Got> frames;
    std::vector<std::string> trace;
    int headers = 0;
    void OnHeader(int32_t) override { ++headers; }
    bool OnFrame(const FrameHead& h, const uint8_t* p) override {
        frames.push_back({h.headCode, h.word,
                          std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(h.payloadLength))});
        return true;
    }
    void OnTrace(const std::string& line) override { trace.push_back(line); }
};

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

void Feed(FrameDecoder& d, Recorder& r, const Bytes& b, size_t from, size_t to) {
    ASSERT_TRUE(d.Feed(b.data() + from, to - from, r)) << d.error();
}

TEST(FrameDecoder, WholeJoinedAndSplitFramesKeepTheirOrder) {
    const Bytes a = Frame(2, "{\"a\":1}", 5), b = Frame(4, "", 6), c = Frame(16, "third", 7);
    FrameDecoder d;
    Recorder r;
    Feed(d, r, a, 0, a.size());
    EXPECT_EQ(r.frames, (std::vector<Got>{{2, 5, "{\"a\":1}"}}));
    EXPECT_FALSE(d.isWait());
    EXPECT_EQ(d.waitLen(), 0);
    EXPECT_TRUE(d.sources().empty());

    const Bytes joined = Cat({b, c, a});
    r.frames.clear();
    Feed(d, r, joined, 0, joined.size());
    EXPECT_EQ(r.frames, (std::vector<Got>{{4, 6, ""}, {16, 7, "third"}, {2, 5, "{\"a\":1}"}}));
}

TEST(FrameDecoder, SplitStatesFollowTheBytesIn) {
    const Bytes a = Frame(2, "hello world"), b = Frame(4, "x");
    const Bytes s = Cat({a, b});
    FrameDecoder d;
    Recorder r;
    // Three bytes: too few for the length field.
    Feed(d, r, s, 0, 3);
    EXPECT_TRUE(d.isWait());
    EXPECT_EQ(d.waitLen(), -1);
    EXPECT_EQ(d.sources().size(), 3u);
    // Up to just past the length field: the length is known, still short.
    Feed(d, r, s, 3, 6);
    EXPECT_EQ(d.waitLen(), static_cast<int>(a.size()));
    Feed(d, r, s, 6, a.size() - 1);
    EXPECT_EQ(d.waitLen(), static_cast<int>(a.size()));
    EXPECT_TRUE(r.frames.empty());
    // The read that completes it also brings half of the next frame.
    Feed(d, r, s, a.size() - 1, a.size() + 8);
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].payload, "hello world");
    EXPECT_TRUE(d.isWait());
    EXPECT_EQ(d.waitLen(), static_cast<int>(b.size()));
    EXPECT_EQ(d.sources(), Bytes(b.begin(), b.begin() + 8)) << "the pending frame is kept from its first byte";
    Feed(d, r, s, a.size() + 8, s.size());
    EXPECT_EQ(r.frames.size(), 2u);
    EXPECT_FALSE(d.isWait());
    EXPECT_TRUE(d.sources().empty());
}

TEST(FrameDecoder, OtherFlagsAndPaddingAreSkippedByTheLengthField) {
    // A flag-0 frame is not delivered, and its message is not read as the
    // next frame; padding inside L after the message is skipped too.
    const Bytes s = Cat({Frame(9, "not for you", 0, 0), Frame(2, "padded", 1, 1, 5), Frame(3, "next")});
    FrameDecoder d;
    Recorder r;
    Feed(d, r, s, 0, s.size());
    EXPECT_EQ(r.frames, (std::vector<Got>{{2, 1, "padded"}, {3, 0, "next"}}));
}

TEST(FrameDecoder, HostileLengthsAreRefusedBeforeAnythingIsCollected) {
    const int32_t cap = 1 << 20;
    struct Case {
        const char* what;
        int32_t length;
        int32_t m;
    };
    const Case cases[] = {
        {"negative length", -1, 0},
        {"zero length", 0, 0},
        {"length 16, one short of a head", 16, 0},
        {"largest int", 0x7fffffff, 0},
        {"just above the cap", cap + 1, 0},
        {"negative message length", 64, -5},
        {"message past the length field", 64, 48},
        {"huge message length", 64, 0x7fffffff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Whole, and with the head arriving byte by byte.
        for (bool byByte : {false, true}) {
            FrameDecoder d(cap);
            Recorder r;
            Bytes s = Head(c.length, c.m);
            s.resize(s.size() + 4096, 0xAB);
            bool ok = true;
            for (size_t i = 0; i < s.size() && ok; i += byByte ? 1 : s.size())
                ok = d.Feed(s.data() + i, byByte ? 1 : s.size(), r);
            EXPECT_FALSE(ok);
            EXPECT_TRUE(d.failed());
            EXPECT_TRUE(r.frames.empty());
            EXPECT_TRUE(d.sources().empty());
            EXPECT_LE(d.sources().capacity(), 32u) << "nothing was collected for the refused frame";
            EXPECT_FALSE(d.Feed(s.data(), s.size(), r)) << "a refused stream stays refused";
        }
    }
    // The cap itself and the largest message are accepted.
    FrameDecoder d(cap);
    Recorder r;
    Bytes big = Frame(1, std::string(static_cast<size_t>(cap - 17), 'z'));
    EXPECT_TRUE(d.Feed(big.data(), big.size(), r));
    EXPECT_EQ(r.frames.size(), 1u);
}

TEST(FrameDecoder, TraceLinesAsWritten) {
    const Bytes a = Frame(2, "abc");
    FrameDecoder d;
    d.trace = true;
    Recorder r;
    Feed(d, r, a, 0, 3);
    Feed(d, r, a, 3, 10);
    Feed(d, r, a, 10, a.size());
    const std::vector<std::string> want = {
        "Socket  开始粘合包  sources.Length= 3add dd.Length=7",
        "Socket  开始带5长度的粘包  sources.Length= 10",
        "Socket  开始分包  lens= 20buffers.BaseStream.Length=10",
        "LeftLength=10buffers.BaseStream.Length=10buffers.BaseStream.Position=5",
        "Socket  开始粘合包  sources.Length= 10add dd.Length=10",
        "Socket  粘合包完成  sources.Length= 20",
    };
    EXPECT_EQ(r.trace, want);
}

// The decoder's contract over many random cuts of one stream: every frame
// delivered once, in order, whatever the read boundaries.
TEST(FrameDecoder, RandomChunkingsLoseDoubleOrReorderNothing) {
    std::mt19937 rng(1234);
    std::vector<Got> want;
    Bytes stream;
    for (int i = 0; i < 40; ++i) {
        std::string msg(static_cast<size_t>(rng() % (i % 7 == 0 ? 3000 : 40)), static_cast<char>('a' + i % 26));
        const uint8_t flag = i % 11 == 5 ? 2 : 1;
        const Bytes f = Frame(i, msg, i * 3, flag, static_cast<int32_t>(rng() % 3));
        stream.insert(stream.end(), f.begin(), f.end());
        if (flag == 1) want.push_back({i, i * 3, msg});
    }
    for (int trial = 0; trial < 20000; ++trial) {
        FrameDecoder d;
        Recorder r;
        // Mostly small cuts, sometimes long ones, so every split kind occurs.
        const int style = trial % 4;
        size_t pos = 0;
        while (pos < stream.size()) {
            size_t n = style == 0 ? 1 + rng() % 7 : style == 1 ? 1 + rng() % 60 : 1 + rng() % 5000;
            if (style == 3 && pos == 0) n = 1 + rng() % stream.size();
            n = std::min(n, stream.size() - pos);
            ASSERT_TRUE(d.Feed(stream.data() + pos, n, r)) << d.error();
            pos += n;
        }
        ASSERT_EQ(r.frames, want) << "trial " << trial;
        ASSERT_FALSE(d.isWait());
        // A large stream per trial would be slow; 20 000 trials of short cuts hit
        // every boundary many times (and the fuzz target goes on from there).
        if (trial == 200) {
            // Every single split point, once.
            for (size_t cut = 1; cut < stream.size(); ++cut) {
                FrameDecoder e;
                Recorder s;
                ASSERT_TRUE(e.Feed(stream.data(), cut, s));
                ASSERT_TRUE(e.Feed(stream.data() + cut, stream.size() - cut, s));
                ASSERT_EQ(s.frames, want) << "cut at " << cut;
            }
        }
    }
}

TEST(FrameDecoder, CollectingALargeFrameIsLinear) {
    // 16 MiB in 4 KiB reads: the pending bytes are appended, not copied
    // again on every read (a quadratic join would take minutes here).
    const int32_t size = 16 * 1024 * 1024;
    Bytes f = Frame(5, std::string(static_cast<size_t>(size - 17), 'q'));
    FrameDecoder d;
    Recorder r;
    for (size_t pos = 0; pos < f.size(); pos += 4096)
        ASSERT_TRUE(d.Feed(f.data() + pos, std::min<size_t>(4096, f.size() - pos), r));
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0].payload.size(), static_cast<size_t>(size - 17));
    EXPECT_LE(r.headers, 3) << "the head is read when it arrives and when the frame completes";
}

}  // namespace
