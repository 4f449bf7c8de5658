/*
 * Checks GameHandler, which wraps one callback whose shape is recorded in Type. Invoke comes
 * without arguments or with a sender and a list of ints, floats or strings, and the type of the
 * list and the shape together decide what runs. A list handle joins its bound list with the one
 * sent, a plain handle runs on each send, and a one-parameter handle passes the first element to
 * its ActionWithOnePar. clear() makes a handle inert and can report it to a static unsubscriber.
 * The last part covers callbacks that clear their own handle.
 */
#include "core/game_handler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using FloatList = GameHandler::FloatList;
using IntList = GameHandler::IntList;
using StringList = GameHandler::StringList;

/// What a list callback was given.
template <class T>
struct Seen {
    int calls = 0;
    engine::Ref<engine::Object> obj;
    // Shares ownership, so a list built for one send can still be examined after Invoke has
    // returned.
    std::shared_ptr<std::vector<T>> list;
};

TEST(GameHandler, FloatListTypedSendBuildsFreshListBoundFirst) {
    auto bound = std::make_shared<FloatList>(FloatList{1, 2});
    Seen<float> seen;
    GameHandler h(
        GameHandler::ActionFloatList([&](engine::Ref<engine::Object> o, std::shared_ptr<FloatList> l) {
            ++seen.calls;
            seen.obj = o;
            seen.list = l;
            l->push_back(99);  // the callback may change what it got
        }),
        bound);
    EXPECT_EQ(h.Type, 3);
    const FloatList sent{3};
    h.Invoke(nullptr, sent);
    ASSERT_EQ(seen.calls, 1);
    // Bound {1, 2}, then sent {3}, then the 99 added by the callback. It lands in a list made for
    // this send, so the bound and the sent list keep their contents.
    EXPECT_EQ(*seen.list, (FloatList{1, 2, 3, 99}));
    EXPECT_NE(seen.list.get(), bound.get());
    EXPECT_EQ(*bound, (FloatList{1, 2}));
    EXPECT_EQ(sent, (FloatList{3}));

    // The no-argument form passes the bound list itself, with no object.
    h.Invoke();
    EXPECT_EQ(seen.calls, 2);
    // Nothing is copied in this form, so the callback's push_back went into the caller's own list.
    EXPECT_EQ(seen.list.get(), bound.get());
    EXPECT_FALSE(seen.obj);
}

TEST(GameHandler, BoundListIsHeldByReference) {
    auto bound = std::make_shared<IntList>(IntList{1});
    IntList got;
    GameHandler h(GameHandler::ActionIntList([&](engine::Ref<engine::Object>, std::shared_ptr<IntList> l) {
                      got = l ? *l : IntList{};
                  }),
                  bound);
    bound->push_back(5);  // the caller changes its own list after subscribing
    // The lists are joined at the moment of sending, so the 5 added since is included: {1, 5}
    // followed by {7, 8}.
    h.Invoke(nullptr, IntList{7, 8});
    EXPECT_EQ(got, (IntList{1, 5, 7, 8}));
}

TEST(GameHandler, ListHandleWithoutBoundListGetsOnlyTheSentOnes) {
    StringList got;
    int calls = 0;
    GameHandler h(
        GameHandler::ActionStringList([&](engine::Ref<engine::Object>, std::shared_ptr<StringList> l) {
            ++calls;
            // The marker text tells a null list apart from an empty one; callbacks have to expect
            // null when nothing was bound.
            got = l ? *l : StringList{"<none>"};
        }),
        nullptr);
    h.Invoke(nullptr, StringList{"a", "b"});
    EXPECT_EQ(got, (StringList{"a", "b"}));
    // A send of another type runs it in its no-argument form: the bound list, here none.
    h.Invoke(nullptr, IntList{1});
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(got, StringList{"<none>"});
}

TEST(GameHandler, StringListGetsTheSendersObject) {
    engine::Ref<engine::Object> seenObj;
    struct Thing : engine::Object {};
    Thing thing;
    GameHandler h(GameHandler::ActionStringList(
                      [&](engine::Ref<engine::Object> o, std::shared_ptr<StringList>) { seenObj = o; }),
                  std::make_shared<StringList>());
    h.Invoke(&thing, StringList{"x"});
    EXPECT_EQ(seenObj.get(), &thing);
}

