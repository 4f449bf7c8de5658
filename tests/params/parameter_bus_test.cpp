/*
 * Tests a message bus inside the program and the registries next to it. A connector stamps a
 * Meaning with its space code, unless one is already set, and passes it to the connected receptors
 * in the order they joined, leaving out the sender. Probe receptors write each call to one shared
 * log, which is emptied before each test and often again after connecting, so that only deliveries
 * remain. Other tests cover the typed parameter holders, the numbering of space names and the
 * lookup of components by type name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/testing/test_world.h"
#include "params/mean_connector.h"
#include "params/mean_space_code_manager.h"
#include "params/usb_inter_face_mono.h"
#include "params/usb_mono_manager.h"

using engine::testing::TestWorld;

namespace {

// One log for all probes, so the order of calls between different receptors can be compared as
// well.
std::vector<std::string> events;

class Probe : public MeanReceptor {
public:
    explicit Probe(std::string n) : name(std::move(n)) {}
    std::string name;
    // Kept to compare addresses only. A Meaning created inside SendMean may no longer exist when
    // the test looks at this list.
    std::vector<Meaning*> got;
    std::function<void(Meaning&)> onMean;
    void SendMean(Meaning& mean) override {
        events.push_back(name + ".mean" + std::to_string(mean.meanID) + "@" +
                         std::to_string(mean.meanSpaceCode));
        got.push_back(&mean);
        // Runs after the call is logged, so anything the hook triggers appears later in the log
        // than the delivery itself.
        if (onMean) onMean(mean);
    }
    void OnReceptorConnected(MeanConnector&) override { events.push_back(name + ".connected"); }
    void OnReceptorDisConnected(MeanConnector&) override { events.push_back(name + ".disconnected"); }
};

using V = std::vector<std::string>;

class Bus : public ::testing::Test {
protected:
    void SetUp() override { events.clear(); }
};

}  // namespace

// A getter of the wrong kind does not convert: an int holder with 4 returns 0.0 as float. Scalars
// fall back to zero or an empty string, arrays to an empty optional.
TEST_F(Bus, HoldersAnswerOnlyTheirOwnKind) {
    std::vector<int> src{1, 2, 3};
    IntArrayParamitor ia(src);
    src[0] = 99;  // the holder keeps its own copy
    EXPECT_EQ(ia.GetIntArray("ignored"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ia.parType, ParaType::IntArray);
    EXPECT_EQ(ia.GetInt(), 0);
    EXPECT_FALSE(ia.GetFloatArray().has_value());

    const std::unique_ptr<AnyParamitor> all[] = {
        std::make_unique<IntParamitor>(4), std::make_unique<FloatParamitor>(2.5f),
        std::make_unique<StringParamitor>("s"),
        std::make_unique<FloatArrayParamitor>(std::vector<float>{1.5f}),
        std::make_unique<StringArrayParamitor>(std::vector<std::string>{"a", "b"})};
    EXPECT_EQ(all[0]->parType, ParaType::Int);
    EXPECT_EQ(all[0]->GetInt(), 4);
    EXPECT_EQ(all[0]->GetFloat(), 0.0f);
    EXPECT_EQ(all[1]->parType, ParaType::Float);
    EXPECT_EQ(all[1]->GetFloat(), 2.5f);
    EXPECT_EQ(all[1]->GetString(), "");
    EXPECT_EQ(all[2]->parType, ParaType::String);
    EXPECT_EQ(all[2]->GetString(), "s");
    // The enum's number is pinned here, so reordering ParaType would fail this check.
    EXPECT_EQ(static_cast<int>(all[3]->parType), 4);
    EXPECT_EQ(all[3]->GetFloatArray(), (std::vector<float>{1.5f}));
    EXPECT_EQ(static_cast<int>(all[4]->parType), 6);
    EXPECT_EQ(all[4]->GetStringArray(), (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(all[4]->GetIntArray().has_value());

    // The arguments are space code, mean ID and value, and the type of the value selects the
    // holder. Without a value par is null, so a receptor has to check it before use.
    Meaning m(3, 4, 7);
    EXPECT_EQ(m.par->parType, ParaType::Int);
    EXPECT_EQ(Meaning(1, 1, "text").par->GetString(), "text");
    EXPECT_EQ(Meaning(1, 1, std::vector<int>{5}).par->GetIntArray(), (std::vector<int>{5}));
    EXPECT_EQ(Meaning(1, 1).par, nullptr);
}

TEST_F(Bus, DeliveryInOrderSkippingTheSenderWithOneSharedMeaning) {
    Probe a("A"), b("B"), c("C");
    MeanConnector con;
    con.MeanSpaceCode = 7;
    con.ConnectReceptor(&a);
    con.ConnectReceptor(&b);
    con.ConnectReceptor(&c);
    events.clear();
    con.SendMean(5, &b);
    EXPECT_EQ(events, (V{"A.mean5@7", "C.mean5@7"}));
    ASSERT_EQ(a.got.size(), 1u);
    EXPECT_EQ(a.got[0], c.got[0]);  // the same Meaning object

    events.clear();
    // The explicit code 9 takes precedence over the connector's 7, and with a null sender nobody
    // is skipped.
    con.SendMean(6, std::make_shared<FloatParamitor>(1.5f), nullptr, 9);
    EXPECT_EQ(events, (V{"A.mean6@9", "B.mean6@9", "C.mean6@9"}));

    // A space code of -1 counts as not set and is replaced by the connector's 7. The later meaning
    // already has 4 and keeps it.
    Meaning m(-1, 8, 3);
    events.clear();
    con.SendMean(m, &a);
    EXPECT_EQ(m.meanSpaceCode, 7);  // the caller's meaning is stamped
    EXPECT_EQ(events, (V{"B.mean8@7", "C.mean8@7"}));
    EXPECT_EQ(b.got.back(), &m);
    Meaning keep(4, 8);
    con.SendMean(keep, nullptr);
    EXPECT_EQ(keep.meanSpaceCode, 4);
}

// The list ignores the second connect, but the receptor's callbacks follow the calls and not the
// changes to the list.
TEST_F(Bus, ConnectTwiceKeepsOneEntryButNotifiesTwice) {
    Probe a("A");
    MeanConnector con;
    con.ConnectReceptor(&a);
    con.ConnectReceptor(&a);
    EXPECT_EQ(con.receptorList().size(), 1u);
    EXPECT_EQ(events, (V{"A.connected", "A.connected"}));
    EXPECT_TRUE(con.IsConnected(&a));
    con.DisConnectReceptor(&a);
    EXPECT_FALSE(con.IsConnected(&a));
    con.DisConnectReceptor(&a);  // not connected: still told
    EXPECT_EQ(events, (V{"A.connected", "A.connected", "A.disconnected", "A.disconnected"}));
}

TEST_F(Bus, ReceptorsChangingTheListDuringDeliveryAreSafe) {
    MeanConnector con;
    // Held by pointers so that they can be destroyed in the middle of a delivery, while the
    // connector is still in use.
    auto a = std::make_unique<Probe>("A");
    auto b = std::make_unique<Probe>("B");
    Probe c("C"), late("L");
    con.ConnectReceptor(a.get());
    con.ConnectReceptor(b.get());
    con.ConnectReceptor(&c);
    // A destroys B and connects a new receptor while handling the meaning.
    a->onMean = [&](Meaning&) {
        b.reset();
        con.ConnectReceptor(&late);
    };
    events.clear();
    // B is destroyed before its turn and must be skipped. L joins during the delivery and does not
    // get this meaning, only the next one, after C.
    con.SendMean(1, nullptr);
    EXPECT_EQ(events, (V{"A.mean1@-1", "L.connected", "C.mean1@-1"}));
    // A receptor destroyed later is gone from the list, never called.
    a.reset();
    events.clear();
    con.SendMean(2, nullptr);
    EXPECT_EQ(events, (V{"C.mean2@-1", "L.mean2@-1"}));
}

TEST_F(Bus, ConnectorDestroyedBeforeItsReceptors) {
    Probe a("A");
    {
        MeanConnector con;
        // The connector dies first here, so the probe must not keep a link to it that its own
        // destructor would follow.
        con.ConnectReceptor(&a);
    }
    MeanConnector other;
    other.ConnectReceptor(&a);
    EXPECT_EQ(other.receptorList().size(), 1u);
}  // `a` dies after `other`: both sides forget each other without touching freed memory

TEST_F(Bus, SpaceCodesByName) {
    TestWorld world;
    // Codes start at 1 and follow the order of registration. Registering "a" again returns 1
    // without using up a number, and looking up an unknown name registers nothing, so the next
    // free code is 3.
    EXPECT_EQ(MeanSpaceCodeManager::RegisterSpaceCode("a"), 1);
    EXPECT_EQ(MeanSpaceCodeManager::RegisterSpaceCode("b"), 2);
    EXPECT_EQ(MeanSpaceCodeManager::RegisterSpaceCode("a"), 1);
    EXPECT_EQ(MeanSpaceCodeManager::GetSpaceCode("b"), 2);
    EXPECT_EQ(MeanSpaceCodeManager::GetSpaceCode("nobody"), -1);
    MeanSpaceCodeManager* m = MeanSpaceCodeManager::instance();
    EXPECT_EQ(m->meanCodeNext, 3);
    EXPECT_EQ(m, MeanSpaceCodeManager::instance());
    world.Step();
    // On its first frame the manager is moved to the scene that survives scene changes.
    EXPECT_EQ(m->gameObject()->scene(), world.engine().persistentScene());
}

namespace {
class Searchlight : public USBInterFaceMono {
public:
    int GetIntPar1() override { return 42; }
};
}  // namespace

TEST_F(Bus, InterfaceComponentsRegisterByTypeName) {
    TestWorld world;
    auto* first = world.Create("one")->AddComponent<Searchlight>();
    auto* second = world.Create("two")->AddComponent<Searchlight>();
    // The component keeps the base name although its class is Searchlight, so the name to register
    // under is passed to AddToManager.
    EXPECT_EQ(first->USBTypeName, "USBInterFaceMono");
    first->AddToManager(USBMonoManager::mono_searchLight);
    second->AddToManager("searchLight");
    second->AddToManager("searchLight");  // no duplicate check
    USBMonoManager* mgr = USBMonoManager::instance();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->gameObject()->name, "USBMonoManager");
    // The constant and the literal lead to the same list, and the repeated call adds a third
    // entry.
    EXPECT_EQ(mgr->GetMonoList("searchLight").size(), 3u);
    EXPECT_EQ(mgr->GetFirstMono("searchLight"), first);
    EXPECT_EQ(mgr->GetFirstMono("searchLight")->GetIntPar1(), 42);

    engine::Engine::Get().DestroyImmediate(first->gameObject());
    EXPECT_EQ(mgr->GetMonoList("searchLight").size(), 3u);  // dead entries stay
    // GetFirstMono skips destroyed components, but GetMonoList still returns them, so its callers
    // have to check each entry.
    EXPECT_EQ(mgr->GetFirstMono("searchLight"), second);

    EXPECT_EQ(mgr->GetFirstMono("ghost"), nullptr);
    // Asking for an unknown name leaves an empty list behind under that name.
    EXPECT_TRUE(mgr->usbMonoData.contains("ghost"));
    EXPECT_TRUE(mgr->GetMonoList("ghost").empty());

    // A plain base object answers with zero or null, so a component only overrides the calls it
    // supports.
    USBInterFaceMono base;
    EXPECT_EQ(base.GetIntPar1(), 0);
    EXPECT_EQ(base.SetIntParByMeaning(3), 0);
    EXPECT_EQ(base.GetGameObjectPar1(), nullptr);
    EXPECT_EQ(base.GetDirectByMeaning(1), engine::Vector3::zero());
}
