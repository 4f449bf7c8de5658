/*
 * Pins the bytes of outgoing game and chat requests and the numbers behind the message codes. Game
 * requests are built through a table of factories, turned into frames by ToBytes and compared with
 * frames assembled by a separate helper, while a few others are spelled out byte by byte. Further
 * tests cover the content length limit, the big-endian writers and the chat frames, whose bodies
 * are made of optional blocks. The last tests read the shared endpoint settings and code constants
 * directly.
 */
#include "net/request_catalogue.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "net/apis.h"
#include "net/chat_request.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Takes ints so that numbers and character literals can be mixed in one list without narrowing
// errors. Each value is cut to its low eight bits, so entries should stay within 0 to 255.
Bytes B(std::initializer_list<int> v) {
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<uint8_t>(x));
    return out;
}

// The frame as the wire format describes it, built independently of ToBytes.
Bytes ExpectedFrame(int32_t code, const std::string& content) {
    // Writes the highest byte first by shifting 24, 16, 8 and 0 bits; the cast keeps only the low
    // byte of each shift. Code 275 is 0x113 and comes out as 0, 0, 1, 0x13.
    auto be32 = [](Bytes& o, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            o.push_back(static_cast<uint8_t>(v >> s));
    };
    Bytes o{1};
    size_t n = content.size();
    // The length counts what follows the flag and the length field itself: four bytes of code, two
    // of content length and the content. "abc" gives 6 + 3 = 9 in a frame of 14 bytes. Without
    // content the two length bytes are left out as well, so the value is 4 and not 6.
    be32(o, n == 0 ? 4u : static_cast<uint32_t>(6 + n));
    be32(o, static_cast<uint32_t>(code));
    if (n > 0) {
        o.push_back(static_cast<uint8_t>(n >> 8));
        o.push_back(static_cast<uint8_t>(n));
        o.insert(o.end(), content.begin(), content.end());
    }
    return o;
}

}  // namespace

// The expected codes are plain numbers, not APIS constants, so changing a constant by mistake
// shows up here. Each row holds a factory because the request classes differ, and the base pointer
// lets one loop check them all.
TEST(RequestCatalogue, EveryRequestBuildsTheFrameOfItsHeadCodeAndContent) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ClientRequest>()> make;
        int32_t code;
        std::string content;
    } cases[] = {
        {"HeadRequest", [] { return std::make_unique<HeadRequest>(); }, 48, ""},
        {"LoginRequest(data)", [] { return std::make_unique<LoginRequest>("{\"uid\":1}"); }, 1,
         "{\"uid\":1}"},
        {"LoginRequest()", [] { return std::make_unique<LoginRequest>(); }, 0, ""},
        {"CreateRoomRequest", [] { return std::make_unique<CreateRoomRequest>("room"); }, 9, "room"},
        {"JoinRoomRequest", [] { return std::make_unique<JoinRoomRequest>("join"); }, 3, "join"},
        {"OutRoomRequest", [] { return std::make_unique<OutRoomRequest>("out"); }, 19, "out"},
        {"DissoliveRoomRequest", [] { return std::make_unique<DissoliveRoomRequest>("d"); }, 275, "d"},
        {"GameReadyRequest", [] { return std::make_unique<GameReadyRequest>(); }, 3355443, "ss"},
        {"CurrentStatusRequest", [] { return std::make_unique<CurrentStatusRequest>(); }, 4100, "dd"},
        {"HupaiRequest", [] { return std::make_unique<HupaiRequest>("hu"); }, 1048585, "hu"},
        {"GaveUpRequest", [] { return std::make_unique<GaveUpRequest>(); }, 1048597, "gaveup"},
        {"GetContactInfoRequest", [] { return std::make_unique<GetContactInfoRequest>(); }, 1402470, ""},
        {"GetGiftRequest", [] { return std::make_unique<GetGiftRequest>("gift"); }, 8947848, "gift"},
        {"MessageBoxRequest", [] { return std::make_unique<MessageBoxRequest>(3, 77); }, 203, "3|77"},
        {"MessageBoxRequest(neg)", [] { return std::make_unique<MessageBoxRequest>(-1, 0); }, 203, "-1|0"},
        {"ZhanjiRequest", [] { return std::make_unique<ZhanjiRequest>("z"); }, 8193, "z"},
        {"GameBackPlayRequest", [] { return std::make_unique<GameBackPlayRequest>("id9"); }, 12289, "id9"},
        {"GangCardRequest", [] { return std::make_unique<GangCardRequest>(5, 2); }, 0, ""},
        {"PengCardRequest", [] { return std::make_unique<PengCardRequest>(); }, 0, ""},
        {"PutOutCardRequest", [] { return std::make_unique<PutOutCardRequest>(); }, 0, ""},
    };
    for (const Case& c : cases) {
        // Adds the row's name to each failure message, since the checks below are the same lines
        // for every request.
        SCOPED_TRACE(c.name);
        auto r = c.make();
        EXPECT_EQ(r->Flag, 1);
        EXPECT_EQ(r->headCode, c.code);
        EXPECT_EQ(r->messageContent, c.content);
        Bytes frame = r->ToBytes();
        EXPECT_EQ(frame, ExpectedFrame(c.code, c.content));
        // These lengths are read after ToBytes has run. Len leaves out the flag byte and the four
        // length bytes: for "room" the frame has 1 + 4 + 4 + 2 + 4 = 15 bytes and Len is 10.
        EXPECT_EQ(r->totelLenght, static_cast<int32_t>(frame.size()));
        EXPECT_EQ(r->Len, static_cast<int32_t>(frame.size()) - 5);
        EXPECT_EQ(r->messageContentLength, static_cast<int16_t>(c.content.size()));
    }
}