TEST(GameHandler, PlainHandleIgnoresEveryTypedSend) {
    int calls = 0;
    GameHandler h([&] { ++calls; });
    EXPECT_EQ(h.Type, 5);
    h.Invoke();
    // What is ignored is the content of the send: the callback still runs, so four sends of any
    // kind make four calls.
    h.Invoke(nullptr, IntList{1, 2});
    h.Invoke(nullptr, FloatList{1.5f});
    h.Invoke(nullptr, StringList{"s"});
    EXPECT_EQ(calls, 4);
}

TEST(GameHandler, OneParameterHandlesTakeTheFirstElementOfTheirOwnTypeOnly) {
    std::vector<std::string> log;
    GameHandler ints(ActionIntPar([&](int32_t v) { log.push_back("i" + std::to_string(v)); }));
    GameHandler strs(ActionStringPar([&](const std::string& s) { log.push_back("s" + s); }));
    // The 123 does not reach the callback, whose second argument is 0 in the log below.
    GameHandler floats(123.0f, ActionFloatPar([&](float par, float anyfloat) {
                           log.push_back("f" + std::to_string(par) + "," + std::to_string(anyfloat));
                       }));
    for (GameHandler* h : {&ints, &strs, &floats})
        EXPECT_EQ(h->Type, 4);

    // Only the 7 is passed on; the 9 is dropped without a second call.
    ints.Invoke(nullptr, IntList{7, 9});
    ints.Invoke(nullptr, FloatList{1.0f});  // wrong type: nothing
    ints.Invoke(nullptr, StringList{"no"});
    ints.Invoke(nullptr, IntList{});  // empty: nothing
    ints.Invoke();                    // the holder's no-argument form does nothing for kind 5
    strs.Invoke(nullptr, StringList{"a", "b"});
    strs.Invoke(nullptr, IntList{3});
    floats.Invoke(nullptr, FloatList{2.5f, 8.0f});
    floats.Invoke(nullptr, IntList{2});
    EXPECT_EQ(log, (std::vector<std::string>{"i7", "sa", "f2.500000,0.000000"}));
}

TEST(GameHandler, SharedHolderAndObjectHolder) {
    std::vector<std::string> log;
    auto holder = std::make_shared<ActionWithOnePar>(
        BoundStringAction([&](const std::string& s) { log.push_back(s); }), "bound");
    GameHandler h(holder);
    EXPECT_EQ(h.actionOnePar.get(), holder.get());  // the holder itself, not a copy
    h.Invoke();                                     // kind 1 holder: runs with its bound value
    h.Invoke(nullptr, StringList{"sent"});          // InvokeS: only kind 6 holders take it
    // The handle shares this holder, so a value changed after the handle was made shows up in the
    // next run.
    holder->message = "changed";
    h.Invoke();
    EXPECT_EQ(log, (std::vector<std::string>{"bound", "changed"}));

    int objCalls = 0;
    GameHandler o(ActionObjectPar([&](engine::Ref<engine::SceneObject>) { ++objCalls; }));
    o.Invoke();  // kind 7 without actionObject: nothing
    o.Invoke(nullptr, IntList{1});
    EXPECT_EQ(objCalls, 0);
    EXPECT_EQ(o.actionOnePar->Type, 7);
}

