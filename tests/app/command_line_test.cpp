/*
 * Feeds hand-written argument lists to ParseCommandLine and checks both outcomes: a filled
 * LaunchOptions, or an empty optional with a message in the error string. The local Parse wrapper
 * carries that call for the tests that parse. Accepted and refused values are tested apart, so a
 * limit moved in the parser shows up on one side or the other. URL queries go through
 * ArgsFromQuery first and then down the same parser path. The help text is compared with the
 * parser in both directions, so a new flag has to be added to the parser, to the help and to the
 * expected list here together.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"

#include <sstream>

namespace {
// Copies the parser's message out on success as well as on failure, so a caller's string is
// overwritten either way. Passing no pointer drops the message.
std::optional<LaunchOptions> Parse(std::vector<std::string> args, std::string* err = nullptr) {
    std::string e;
    auto r = ParseCommandLine(args, e);
    if (err) *err = e;
    return r;
}
}  // namespace

// Three separate parses are needed because some flags exclude each other: --record and --replay
// cannot meet, and --replay also refuses --seed, --autoplay and --frame-time.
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
    // Stops the test here on a refused command line, since reading through an empty optional is
    // undefined behaviour.
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    // 0.02 has no exact binary form, so the comparison allows a few units in the last place.
    EXPECT_FLOAT_EQ(o->frameTime, 0.02f);
    // The Set flags record that a value was given on the command line, which the number alone
    // cannot show when it happens to equal the default.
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
    // The side before the x is the width: 1280x720 gives 1280 and 720.
    EXPECT_EQ(o->windowWidth, 1280);
    EXPECT_EQ(o->windowHeight, 720);
    // --autoplay was given without --bot-skill, so this is the default. 1.0 and the 0.25 below are
    // exact in a float, so plain equality holds.
    EXPECT_EQ(o->botSkill, 1.0f) << "the built-in player as it always played";
    o = Parse({"--autoplay", "3", "--bot-skill", "0.25", "--stats", "s.jsonl", "--record", "r.replay"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->botSkill, 0.25f);
    EXPECT_TRUE(o->botSkillSet);
    EXPECT_EQ(o->stats, "s.jsonl");
    EXPECT_EQ(o->record, "r.replay");
    // --replay does accept companions that leave the recorded run alone, such as --headless,
    // --trace and --data-dir.
    o = Parse({"--replay", "r.replay", "--headless", "--trace", "--data-dir", "d"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->replay, "r.replay");
}

// Each row must give no options at all, plus an error that contains the row's text. A row may
// therefore quote just the start of a long message.
TEST(CommandLine, RefusesBadInputWithAMessage) {
    // Each message states the range that is really checked.
    struct Case {
        std::vector<std::string> args;
        // A part of the expected error, matched as a substring rather than as the whole text.
        const char* message;
    };
    // Many rows sit one step outside a limit: 100000001 frames, or seed 4294967296, which is 2 to
    // the power 32 and no longer fits 32 bits. Text such as 0.02s or 1,,2 must be refused whole
    // instead of being read up to the bad character. 0x10 is a width of 0, below the minimum of 1,
    // and not a hexadecimal number. -1 reaches the range check, while --5 is taken for a flag
    // because of its two dashes. The --log-file rows look at the real file system and need /tmp to
    // exist as a folder.
    const Case cases[] = {
        {{"--bogus"}, "unknown flag '--bogus'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a number of frames 0-100000000, got 'ten'"},
        {{"--frames", "-1"}, "--frames needs a number of frames 0-100000000"},
        {{"--frames", "100000001"}, "--frames needs a number of frames 0-100000000"},
        {{"--frame-time", "0"}, "--frame-time needs seconds from 0.001 to 1, got '0'"},
        {{"--frame-time", "nan"}, "--frame-time needs seconds from 0.001 to 1"},
        {{"--frame-time", "1e-30"}, "--frame-time needs seconds from 0.001 to 1, got '1e-30'"},
        {{"--frame-time", "0.0009"}, "--frame-time needs seconds from 0.001 to 1"},
        {{"--frame-time", "1.5"}, "--frame-time needs seconds from 0.001 to 1"},
        {{"--frame-time", "0.02s"}, "--frame-time needs seconds"},
        {{"--seed", "-3"}, "--seed needs a whole number 0-4294967295"},
        {{"--seed", "4294967296"}, "--seed needs a whole number 0-4294967295"},
        {{"--autoplay", "0"}, "--autoplay needs a number of runs 1-100000, got '0'"},
        {{"--autoplay", "100001"}, "--autoplay needs a number of runs 1-100000, got '100001'"},
        {{"--level", "0"}, "--level needs a level number 1-1000000"},
        {{"--level", "99999999999"}, "--level needs a level number 1-1000000, got '99999999999'"},
        {{"--taps", "1,,2"}, "--taps needs frame numbers separated by commas 0-100000000"},
        {{"--taps", "2147483647"}, "--taps needs frame numbers separated by commas 0-100000000"},
        {{"--taps", ""}, "--taps needs frame numbers"},
        {{"--screenshot-frames", "5,-1"}, "--screenshot-frames needs frame numbers"},
        {{"--screenshot-frames", "99999999999"}, "--screenshot-frames needs frame numbers"},
        {{"--window", "720"}, "--window needs a size like 720x1280, each side 1-16384"},
        {{"--window", "0x10"}, "--window needs a size"},
        {{"--window", "10x-5"}, "--window needs a size"},
        {{"--window", "20000x10"}, "--window needs a size"},
        // A value that is a flag is a forgotten value.
        {{"--resources", "--data-dir", "x"}, "--resources needs a value, got the flag '--data-dir'"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value, got the flag '--headless'"},
        {{"--frames", "--5"}, "--frames needs a value, got the flag '--5'"},
        {{"--data-dir", ""}, "--data-dir needs a folder (not empty)"},
        {{"--resources", ""}, "--resources needs a folder (not empty)"},
        {{"--log-file", ""}, "--log-file needs a file name (not empty)"},
        {{"--log-file", "/nonexistent-folder-for-lifespan/sub/log.txt"},
         "--log-file: the folder '/nonexistent-folder-for-lifespan/sub' does not exist"},
        {{"--log-file", "/tmp"}, "--log-file: '/tmp' is a folder"},
        {{"--autoplay", "2", "--bot-skill", "1.5"}, "--bot-skill needs a skill from 0 to 1, got '1.5'"},
        {{"--bot-skill", "0.5"}, "--bot-skill is for the built-in player: add --autoplay N"},
        {{"--stats", "s.jsonl"}, "--stats is for the built-in player"},
        {{"--replay", "r", "--record", "s"}, "--record and --replay cannot be used together"},
        // A replay is played as it was recorded.
        {{"--replay", "r", "--seed", "3"}, "--seed cannot be used with --replay"},
        {{"--replay", "r", "--autoplay", "3"}, "--autoplay cannot be used with --replay"},
        {{"--replay", "r", "--frame-time", "0.02"}, "--frame-time cannot be used with --replay"},
    };
    // Expectations that do not abort let the remaining rows run after one fails, and a fresh
    // string per row keeps an old message from matching.
    for (const Case& c : cases) {
        std::string err;
        EXPECT_FALSE(Parse(c.args, &err)) << c.message;
        EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    }
}

// The page reads its flags from the URL query.
TEST(CommandLine, QueryGivesTheSameFlags) {
    // Pairs a query string with the argument list it must turn into, compared element by element
    // and in order.
    struct Case {
        const char* query;
        std::vector<std::string> args;
    };
    // The conversion has to know which keys are switches: trace=1 becomes a bare --trace, but
    // autoplay=1 keeps its number. A switch set to 0 or no disappears, since there is no flag for
    // off. The empty pair between two ampersands is skipped, and the leading question mark is
    // optional. Escapes are decoded, so %2F becomes a slash and %2C a comma; a%2 has one hex digit
    // instead of two and is left alone.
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
    // The converter does not judge a missing value; the bare flag travels on and the parser
    // refuses it with its usual message.
    EXPECT_FALSE(Parse(ArgsFromQuery("?frames"), &err));
    EXPECT_NE(err.find("--frames needs a value"), std::string::npos) << err;
}

// Counterpart of the refusal table: the limits are inclusive, so a comparison changed from <= to <
// would fail here.
TEST(CommandLine, TheEndsOfEveryRangeAreAccepted) {
    struct Case {
        std::vector<std::string> args;
        // A plain function pointer is enough because the lambdas below capture nothing.
        bool (*check)(const LaunchOptions&);
    };
    // The float rows compare exactly, so 0.001 must be stored as the very float the literal 0.001f
    // gives. 1x16384 tests the smallest and the largest window side in one row. A value with a
    // single leading dash is a legal folder name; two dashes would make it a forgotten value. -h
    // on its own is a successful parse with help set, not an error.
    const Case cases[] = {
        {{"--frames", "0"}, [](const LaunchOptions& o) { return o.frames == 0; }},
        {{"--frames", "100000000"}, [](const LaunchOptions& o) { return o.frames == 100000000; }},
        {{"--frame-time", "0.001"}, [](const LaunchOptions& o) { return o.frameTime == 0.001f; }},
        {{"--frame-time", "1"}, [](const LaunchOptions& o) { return o.frameTime == 1.0f && o.frameTimeSet; }},
        {{"--seed", "4294967295"}, [](const LaunchOptions& o) { return o.seed == 4294967295u && o.seedSet; }},
        {{"--autoplay", "100000"}, [](const LaunchOptions& o) { return o.autoplay == 100000; }},
        {{"--level", "1000000"}, [](const LaunchOptions& o) { return o.level == 1000000; }},
        {{"--taps", "0,100000000"},
         [](const LaunchOptions& o) {
             // Braces build the two-element list 0, 100000000; parentheses would mean zero copies
             // of 100000000, an empty list.
             return o.taps == std::vector<int>{0, 100000000};
         }},
        {{"--window", "1x16384"},
         [](const LaunchOptions& o) { return o.windowWidth == 1 && o.windowHeight == 16384; }},
        {{"--data-dir", "-odd-but-allowed"},
         [](const LaunchOptions& o) { return o.dataDir == "-odd-but-allowed"; }},
        {{"-h"}, [](const LaunchOptions& o) { return o.help; }},
        {{"--log-file", "log-in-the-working-folder.txt"},
         [](const LaunchOptions& o) { return o.logFile == "log-in-the-working-folder.txt"; }},
    };
    for (const Case& c : cases) {
        std::string err;
        auto o = Parse(c.args, &err);
        ASSERT_TRUE(o) << c.args[0] << ": " << err;
        // The -h row has a single argument, so the second is printed only when it exists.
        EXPECT_TRUE(c.check(*o)) << c.args[0] << " " << (c.args.size() > 1 ? c.args[1] : "");
    }
}

// Checks both directions: the expected flags and ranges must appear in the help, then the flags
// read back out of the help must be known to the parser.
TEST(CommandLine, HelpListsEveryFlagTheParserTakes) {
    const std::string help = HelpText();
    // Every flag that parses appears in --help with its value name...
    for (const char* flag : {"--headless", "--autoplay N", "--frames N", "--frame-time S", "--seed S",
                             "--data-dir DIR", "--resources DIR", "--scene NAME", "--level N",
                             "--taps F1,F2,...", "--trace", "--screenshot FILE", "--screenshot-frames F1,F2,...",
                             "--frame-stats", "--window WxH", "--log-file FILE", "--check-resources",
                             "--record FILE", "--replay FILE", "--bot-skill S", "--stats FILE",
                             "--layout TEMPLATE", "--layout-out FILE", "--version", "--help, -h"})
        EXPECT_NE(help.find(std::string("  ") + flag), std::string::npos) << flag;
    // ...with the ranges the parser checks...
    for (const char* range : {"(N: 1-100000)", "(N: 0-100000000)", "(S: from 0.001 to 1)", "(N: 1-1000000)",
                              "(each: 0-100000000)", "(W and H: 1-16384)"})
        EXPECT_NE(help.find(range), std::string::npos) << range;
    // ...and every flag --help shows is one the parser takes.
    std::istringstream in(help);
    std::string line;
    int flags = 0;
    while (std::getline(in, line)) {
        // rfind with position 0 is a starts-with test, so lines that do not begin with exactly two
        // spaces and two dashes are skipped.
        if (line.rfind("  --", 0) != 0) continue;
        // Cuts the flag out between the indent and the next space. For "  --frames N" that space
        // is at index 10, so 8 characters from index 2 give --frames. With no space on the line
        // the length becomes huge and substr stops at the end.
        std::string flag = line.substr(2, line.find(' ', 2) - 2);
        // The line for --help, -h yields --help with a comma attached, which the parser would not
        // know.
        if (flag.ends_with(",")) flag.pop_back();
        ++flags;
        std::string err;
        // The result is ignored on purpose: a flag that wants a value fails here with a different
        // message, and that still proves it is known.
        Parse({flag}, &err);
        EXPECT_EQ(err.find("unknown flag"), std::string::npos) << flag;
    }
    // Equals the number of flags in the list above, so a flag shown in the help but not added
    // there is noticed. It also fails if the loop matched no lines.
    EXPECT_EQ(flags, 25);
}
