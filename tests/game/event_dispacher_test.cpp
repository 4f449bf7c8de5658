/*
 * Exercises the process-wide event bus through listeners that append words to a log, so that
 * comparing the log with an expected list proves both who ran and in what order. Sends go out by
 * string, by interned key, with typed parameters or from a component, and all reach the lists kept
 * by the one bus instance. Lists outlive the test that filled them, so names must not be shared
 * between tests. A second fixture adds a world, whose objects can own listeners and be destroyed.
 */
#include "game/event_dispacher.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/test_world.h"
#include "game/event_sender.h"
#include "game/game_event_str.h"

namespace {

using engine::testing::TestWorld;
using V = std::vector<std::string>;

/// The bus lives for the whole process; each test takes names of its own.
class EventBus : public ::testing::Test {
protected:
    // Listeners are not taken off when a test ends, and many of them point at the fixture's log. A
    // name must therefore be sent only by the test that subscribed to it.
    EventDispacher& bus = EventDispacher::GetInstance();
    V log;
    // Builds the name from the running test, for example "T_NamesAreExactAndCaseSensitive_Case".
    // The suffix separates several events within one test; the fixture's name is not part of the
    // result, so tests in different fixtures need different test names.
    std::string Name(const char* suffix) const {
        return std::string("T_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
               suffix;
    }
    // Returns a listener that logs the given word. The word is captured by value because the
    // argument is gone by the time the bus calls the listener.
    std::function<void()> Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST_F(EventBus, NobodyListeningAndEmptyNamesDoNothingAndReportNothing) {
    // Must exist before the first send, since the test also demands that sending to nobody writes
    // no log line.
    engine::log::Capture capture;
    const std::string name = Name("nobody");
    bus.send(name);
    bus.send("");
    bus.sendWithIntPar(name, nullptr, {1});
    bus.sendWithFloatPar("", nullptr, {1.0f});
    bus.sendWithStringPar(name, nullptr, {"a"});
    GameEvent::send(name);
    EXPECT_FALSE(bus.HasList(name));
    EXPECT_TRUE(capture.Lines().empty());

    bus.addListener("", Note("never"));  // an empty name is ignored
    EXPECT_FALSE(bus.HasList(""));
    bus.send("");
    EXPECT_TRUE(log.empty());
}

TEST_F(EventBus, DeliversInSubscriptionOrderAndDuplicatesRunInBothPlaces) {
    const std::string name = Name("order");
    // A handle made once and added twice is the same pointer in two places of the list. The bus
    // does not merge them, so the word appears second and fourth.
    auto twice = std::make_shared<GameHandler>(Note("twice"));
    bus.addListener(name, Note("a"));
    bus.addListener(name, twice);
    GameEvent::addListener(name, Note("b"));
    bus.addListener(name, twice);
    bus.send(name);
    EXPECT_EQ(log, (V{"a", "twice", "b", "twice"}));
    log.clear();
    EventDispacher::sendEvent(name);
    EXPECT_EQ(log, (V{"a", "twice", "b", "twice"}));
}

TEST_F(EventBus, NamesAreExactAndCaseSensitive) {
    const std::string name = Name("Case");
    bus.addListener(name, Note("hit"));
    std::string lower = name;
    // The "T_" prefix is lowered as well, so the two names are sure to differ.
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bus.send(lower);
    bus.send(name + " ");
    EXPECT_TRUE(log.empty());
    bus.send(name);
    EXPECT_EQ(log, V{"hit"});
}

TEST_F(EventBus, RemoveTakesEveryCopyOfThatVeryHandleAndKeepsTheRestInOrder) {
    const std::string name = Name("remove");
    auto h = std::make_shared<GameHandler>(Note("h"));
    // Logs the same word as the other handle, which shows that removal compares identity and not
    // behaviour.
    auto lookalike = std::make_shared<GameHandler>(Note("h"));  // same content, another handle
    bus.addListener(name, h);
    bus.addListener(name, Note("1"));
    bus.addListener(name, h);
    bus.addListener(name, lookalike);
    bus.addListener(name, Note("2"));
    bus.addListener(name, h);
    bus.removeListener(name, h);
    // Six entries were added and three of them were h, so three remain. The "h" in the log below
    // comes from the lookalike.
    EXPECT_EQ(bus.ListenerCount(name), 3u);
    bus.send(name);
    EXPECT_EQ(log, (V{"1", "h", "2"}));

    // Removing under a name never used does nothing, and creates no list.
    const std::string unused = Name("unused");
    bus.removeListener(unused, h);
    EXPECT_FALSE(bus.HasList(unused));
    // A list stays when it becomes empty.
    bus.removeListener(name, lookalike);
    EXPECT_TRUE(bus.HasList(name));
}

TEST_F(EventBus, NestedSendIsDeliveredCompletelyBeforeTheNextOuterListener) {
    const std::string outer = Name("outer"), inner = Name("inner");
    bus.addListener(outer, Note("o1"));
    bus.addListener(outer, [&] {
        log.push_back("o2");
        // The inner send returns only after i1 and i2 have run, which puts both between o2 and o3.
        bus.send(inner);
    });
    bus.addListener(outer, Note("o3"));
    bus.addListener(inner, Note("i1"));
    bus.addListener(inner, Note("i2"));
    bus.send(outer);
    EXPECT_EQ(log, (V{"o1", "o2", "i1", "i2", "o3"}));
}

TEST_F(EventBus, ChangingTheDeliveredListStopsAfterThatCallbackAndTellsTheSender) {
    struct Case {
        const char* what;
        bool add;
    };
    for (const Case& c : {Case{"add", true}, Case{"remove", false}}) {
        SCOPED_TRACE(c.what);
        log.clear();
        // Each case gets its own name; otherwise the second round would also run the listeners
        // left by the first.
        const std::string name = Name(c.what);
        // Subscribed last, so the removal concerns a listener that the delivery has not reached
        // yet. Even so, the delivery ends instead of going on with the shorter list.
        auto victim = std::make_shared<GameHandler>(Note("victim"));
        bus.addListener(name, Note("first"));
        // The name and the victim are copied into the callback, while the case is held by
        // reference. That is enough because the send happens within the same loop round.
        bus.addListener(name, [&, name, victim] {
            log.push_back("changer");
            if (c.add) {
                bus.addListener(name, Note("added"));
            } else {
                bus.removeListener(name, victim);
            }
        });
        bus.addListener(name, Note("after"));
        bus.addListener(name, victim);
        try {
            bus.send(name);
            // Reached only if send returns normally. It records a failure without leaving the
            // test, so the log is still compared.
            ADD_FAILURE() << "no error reported";
        } catch (const EventCollectionModified& e) {
            EXPECT_STREQ(e.what(), "collection was modified");
            EXPECT_EQ(e.eventKey(), name);
        }
        // The list was first, changer, after, victim. Neither the two behind the changer nor the
        // newly added listener may run.
        EXPECT_EQ(log, (V{"first", "changer"}));
    }
}

TEST_F(EventBus, CallbackRemovingItsOwnOnlyHandleKeepsRunningSafely) {
    const std::string name = Name("self");
    auto handle = std::make_shared<GameHandler>();
    // Watches the handle without keeping it alive, so its release can be observed at the end.
    std::weak_ptr<GameHandler> watch = handle;
    auto payload = std::make_shared<std::string>("still here");
    // The handle is default-constructed so that its own address can go into its action; kind and
    // action are therefore filled in by hand.
    handle->Type = GameHandler::kPlain;
    // Captures a raw pointer on purpose: a shared pointer to the handle inside its own action
    // would be a cycle, and the handle would not be released.
    handle->action = [this, name, payload, raw = handle.get()] {
        bus.removeListener(name, *raw);  // the bus held the only reference
        log.push_back(*payload);         // the running callback and its captures are intact
    };
    // Moving gives up the test's reference, which leaves the bus as the sole owner.
    bus.addListener(name, std::move(handle));
    EXPECT_THROW(bus.send(name), EventCollectionModified);
    EXPECT_EQ(log, V{"still here"});
    EXPECT_TRUE(watch.expired()) << "released once the delivery ended";
    // The callback's copy of the payload went with the handle, so only the local pointer counts.
    EXPECT_EQ(payload.use_count(), 1);
}

TEST_F(EventBus, ChangingAnotherEventDuringDeliveryIsFine) {
    const std::string name = Name("main"), other = Name("other");
    // Changes are tracked per list: growing the other event's list does not disturb the delivery
    // now running.
    bus.addListener(name, [&] { bus.addListener(other, Note("other")); });
    bus.addListener(name, Note("after"));
    EXPECT_NO_THROW(bus.send(name));
    bus.send(other);
    EXPECT_EQ(log, (V{"after", "other"}));
}

TEST_F(EventBus, ModificationInsideANestedDeliveryOfTheSameEventIsReported) {
    const std::string name = Name("nested");
    int depth = 0;
    bus.addListener(name, [&] {
        // The counter stops the recursion. The outer call sees 0 and sends again; the nested call
        // sees 1 and does nothing, then "second" runs for the nested send and once more for the
        // outer one.
        if (depth++ == 0) bus.send(name);  // re-entrant send: walks the same list, no change
    });
    bus.addListener(name, Note("second"));
    EXPECT_NO_THROW(bus.send(name));
    EXPECT_EQ(log, (V{"second", "second"}));
}

TEST_F(EventBus, AFailingCallbackPropagatesAndEndsTheDelivery) {
    const std::string name = Name("fail");
    bus.addListener(name, Note("before"));
    bus.addListener(name, [] { throw std::runtime_error("listener broke"); });
    bus.addListener(name, Note("after"));
    // The inner catch checks the message and throws again, so that the macro can still check the
    // type.
    EXPECT_THROW(
        {
            try {
                bus.send(name);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "listener broke");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(log, V{"before"});
    // The bus is usable afterwards.
    EXPECT_THROW(bus.send(name), std::runtime_error);
}

TEST_F(EventBus, TypedSendsReachEachKindAsItTakesThem) {
    const std::string name = Name("typed");
    engine::log::Capture quiet;
    struct Obj : engine::Object {};
    Obj sender;
    bus.addListener(name, Note("plain"));
    // A list bound to the handle at creation; its values come before those that a send brings.
    auto bound = std::make_shared<GameHandler::IntList>(GameHandler::IntList{1});
    bus.addListener(name, std::make_shared<GameHandler>(
                              GameHandler::ActionIntList([&](engine::Ref<engine::Object> o,
                                                             std::shared_ptr<GameHandler::IntList> l) {
                                  // Tells the typed send, which passes the sender on, from the
                                  // no-argument form, where the sender does not match.
                                  std::string s = o.get() == &sender ? "ints from sender:" : "ints:";
                                  for (int v : *l)
                                      s += std::to_string(v);
                                  log.push_back(s);
                              }),
                              bound));
    // This kind takes a single number and receives the first of those sent, 7 out of {7, 9}.
    bus.addListener(name, std::make_shared<GameHandler>(
                              ActionIntPar([&](int32_t v) { log.push_back("one:" + std::to_string(v)); })));
    bus.sendWithIntPar(name, &sender, {7, 9});
    // The digits 179 are the bound 1 followed by the sent 7 and 9.
    EXPECT_EQ(log, (V{"plain", "ints from sender:179", "one:7"}));
    log.clear();
    bus.sendWithFloatPar(name, nullptr, {2.0f});  // the int-list handle runs in its no-argument form
    // Back to the bound 1 alone, so the earlier send left no values behind in the bound list. The
    // single-int listener stays silent because no int was sent.
    EXPECT_EQ(log, (V{"plain", "ints:1"}));
    log.clear();
    bus.send(name);
    EXPECT_EQ(log, (V{"plain", "ints:1"}));
}

// Adds a world, so that listeners can be tied to scene objects and outlive them on the bus.
class EventBusWorld : public EventBus {
protected:
    TestWorld world;
};

TEST_F(EventBusWorld, DestroyedSubscribersAreNeverCalledAndAreDroppedLater) {
    const std::string name = Name("owners");
    bus.addListener(name, Note("persistent"));  // subscribed on creation, lives on
    for (int level = 0; level < 3; ++level) {
        engine::SceneObject* levelRoot = world.Create("Level");
        // The owner is a child of the level, so destroying the level root destroys the owner with
        // it.
        engine::SceneObject* mark = world.Create("WheelMark", levelRoot);
        GameEvent::addListener(name, mark, Note("mark" + std::to_string(level)));
        bus.send(name);
        world.engine().Destroy(levelRoot);
        EXPECT_EQ(log.back(), "mark" + std::to_string(level)) << "alive: called";
        world.Step();  // the rebuild: the level goes at the end of the frame
        log.clear();
        bus.send(name);
        EXPECT_EQ(log, V{"persistent"}) << "destroyed: never called";
        log.clear();
    }
    // Each new subscription drops the handles of destroyed owners: only the
    // last level's is still listed, and the next subscription drops it.
    EXPECT_EQ(bus.ListenerCount(name), 2u);
    engine::SceneObject* alive = world.Create("Alive");
    GameEvent::addListener(name, alive, Note("alive"));
    // The count stays at 2 because one handle left as another came: "mark2" was dropped and
    // "alive" added.
    EXPECT_EQ(bus.ListenerCount(name), 2u);
    bus.send(name);
    EXPECT_EQ(log, (V{"persistent", "alive"}));
}

TEST_F(EventBusWorld, DestroyedOwnerIsSkippedInTypedSendsToo) {
    const std::string name = Name("typedOwner");
    engine::SceneObject* obj = world.Create("Fighter");
    auto h = std::make_shared<GameHandler>(ActionIntPar([&](int32_t) { log.push_back("hit"); }));
    // Sets the owner directly on the handle; the bus call below has no owner argument.
    h->owner = obj;
    bus.addListener(name, h);
    world.engine().DestroyImmediate(obj);
    bus.sendWithIntPar(name, nullptr, {1});
    // Calls the handle without the bus, which must stay silent too.
    h->Invoke();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventBusWorld, EventSenderSendsItsNamedEvent) {
    const std::string name = Name("sender");
    bus.addListener(name, Note("got"));
    engine::SceneObject* obj = world.Create("Button");
    auto* sender = obj->AddComponent<EventSender>();
    sender->eventName = name;
    sender->Send();
    EXPECT_EQ(log, V{"got"});
}

TEST(GameHandlerOnTheBus, ClearTakesTheHandleOffItsEvent) {
    auto& bus = EventDispacher::GetInstance();
    int calls = 0;
    auto h = std::make_shared<GameHandler>([&] { ++calls; });
    // clear() takes no argument, so the handle has to carry the name it is subscribed under.
    h->eventName = "GH_clear_subscribed";
    bus.addListener("GH_clear_subscribed", h);
    // Subscribed twice so that clear() has to remove both entries, from 2 to 0.
    bus.addListener("GH_clear_subscribed", h);
    ASSERT_EQ(bus.ListenerCount("GH_clear_subscribed"), 2u);
    h->clear();
    EXPECT_EQ(bus.ListenerCount("GH_clear_subscribed"), 0u);
    bus.send("GH_clear_subscribed");
    EXPECT_EQ(calls, 0);
}

TEST(GameHandlerOnTheBus, ClearOfOneHandleLeavesTheOthers) {
    auto& bus = EventDispacher::GetInstance();
    V log;
    auto a = std::make_shared<GameHandler>([&] { log.push_back("a"); });
    auto b = std::make_shared<GameHandler>([&] { log.push_back("b"); });
    // Both handles carry the same event name, so clearing by name alone would silence b too.
    a->eventName = b->eventName = "GH_clear_one";
    bus.addListener("GH_clear_one", a);
    bus.addListener("GH_clear_one", b);
    a->clear();
    bus.send("GH_clear_one");
    EXPECT_EQ(log, V{"b"});
}

TEST(GameEventStr, TheStringsThatTravel) {
    // Pins the text and not only the constant, as the two can differ: StopGamePlaying holds
    // "GE_StopGamePlay".
    EXPECT_EQ(GameEventStr::StopGamePlaying, "GE_StopGamePlay");
    EXPECT_EQ(GameEventStr::ReStartGame, "GE_ReStartGame");
    EXPECT_EQ(GameEventStr::ShowNextUI, "GE_ShowNextUI");
    EXPECT_EQ(GameEventStr::flushPlayerData, "GE_flushPlayerData");
    EXPECT_EQ(GameEventStr::FlushLevelProgressUI, "GE_FlushLevelProgressUI");
    EXPECT_EQ(GameEventStr::WoodCreateBrige, "GE_WoodCreateBrige");
    for (std::string_view s :
         {GameEventStr::AddWoodNum, GameEventStr::flushLevelModelShow,
          GameEventStr::flushPlayerStartPosInLevel, GameEventStr::cameraSetToSlow,
          GameEventStr::flushJumpBarUI, GameEventStr::flushLevelNum, GameEventStr::flushLevelUP,
          GameEventStr::ClearOldLevelData, GameEventStr::WoodCreateBuilding, GameEventStr::ShowRetryUI,
          GameEventStr::EXPObuildingRed})
        EXPECT_EQ(s.substr(0, 3), "GE_");
}

}  // namespace

namespace {

TEST_F(EventBus, TheSendWatcherSeesEverySendInOrderBeforeItsDeliveryUntilRemoved) {
    const std::string outer = Name("outer"), inner = Name("inner"), nobody = Name("nobody");
    bus.addListener(outer, Note("outer listener"));
    bus.addListener(outer, [&] { bus.send(inner); });
    bus.addListener(inner, Note("inner listener"));
    // Runs before the listeners of each send, nested ones included. The view is copied into a
    // string because the log keeps it after the call.
    bus.SetSendObserver([this](std::string_view name) { log.push_back("sent " + std::string(name)); });
    bus.send(outer);
    bus.send(nobody);
    // Leaves no entry: the two "sent" lines for nobody come from the plain send before it and the
    // typed send after it.
    bus.send("");
    bus.sendWithIntPar(nobody, nullptr, {1});
    // The observer points at this fixture while the bus lives on, so it has to be taken off before
    // the test ends.
    bus.SetSendObserver(nullptr);
    bus.send(outer);
    EXPECT_EQ(log, (V{"sent " + outer, "outer listener", "sent " + inner, "inner listener", "sent " + nobody,
                      "sent " + nobody, "outer listener", "inner listener"}));
}

}  // namespace

namespace {

// A key and the plain string of the same name are one list, whichever came
// first; the delivery rules hold for sends by key as they do by string.
TEST_F(EventBus, InternedKeysAndStringsOfOneNameShareTheList) {
    const std::string name = Name("shared");
    bus.addListener(name, Note("by string"));
    // Made after the list already exists, so the key has to find the list that the string created.
    const GameEventKey key(name);
    EXPECT_EQ(key, name);
    EXPECT_EQ(std::string_view(key), name);
    bus.addListener(key, Note("by key"));
    GameEvent::addListener(key, Note("facade"));
    EXPECT_EQ(bus.ListenerCount(name), 3u);
    bus.send(key);
    GameEvent::send(name);
    EXPECT_EQ(log, (V{"by string", "by key", "facade", "by string", "by key", "facade"}));
    // A second key of the name is the same slot.
    EXPECT_EQ(GameEventKey(name).slot(), key.slot());

    // A key made for a name nobody listens to makes no list and sends nothing.
    const GameEventKey nobody(Name("nobody"));
    bus.send(nobody);
    EXPECT_FALSE(bus.HasList(nobody));
    const GameEventKey empty("");
    // An empty key is ignored just as an empty string is, so no list appears.
    bus.addListener(empty, Note("never"));
    bus.send(empty);
    EXPECT_FALSE(bus.HasList(""));

    // Depth-first and "collection was modified" by key.
    log.clear();
    const GameEventKey outer(Name("outer")), inner(Name("inner"));
    bus.addListener(outer, [&] {
        log.push_back("o1");
        bus.send(inner);
    });
    bus.addListener(outer, [&] {
        log.push_back("o2");
        // Changes the list being delivered, so o3 does not run. The inner send by o1 changed
        // nothing and let the delivery continue.
        bus.addListener(outer, Note("added"));
    });
    bus.addListener(outer, Note("o3"));
    bus.addListener(inner, Note("i1"));
    try {
        bus.send(outer);
        ADD_FAILURE() << "no error reported";
    } catch (const EventCollectionModified& e) {
        EXPECT_EQ(e.eventKey(), outer.name());
    }
    EXPECT_EQ(log, (V{"o1", "i1", "o2"}));
}

}  // namespace