// Frames written by hand, so that a mistake shared by ToBytes and ExpectedFrame would still be
// noticed.
TEST(RequestCatalogue, LiteralFrames) {
    EXPECT_EQ(HeadRequest().ToBytes(), B({0x01, 0, 0, 0, 0x04, 0, 0, 0, 0x30}));
    ZhanjiRequest abc("abc");
    // Code 8193 is 0x2001, and the length 9 is made of four code bytes, two length bytes and three
    // letters.
    EXPECT_EQ(abc.ToBytes(), B({0x01, 0, 0, 0, 0x09, 0, 0, 0x20, 0x01, 0, 0x03, 'a', 'b', 'c'}));
    EXPECT_EQ(GaveUpRequest().ToBytes(),
              B({0x01, 0, 0, 0, 0x0C, 0x00, 0x10, 0x00, 0x15, 0, 0x06, 'g', 'a', 'v', 'e', 'u', 'p'}));
    Bytes mb = MessageBoxRequest(3, 77).ToBytes();
    EXPECT_EQ(mb, B({0x01, 0, 0, 0, 0x0A, 0, 0, 0, 203, 0, 4, '3', '|', '7', '7'}));
}

TEST(RequestCatalogue, ContentLengthCountsUtf8Bytes) {
    JoinRoomRequest r("\xE6\x88\xBF");  // one character, three bytes
    Bytes f = r.ToBytes();
    EXPECT_EQ(r.messageContentLength, 3);
    EXPECT_EQ(f.size(), 14u);
    // Bytes 9 and 10 hold the content length, after one flag byte, four length bytes and four code
    // bytes. The content starts at byte 11, which makes 14 bytes here.
    EXPECT_EQ(f[9], 0);
    EXPECT_EQ(f[10], 3);
}

TEST(RequestCatalogue, ContentBeyondTheSixteenBitLengthIsRefused) {
    // The largest content accepted is 32767 bytes, the top of a signed 16-bit value, so the length
    // bytes read 0x7F 0xFF.
    JoinRoomRequest ok(std::string(ClientRequest::kMaxContentBytes, 'x'));
    Bytes f = ok.ToBytes();
    EXPECT_EQ(f.size(), 11u + 32767u);
    EXPECT_EQ(f[9], 0x7F);
    EXPECT_EQ(f[10], 0xFF);

    // 32768 bytes would wrap the length field to -32768 and drop the content.
    JoinRoomRequest tooLong(std::string(ClientRequest::kMaxContentBytes + 1, 'x'));
    // The refusal comes from ToBytes; building the request with too much content does not throw.
    // The length fields are still zero afterwards.
    EXPECT_THROW((void)tooLong.ToBytes(), RequestTooLongError);
    EXPECT_EQ(tooLong.Len, 0);
    EXPECT_EQ(tooLong.totelLenght, 0);
    // Well past the limit too (a length that would wrap back to a small positive value).
    JoinRoomRequest wraps(std::string(65536 + 3, 'y'));
    // 65539 cut to sixteen bits is 3, so a check made on the shortened value would let this
    // content through. The limit has to be tested on the full size.
    EXPECT_THROW((void)wraps.ToBytes(), RequestTooLongError);
}

