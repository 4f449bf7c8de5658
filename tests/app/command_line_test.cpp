#include <gtest/gtest.h>

#include "app/command_line.h"

namespace {
std::optional<LaunchOptions> Parse(std::vector<std::string> args, std::string* err = nullptr) {
    std::string e;
    auto r = ParseCommandLine(args, e);
    if (err) *err = e;
    return r;
}
}  // namespace

TEST(CommandLine, ReadsEveryFlag) {
    auto o = Parse({"--headless",
                    "--frames",
                    "120",
                    "--frame-time",
                    "0.02",
                    "--seed",
                    "42",
                    "--data-dir",
                    "/tmp/d",
                    "--resources",
                    "res",
                    "--scene",
                    "Game",
                    "--autoplay",
                    "5",
                    "--taps",
                    "10,20,30",
                    "--trace",
                    "--level",
                    "3",
                    "--screenshot",
                    "out.png",
                    "--screenshot-frames",
                    "0,7",
                    "--frame-stats",
                    "--window",
                    "1280x720"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_FLOAT_EQ(o->frameTime, 0.02f);
    EXPECT_TRUE(o->frameTimeSet);
    EXPECT_TRUE(o->seedSet);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->resources, "res");
    EXPECT_EQ(o->scene, "Game");
    EXPECT_EQ(o->autoplay, 5);
    EXPECT_EQ(o->taps, (std::vector<int>{10, 20, 30}));
    EXPECT_TRUE(o->trace);
    EXPECT_EQ(o->level, 3);
    EXPECT_EQ(o->screenshot, "out.png");
    EXPECT_EQ(o->screenshotFrames, (std::vector<int>{0, 7}));
    EXPECT_TRUE(o->frameStats);
    EXPECT_EQ(o->windowWidth, 1280);
    EXPECT_EQ(o->windowHeight, 720);
}

TEST(CommandLine, RefusesBadInputWithAMessage) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frame-time", "0"}, "--frame-time needs seconds"},
        {{"--frame-time", "nan"}, "--frame-time needs seconds"},
        {{"--seed", "-3"}, "--seed needs a whole number"},
        {{"--autoplay", "0"}, "--autoplay needs a number of runs"},
        {{"--taps", "1,,2"}, "--taps needs frame numbers"},
        {{"--screenshot-frames", "5,-1"}, "--screenshot-frames needs frame numbers"},
        {{"--window", "720"}, "--window needs a size"},
        {{"--window", "0x10"}, "--window needs a size"},
        {{"--window", "10x-5"}, "--window needs a size"},
        {{"--screenshot-frames", "99999999999"}, "--screenshot-frames needs frame numbers"},
        {{"--level", "0"}, "--level needs a level number"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(Parse(c.args, &err)) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

// The page reads its flags from the URL query.
TEST(CommandLine, QueryGivesTheSameFlags) {
    struct Case {
        const char* query;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"?autoplay=1&seed=7&trace=1&frame-time=0.02",
         {"--autoplay", "1", "--seed", "7", "--trace", "--frame-time", "0.02"}},
        {"", {}},
        {"?", {}},
        {"trace", {"--trace"}},
        {"?trace=0&headless=no&frame-stats=yes", {"--frame-stats"}},
        {"?data-dir=%2Fpersist%2Fx&&scene=samples%2FGallery",
         {"--data-dir", "/persist/x", "--scene", "samples/Gallery"}},
        {"?taps=10%2C20", {"--taps", "10,20"}},
        // A broken escape stays as written; a key with no value is passed on for the parser to refuse.
        {"?scene=a%2", {"--scene", "a%2"}},
        {"?frames", {"--frames"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgsFromQuery(c.query), c.args) << c.query;

    // What the page passes on is read like a command line.
    auto o = Parse(ArgsFromQuery("?autoplay=1&seed=7&trace=1&frame-time=0.02"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->autoplay, 1);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_TRUE(o->trace);
    EXPECT_TRUE(o->frameTimeSet);
    std::string err;
    EXPECT_FALSE(Parse(ArgsFromQuery("?frames"), &err));
    EXPECT_NE(err.find("--frames needs a value"), std::string::npos) << err;
}
