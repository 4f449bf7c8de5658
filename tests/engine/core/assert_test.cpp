// Assertions stop a debug or sanitizer build at a programmer error; checks
// log bad data once and return. Death tests only where assertions are on.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"
#include "engine/testing/test_world.h"

using namespace engine;

namespace {

// On a negative input the macro logs and returns its third argument from this function, so the
// doubling is never reached: 3 gives 6 and -1 gives -1.
int Checked(int x) {
    ENGINE_CHECK(x >= 0, "negative input " + std::to_string(x), -1);
    return x * 2;
}

// The least an Object can be, enough to hold a Ref to.
struct Plain : Object {};

// Two distinct types with nothing in them, made to compete for one registered name.
class FirstOfName : public Component {};
class SecondOfName : public Component {};

/// A component with integer fields of several widths, loaded from JSON.
class Widths : public Component {
public:
    // The fields start at zero, the value a refused load is expected to leave behind.
    int i = 0;
    uint8_t small = 0;
    unsigned int u = 0;
    static void Describe(TypeInfo& info) {
        info.Field("i", &Widths::i);
        info.Field("small", &Widths::small);
        info.Field("u", &Widths::u);
    }
};

}  // namespace

TEST(EngineCheck, LogsItsPlaceOnceAndReturnsTheGivenValue) {
    log::Capture cap;
    EXPECT_EQ(Checked(3), 6);
    EXPECT_EQ(Checked(-1), -1);
    // This fails at the same macro line as the call before, so it returns -1 again but adds no log
    // line.
    EXPECT_EQ(Checked(-2), -1);
    EXPECT_EQ(cap.Count("assert_test.cpp:"), 1u) << "logged with file:line, once for the place";
    EXPECT_TRUE(cap.Contains("negative input -1"));
}

TEST(EngineAssert, IsCompiledOutWhenAssertionsAreOff) {
    int evaluated = 0;
    // The condition has a side effect on purpose. With assertions off it is never evaluated, so no
    // condition may do work the program needs.
    ENGINE_ASSERT(++evaluated > 0, "counts");
    EXPECT_EQ(evaluated, ENGINE_ASSERTS_ON ? 1 : 0);
}

#if ENGINE_ASSERTS_ON
TEST(EngineAssertDeathTest, AbortsWithFileLineAndMessage) {
    // The statement runs in a child process and the pattern is matched against its error output.
    // The line number is left open so that edits above do not break the test.
    EXPECT_DEATH(ENGINE_ASSERT(1 + 1 == 3, "arithmetic is broken"),
                 "assert_test.cpp:[0-9]+: .*arithmetic is broken");
}

TEST(EngineAssertDeathTest, ARefDereferencedAfterItsObjectIsGone) {
    auto* o = new Plain();
    Ref<Plain> ref(o);
    // Deleted by hand while the Ref still points to it. Each check below aborts its own child, so
    // both the arrow and the star operator get tested.
    delete o;
    EXPECT_DEATH((void)ref->id(), "Ref dereferenced after its object is gone");
    EXPECT_DEATH((void)(*ref).id(), "Ref dereferenced after its object is gone");
}

TEST(EngineAssertDeathTest, ATransformRefusesNaNAndInfinity) {
    // In this style the child runs the test again from its start instead of only forking, which
    // suits a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::testing::TestWorld world;
    Transform* t = world.Create("mover")->transform();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The letter in the message tells which part was refused: p for position, s for scale, q for
    // rotation.
    EXPECT_DEATH(t->SetPosition(Vector3(0, nan, 0)), "non-finite p");
    EXPECT_DEATH(t->SetLocalPosition(Vector3(inf, 0, 0)), "non-finite p");
    EXPECT_DEATH(t->SetLocalScale(Vector3(1, 1, nan)), "non-finite s");
    EXPECT_DEATH(t->SetLocalRotation(Quaternion(0, 0, 0, nan)), "non-finite q");
    EXPECT_DEATH(t->SetRotation(Quaternion(nan, 0, 0, 1)), "non-finite q");
    // The rotation is valid here, so only the position can set off the assertion.
    EXPECT_DEATH(t->SetLocalPositionAndRotation(Vector3(nan, 0, 0), Quaternion::identity()), "non-finite p");
    t->SetPosition(Vector3(0, 0, 0));  // finite values pass
}

TEST(EngineAssertDeathTest, TwoTypesUnderOneName) {
    TypeRegistry::Register<FirstOfName>("AssertTestSameName");
    // The clash happens in the child process, so this process keeps the first type under the name.
    EXPECT_DEATH(TypeRegistry::Register<SecondOfName>("AssertTestSameName"),
                 "'AssertTestSameName' is already registered");
}
#else
TEST(EngineAssert, TwoTypesUnderOneNameAreLoggedWhenAssertionsAreOff) {
    log::Capture cap;
    TypeRegistry::Register<FirstOfName>("AssertTestSameName");
    TypeRegistry::Register<FirstOfName>("AssertTestSameName");
    EXPECT_FALSE(cap.Contains("already registered")) << "the same type again is fine";
    TypeRegistry::Register<SecondOfName>("AssertTestSameName");
    EXPECT_TRUE(cap.Contains("'AssertTestSameName' is already registered"));
    // The name stays with the type that had it first, and the second one is not registered at all.
    EXPECT_EQ(TypeRegistry::Find<SecondOfName>(), nullptr);
}
#endif

TEST(IntegerFields, ValuesOutsideTheFieldsRangeAreLoadErrors) {
    TypeRegistry::Register<Widths>("AssertTestWidths");
    const TypeInfo* info = TypeRegistry::Find<Widths>();
    ASSERT_NE(info, nullptr);
    // value is what the field holds afterwards, which is 0 for a refused input. long long can hold
    // the full range of all three field types.
    struct Case {
        const char* field;
        const char* json;
        bool ok;
        long long value;
    };
    // Values sit on both sides of each limit. Cut to 32 bits, 5000000000 would turn into a
    // believable 705032704 and 18446744073709551615 into 4294967295, so both must be refused
    // before narrowing.
    const Case cases[] = {
        {"i", "2147483647", true, 2147483647},
        {"i", "-2147483648", true, -2147483648LL},
        {"i", "2147483648", false, 0},
        {"i", "5000000000", false, 0},
        {"i", "3.0", true, 3},
        {"i", "1e300", false, 0},
        {"small", "255", true, 255},
        {"small", "256", false, 0},
        {"small", "-1", false, 0},
        {"u", "4294967295", true, 4294967295LL},
        {"u", "-1", false, 0},
        {"u", "18446744073709551615", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.json);
        // A new object and a new context for each case, so neither values nor errors carry over.
        Widths w;
        LoadContext ctx;
        ctx.file = "test.json";
        const FieldInfo* f = info->FindField(c.field);
        ASSERT_NE(f, nullptr);
        // access finds the member inside this object, and the codec writes there or adds an error
        // to the context.
        f->codec->read(f->access(&w), nlohmann::json::parse(c.json), ctx);
        EXPECT_EQ(ctx.errors.empty(), c.ok) << (ctx.errors.empty() ? "" : ctx.errors[0]);
        const std::string name = c.field;
        const long long got = name == "i"       ? static_cast<long long>(w.i)
                              : name == "small" ? static_cast<long long>(w.small)
                                                : static_cast<long long>(w.u);
        EXPECT_EQ(got, c.value) << "a refused value leaves the field as it was";
    }
}