// Negative numbers are written as two's complement, so -2 becomes FF FF FF FE. WriterString adds
// no length or terminator, which is why an empty string gives no bytes at all.
TEST(RequestCatalogue, BigEndianWriters) {
    EXPECT_EQ(ClientRequest::WriterInt(0x01020304), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(ClientRequest::WriterInt(-2), (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(ClientRequest::WriteShort(-32768), (std::array<uint8_t, 2>{0x80, 0x00}));
    EXPECT_EQ(ClientRequest::WriteShort(0x0102), (std::array<uint8_t, 2>{1, 2}));
    EXPECT_EQ(ClientRequest::WriterString("h\xC3\xA9"), (Bytes{'h', 0xC3, 0xA9}));
    EXPECT_TRUE(ClientRequest::WriterString("").empty());
}

TEST(ChatRequests, LoginChatFrame) {
    LoginChatRequest r(5);
    // Unlike game frames, this one has no 16-bit content length. After code 202 come two 32-bit
    // values, 1 and 5, so the length is 4 + 4 + 4 = 12.
    EXPECT_EQ(r.ToBytes(), B({0x01, 0, 0, 0, 0x0C, 0, 0, 0, 0xCA, 0, 0, 0, 0x01, 0, 0, 0, 0x05}));
    EXPECT_EQ(r.totelLenght, 17);
    EXPECT_EQ(r.Len, 12);
}

// The user list is written as a 32-bit count and then the ids, the sound data as a 32-bit length
// and then the bytes. A block with nothing in it is left out completely, without a zero count.
TEST(ChatRequests, OptionalBlocksAndTheirLengths) {
    auto users = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{7, 258});
    MicInputRequest r(users, Bytes{0xAA, 0xBB, 0xCC});
    EXPECT_EQ(r.userList, users);  // shared, not copied
    EXPECT_EQ(r.headCode, 200);
    // The length is 23: four for the code, four for the count, eight for two ids, four for the
    // sound length and three sound bytes. The id 258 appears as 0, 0, 1, 2.
    EXPECT_EQ(r.ToBytes(), B({0x01, 0,    0,   0,   4 + 4 + 8 + 4 + 3,
                              0,    0,    0,   200, 0,
                              0,    0,    2,   0,   0,
                              0,    7,    0,   0,   1,
                              2,    0,    0,   0,   3,
                              0xAA, 0xBB, 0xCC}));
    users->push_back(9);  // the request sees the caller's list
    // Each ToBytes call reads the list as it is at that moment, so the third id adds four bytes
    // and the frame grows from 28 to 32.
    EXPECT_EQ(r.ToBytes().size(), 1u + 4 + 4 + 4 + 12 + 4 + 3);

    MicInputRequest silent(std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{1}), {});
    EXPECT_EQ(silent.ToBytes(), B({0x01, 0, 0, 0, 12, 0, 0, 0, 200, 0, 0, 0, 1, 0, 0, 0, 1}));

    // A null list is allowed and counts as no users. The myUUid set here is written as four bare
    // bytes with no count in front.
    MicInputRequest nobody(nullptr, Bytes{1});
    nobody.myUUid = 0x10203;
    EXPECT_EQ(nobody.ToBytes(), B({0x01, 0, 0, 0, 4 + 4 + 5, 0, 0, 0, 200, 0, 1, 2, 3, 0, 0, 0, 1, 1}));

    // An empty list gives the same result as a missing one: only the code is left, in a frame of
    // nine bytes.
    MicInputRequest empty(std::make_shared<std::vector<int32_t>>(), {});
    EXPECT_EQ(empty.ToBytes(), B({0x01, 0, 0, 0, 4, 0, 0, 0, 200}));
}

// Reads the process-wide settings as they are, so a test in the same program that changes them
// must put them back, as ScopedNetSettings does.
TEST(Apis, EndpointsDefaultToLoopback) {
    EXPECT_EQ(APIS::socketUrl, "127.0.0.1");
    EXPECT_EQ(APIS::socketPort, 10122);
    EXPECT_EQ(APIS::chatSocketUrl, "127.0.0.1");
    for (const std::string* u : {&APIS::UPDATE_INFO_JSON_URL, &APIS::PIC_PATH, &APIS::ImgUrl})
        EXPECT_NE(u->find("127.0.0.1"), std::string::npos) << *u;
}

TEST(Apis, MessageCodes) {
    const std::pair<int, int> codes[] = {
        {APIS::head, 48},
        {APIS::headRESPONSE, 49},
        {APIS::CLOSE_RESPONSE, 0},
        {APIS::LOGIN_REQUEST, 1},
        {APIS::LOGIN_RESPONSE, 2},
        {APIS::JOIN_ROOM_REQUEST, 3},
        {APIS::JOIN_ROOM_RESPONSE, 4},
        {APIS::JOIN_ROOM_NOICE, 1089540},
        {APIS::CREATEROOM_REQUEST, 9},
        {APIS::CREATEROOM_RESPONSE, 16},
        {APIS::STARTGAME_RESPONSE_NOTICE, 18},
        {APIS::PICKCARD_RESPONSE, 1048580},
        {APIS::OTHER_PICKCARD_RESPONSE_NOTICE, 1048596},
        {APIS::RETURN_INFO_RESPONSE, 1048576},
        {APIS::CHUPAI_REQUEST, 1048577},
        {APIS::CHUPAI_RESPONSE, 1048578},
        {APIS::PENGPAI_REQUEST, 1048581},
        {APIS::PENGPAI_RESPONSE, 1048582},
        {APIS::GANGPAI_REQUEST, 1048583},
        {APIS::GANGPAI_RESPONSE, 1048584},
        {APIS::OTHER_GANGPAI_NOICE, 1089544},
        {APIS::HUPAI_REQUEST, 1048585},
        {APIS::HUPAI_RESPONSE, 1048592},
        {APIS::HUPAIALL_RESPONSE, 1048848},
        {APIS::GAVEUP_REQUEST, 1048597},
        {APIS::BACK_LOGIN_REQUEST, 4097},
        {APIS::BACK_LOGIN_RESPONSE, 4098},
        {APIS::OUT_ROOM_REQUEST, 19},
        {APIS::OUT_ROOM_RESPONSE, 20},
        {APIS::DISSOLIVE_ROOM_REQUEST, 275},
        {APIS::DISSOLIVE_ROOM_RESPONSE, 276},
        {APIS::PrepareGame_MSG_REQUEST, 3355443},
        {APIS::PrepareGame_MSG_RESPONSE, 4473924},
        {APIS::ERROR_RESPONSE, 16776969},
        {APIS::MicInput_Request, 200},
        {APIS::MicInput_Response, 201},
        {APIS::LoginChat_Request, 202},
        {APIS::MessageBox_Request, 203},
        {APIS::MessageBox_Notice, 204},
        {APIS::QUITE_LOGIN, 5592405},
        {APIS::CARD_CHANGE, 7829367},
        {APIS::OFFLINE_NOTICE, 21},
        {APIS::ONLINE_NOTICE, 4369},
        {APIS::PRIZE_RESPONSE, 10066329},
        {APIS::GET_PRIZE, 8947848},
        {APIS::RETURN_ONLINE_RESPONSE, 4099},
        {APIS::REQUEST_CURRENT_DATA, 4100},
        {APIS::Game_FollowBander_Notice, 1048598},
        {APIS::GAME_BROADCAST, 1406839},
        {APIS::CONTACT_INFO_REQUEST, 1402470},
        {APIS::CONTACT_INFO_RESPONSE, 1398101},
        {APIS::HOST_UPDATEDRAW_RESPONSE, 65809},
        {APIS::ZHANJI_REPOTER_REQUEST, 8193},
        {APIS::ZHANJI_REPORTER_REPONSE, 8194},
        {APIS::ZHANJI_DETAIL_REPORTER_REPONSE, 8195},
        {APIS::ZHANJI_SEARCH_REQUEST, 8196},
        {APIS::GAME_BACK_PLAY_REQUEST, 12289},
        {APIS::GAME_BACK_PLAY_RESPONSE, 12290},
        {APIS::TIP_MESSAGE, 1441814},
        {APIS::OTHER_TELE_LOGIN, 2167313},
    };
    // Raise this number together with the table when a code is added; it catches entries that get
    // lost in an edit.
    EXPECT_EQ(std::size(codes), 60u);
    for (size_t i = 0; i < std::size(codes); ++i)
        EXPECT_EQ(codes[i].first, codes[i].second) << "entry " << i;
}