TEST(ActionWithOnePar, KindsAndTheirForms) {
    std::vector<std::string> log;
    ActionWithOnePar s(BoundStringAction([&](const std::string& v) { log.push_back("s:" + v); }), "m");
    ActionWithOnePar i(BoundIntAction([&](int32_t v) { log.push_back("i:" + std::to_string(v)); }), 4);
    ActionWithOnePar f(BoundFloatAction([&](float v) { log.push_back("f:" + std::to_string(v)); }), 0.5f);
    ActionWithOnePar fp(
        ActionFloatPar([&](float a, float b) { log.push_back("fp:" + std::to_string(a + b)); }), 9.0f);
    ActionWithOnePar ip(ActionIntPar([&](int32_t v) { log.push_back("ip:" + std::to_string(v)); }));
    ActionWithOnePar sp(ActionStringPar([&](const std::string& v) { log.push_back("sp:" + v); }));
    ActionWithOnePar op(ActionObjectPar([&](engine::Ref<engine::SceneObject>) { log.push_back("op"); }));
    // Kinds 1 to 3 carry their value with them and run through the plain Invoke. Kinds 4 to 7 wait
    // for a value of their own type.
    EXPECT_EQ((std::vector<int>{s.Type, i.Type, f.Type, fp.Type, ip.Type, sp.Type, op.Type}),
              (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(s.message, "m");
    EXPECT_EQ(fp.parFloat, 0.0f);  // anyfloat is not stored
    EXPECT_TRUE(ip.message.empty());

    // Only the first three kinds log here; the others have nothing to pass yet.
    for (auto* h : {&s, &i, &f, &fp, &ip, &sp, &op})
        h->Invoke();
    // Each typed form is offered to each holder, yet only the matching one reacts: InvokeF to kind
    // 4, InvokeI to 5, InvokeS to 6 and InvokeOBJ to 7. Together with the plain calls that makes
    // seven log entries. The float pair logs 1 because its second argument is 0.
    for (auto* h : {&s, &i, &f, &fp, &ip, &sp, &op}) {
        h->InvokeF(1.0f);
        h->InvokeI(2);
        h->InvokeS("x");
        h->InvokeOBJ(nullptr);
    }
    EXPECT_EQ(log,
              (std::vector<std::string>{"s:m", "i:4", "f:0.500000", "fp:1.000000", "ip:2", "sp:x", "op"}));

    // Gives kind 7 something to run in its plain form, which did nothing before.
    op.actionObject = BoundObjectAction([&](engine::Ref<engine::SceneObject>) { log.push_back("obj"); });
    op.Invoke();
    EXPECT_EQ(log.back(), "obj");
}

TEST(GameHandler, ClearDropsEverythingAndEmptiesTheCallersList) {
    auto bound = std::make_shared<IntList>(IntList{1, 2});
    int calls = 0;
    GameHandler h(
        GameHandler::ActionIntList([&](engine::Ref<engine::Object>, std::shared_ptr<IntList>) { ++calls; }),
        bound);
    h.clear();
    EXPECT_TRUE(bound->empty());  // the bound list is the caller's: emptied, then dropped
    EXPECT_EQ(h.parInt, nullptr);
    // A cleared handle may still be invoked, in both forms, without any effect. The same is
    // checked below for the one-parameter and the plain shape.
    h.Invoke();
    h.Invoke(nullptr, IntList{1});
    EXPECT_EQ(calls, 0);

    GameHandler one(ActionIntPar([&](int32_t) { ++calls; }));
    one.clear();
    one.Invoke(nullptr, IntList{1});
    GameHandler plain([&] { ++calls; });
    plain.clear();
    plain.Invoke();
    EXPECT_EQ(calls, 0);
}

TEST(GameHandler, ClearTakesTheHandleOffItsEventThroughTheInstalledUnsubscriber) {
    // The bus is a layer above; here a recording stand-in plays its part.
    static std::vector<std::pair<std::string, const GameHandler*>> removed;
    // Static storage would keep old entries if the test is repeated in one process.
    removed.clear();
    int calls = 0;
    GameHandler h([&] { ++calls; });
    h.eventName = "GH_clear";
    GameHandler unnamed([&] { ++calls; });

    unnamed.clear();
    h.clear();  // no unsubscriber yet: nothing to take off, and no crash
    EXPECT_TRUE(removed.empty());

    GameHandler::SetUnsubscriber([](std::string_view key, const GameHandler& handle) {
        removed.emplace_back(std::string(key), &handle);
    });
    // A new handle is needed, since the first one has already been cleared.
    GameHandler again([&] { ++calls; });
    again.eventName = "GH_clear";
    again.clear();
    unnamed.clear();  // no event name: the unsubscriber is not asked
    // The unsubscriber is static, so it is taken out before the assertion below, which could end
    // the test early and leave it in place for others.
    GameHandler::SetUnsubscriber(nullptr);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].first, "GH_clear");
    // The unsubscriber is given the very handle being cleared and not a copy, so it can find it by
    // address.
    EXPECT_EQ(removed[0].second, &again);
    again.Invoke();
    EXPECT_EQ(calls, 0);
}

TEST(GameHandler, CallbackMayClearItsOwnHandleWhileRunning) {
    auto bound = std::make_shared<std::string>("alive");
    int calls = 0;
    // The callback takes the raw pointer, because a shared_ptr to its own handle would be a cycle
    // that keeps both alive.
    auto h = std::make_shared<GameHandler>();
    // The callback's captures must survive its own clear().
    h->action = [&calls, bound, raw = h.get()] {
        // The captures are used after this call, so Invoke has to keep the running callback alive
        // until it returns, even though the handle has already been cleared.
        raw->clear();
        ++calls;
        EXPECT_EQ(*bound, "alive");
    };
    // A handle made by the default constructor and filled by hand needs its kind set as well,
    // since Invoke goes by Type.
    h->Type = GameHandler::kPlain;
    h->Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(h->action);  // dropped once the call returned
    h->Invoke();
    EXPECT_EQ(calls, 1);
}

}  // namespace
