#pragma once
// The card-room protocol's message codes and the server endpoints. The
// endpoints are settings that the application sets before connecting; they
// default to the loopback address so that nothing leaves the machine unasked.
#include <string>

struct APIS {
    /// Game-server host.
    static inline std::string socketUrl = "127.0.0.1";
    /// Game-server port.
    static inline int socketPort = 10122;
    /// Chat-server host and port.
    static inline std::string chatSocketUrl = "127.0.0.1";
    static inline int chatSocketPort = 10112;
    /// Port of the simple (blocking) game-server client.
    static inline int simpleSocketPort = 1101;
    /// Address of the time service asked by GetNetTime.
    static inline std::string timeURL = "http://127.0.0.1:10180/time";

    /// Length of one watchdog tick; 15 silent ticks close a connection.
    static inline int watchdogTickMs = 20000;
    /// Largest response frame (its length field) a client accepts; longer
    /// frames close the connection before anything is collected.
    static inline int maxFrameLength = 16 * 1024 * 1024;
    /// Log a diagnostic line for every frame received and every join or
    /// split (debug level, and the debug panel); off for bulk transfers.
    static inline bool socketTraceFrames = true;
    /// Update description file and picture bases; nothing reads them.
    static inline std::string UPDATE_INFO_JSON_URL = "http://127.0.0.1/update.json";
    static inline std::string PIC_PATH = "http://127.0.0.1/pic/";
    static inline std::string ImgUrl = "http://127.0.0.1/img/";

    static constexpr int head = 48;
    static constexpr int headRESPONSE = 49;
    static constexpr int CLOSE_RESPONSE = 0;
    static constexpr int LOGIN_REQUEST = 1;
    static constexpr int LOGIN_RESPONSE = 2;
    static constexpr int JOIN_ROOM_REQUEST = 3;
    static constexpr int JOIN_ROOM_RESPONSE = 4;
    static constexpr int JOIN_ROOM_NOICE = 1089540;
    static constexpr int CREATEROOM_REQUEST = 9;
    static constexpr int CREATEROOM_RESPONSE = 16;
    static constexpr int STARTGAME_RESPONSE_NOTICE = 18;
    static constexpr int PICKCARD_RESPONSE = 1048580;
    static constexpr int OTHER_PICKCARD_RESPONSE_NOTICE = 1048596;
    static constexpr int RETURN_INFO_RESPONSE = 1048576;
    static constexpr int CHUPAI_REQUEST = 1048577;
    static constexpr int CHUPAI_RESPONSE = 1048578;
    static constexpr int PENGPAI_REQUEST = 1048581;
    static constexpr int PENGPAI_RESPONSE = 1048582;
    static constexpr int GANGPAI_REQUEST = 1048583;
    static constexpr int GANGPAI_RESPONSE = 1048584;
    static constexpr int OTHER_GANGPAI_NOICE = 1089544;
    static constexpr int HUPAI_REQUEST = 1048585;
    static constexpr int HUPAI_RESPONSE = 1048592;
    static constexpr int HUPAIALL_RESPONSE = 1048848;
    static constexpr int GAVEUP_REQUEST = 1048597;
    static constexpr int BACK_LOGIN_REQUEST = 4097;
    static constexpr int BACK_LOGIN_RESPONSE = 4098;
    static constexpr int OUT_ROOM_REQUEST = 19;
    static constexpr int OUT_ROOM_RESPONSE = 20;
    static constexpr int DISSOLIVE_ROOM_REQUEST = 275;
    static constexpr int DISSOLIVE_ROOM_RESPONSE = 276;
    static constexpr int PrepareGame_MSG_REQUEST = 3355443;
    static constexpr int PrepareGame_MSG_RESPONSE = 4473924;
    static constexpr int ERROR_RESPONSE = 16776969;
    static constexpr int MicInput_Request = 200;
    static constexpr int MicInput_Response = 201;
    static constexpr int LoginChat_Request = 202;
    static constexpr int MessageBox_Request = 203;
    static constexpr int MessageBox_Notice = 204;
    static constexpr int QUITE_LOGIN = 5592405;
    static constexpr int CARD_CHANGE = 7829367;
    static constexpr int OFFLINE_NOTICE = 21;
    static constexpr int ONLINE_NOTICE = 4369;
    static constexpr int PRIZE_RESPONSE = 10066329;
    static constexpr int GET_PRIZE = 8947848;
    static constexpr int RETURN_ONLINE_RESPONSE = 4099;
    static constexpr int REQUEST_CURRENT_DATA = 4100;
    static constexpr int Game_FollowBander_Notice = 1048598;
    static constexpr int GAME_BROADCAST = 1406839;
    static constexpr int CONTACT_INFO_REQUEST = 1402470;
    static constexpr int CONTACT_INFO_RESPONSE = 1398101;
    static constexpr int HOST_UPDATEDRAW_RESPONSE = 65809;
    static constexpr int ZHANJI_REPOTER_REQUEST = 8193;
    static constexpr int ZHANJI_REPORTER_REPONSE = 8194;
    static constexpr int ZHANJI_DETAIL_REPORTER_REPONSE = 8195;
    static constexpr int ZHANJI_SEARCH_REQUEST = 8196;
    static constexpr int GAME_BACK_PLAY_REQUEST = 12289;
    static constexpr int GAME_BACK_PLAY_RESPONSE = 12290;
    static constexpr int TIP_MESSAGE = 1441814;
    static constexpr int OTHER_TELE_LOGIN = 2167313;
};
