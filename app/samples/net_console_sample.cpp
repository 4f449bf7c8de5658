/*
 * Runs an on-screen client for the game server, optionally with a server of its own, and plays a
 * scripted conversation with it. Awake settles the ports, Start registers handlers and button
 * actions, and Update follows the connection, sends heartbeats, steps the demo and redraws the
 * texts. The two socket handlers put lines and a close count into a shared Inbox under its lock,
 * and Update and Show pick them up. Awake has to run before the rest, since it makes the inbox and
 * fixes the final port numbers.
 */
#include "app/samples/net_console_sample.h"

#include <deque>
#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"
#include "engine/ui/graphic.h"
#include "engine/ui/widgets.h"
#include "net/apis.h"
#include "net/custom_socket.h"
#include "net/get_net_time.h"
#include "net/net_sample_server.h"
#include "net/request_catalogue.h"
#include "net/socket_event_handle.h"

// What the socket threads hand the console: kept apart from the component so
// that a handler still running on the worker never touches a destroyed one.
struct NetConsole::Inbox {
    // Guards both fields below. It is not recursive, so code that holds it must not call Note,
    // which takes it again.
    std::mutex lock;
    std::deque<std::string> lines;
    int closes = 0;
};

namespace {

const char* CodeName(int code) {
    switch (code) {
        case APIS::headRESPONSE: return "headRESPONSE";
        case APIS::LOGIN_RESPONSE: return "LOGIN_RESPONSE";
        case APIS::CREATEROOM_RESPONSE: return "CREATEROOM_RESPONSE";
        case APIS::JOIN_ROOM_RESPONSE: return "JOIN_ROOM_RESPONSE";
        case APIS::JOIN_ROOM_NOICE: return "JOIN_ROOM_NOICE";
        case APIS::ERROR_RESPONSE: return "ERROR_RESPONSE";
        default: return "";
    }
}

}  // namespace

// Copies settings and references but leaves the inbox, server, handler ids and connection state at
// their defaults, so a copy starts unconnected. It is written by hand because the unique_ptr
// member rules out a generated one; a new setting has to be added here, or copies lose its value.
NetConsole::NetConsole(const NetConsole& other)
    : engine::Behaviour(other),
      statusText(other.statusText),
      responsesText(other.responsesText),
      timeText(other.timeText),
      clock(other.clock),
      connectButton(other.connectButton),
      loginButton(other.loginButton),
      joinButton(other.joinButton),
      silentButton(other.silentButton),
      timeButton(other.timeButton),
      gamePort(other.gamePort),
      timePort(other.timePort),
      watchdogTickMs(other.watchdogTickMs),
      heartbeatSeconds(other.heartbeatSeconds),
      startLocalServer(other.startLocalServer),
      autoDemo(other.autoDemo),
      maxLines(other.maxLines) {}

NetConsole::NetConsole() = default;
// Defined here because server_ is a unique_ptr to a type the header only declares; deleting it
// needs the full type.
NetConsole::~NetConsole() = default;

void NetConsole::Awake() {
    inbox_ = std::make_shared<Inbox>();
    // Before any Start: the clock asks the time service on its first frame.
    if (startLocalServer) {
        // Its own server: on the set ports, or on free ones when those are
        // taken (another run, or the tool), so that runs never share one.
        server_ = std::make_unique<NetSampleServer>();
        if (!server_->Start(gamePort, timePort)) {
            engine::log::Info("NetConsole: {}; using free ports", server_->error());
            server_ = std::make_unique<NetSampleServer>();
            server_->Start(0, 0);
        }
        if (server_->running()) {
            // The real ports replace the set ones, because ConnectServer and the clock's address
            // below read these fields.
            gamePort = server_->gamePort();
            timePort = server_->timePort();
            engine::log::Info("NetConsole: sample server on 127.0.0.1:{}, time service on port {}", gamePort,
                              timePort);
        } else {
            engine::log::Warn("NetConsole: no sample server: {}", server_->error());
            server_.reset();
        }
    }
    if (GetNetTime* c = clock.get()) c->timeURL = "http://127.0.0.1:" + std::to_string(timePort) + "/time";
}

void NetConsole::Start() {
    CustomSocket& socket = CustomSocket::getInstance();
    // The handlers capture this local copy of the shared pointer and not `this`, so each keeps the
    // inbox alive for as long as it exists.
    std::shared_ptr<Inbox> inbox = inbox_;
    receiveId_ = socket.ResiveSocketCallBack.Add([inbox](int code, const std::string& message) {
        // Worker thread: list it here and hand it to the dispatcher for routing.
        const char* name = CodeName(code);
        // The name is put in only when there is one: a code 7 without a name and the message hi
        // give "7  hi", with two spaces before the message.
        std::string line = std::to_string(code) + (*name ? std::string(" ") + name : "") + "  " + message;
        {
            std::lock_guard<std::mutex> guard(inbox->lock);
            inbox->lines.push_back(std::move(line));
        }
        ClientResponse response;
        response.headCode = code;
        response.message = message;
        SocketEventHandle::addResponse(std::move(response));
    });
    closeId_ = socket.CloseSocketCallBack.Add([inbox] {
        std::lock_guard<std::mutex> guard(inbox->lock);
        ++inbox->closes;
    });
    // These callbacks do capture `this`, which is why OnDestroy has to clear them.
    if (engine::Ref<SocketEventHandle> events = SocketEventHandle::getInstance()) {
        events->LoginCallBack = [this](const ClientResponse& r) { Note("logged in: " + r.message); };
        events->CreateRoomCallBack = [this](const ClientResponse& r) { Note("room made: " + r.message); };
        events->JoinRoomCallBack = [this](const ClientResponse& r) { Note("joined: " + r.message); };
    }
    auto bind = [this](engine::Ref<engine::Button>& button, void (NetConsole::*action)()) {
        if (engine::Button* b = button.get()) b->onClick.AddListener([this, action] { (this->*action)(); });
    };
    bind(connectButton, &NetConsole::ConnectServer);
    bind(loginButton, &NetConsole::SendLogin);
    bind(joinButton, &NetConsole::SendJoinRoom);
    bind(silentButton, &NetConsole::GoSilent);
    bind(timeButton, &NetConsole::AskTime);
    if (autoDemo) ConnectServer();
    Show();
}

void NetConsole::ConnectServer() {
    CustomSocket& socket = CustomSocket::getInstance();
    if (socket.HasClient()) return;
    APIS::socketUrl = "127.0.0.1";
    APIS::socketPort = gamePort;
    APIS::watchdogTickMs = watchdogTickMs;
    // A new connection gets heartbeats again and plays the demo from its first step.
    silent_ = false;
    demoStep_ = 0;
    state_ = "connecting to 127.0.0.1:" + std::to_string(gamePort);
    socket.Connect();
}

void NetConsole::SendLogin() {
    LoginRequest request("sample-player");
    CustomSocket::getInstance().sendMsg(request);
}

void NetConsole::SendJoinRoom() {
    JoinRoomRequest request("1001");
    CustomSocket::getInstance().sendMsg(request);
}

void NetConsole::GoSilent() {
    // Without this check silent_ could be set before a connection is up, and would then hold back
    // its heartbeat and its demo.
    if (!CustomSocket::getInstance().isConnected) return;
    OutRoomRequest request("silent");
    CustomSocket::getInstance().sendMsg(request);
    // From here on Update skips both the heartbeat and the demo, until ConnectServer resets the
    // flag.
    silent_ = true;
    state_ = "silent: no heartbeat, the server answers nothing";
    Note("asked the server to go silent");
}

void NetConsole::AskTime() {
    if (GetNetTime* c = clock.get()) c->StartCoroutine(c->GetTime());
}

void NetConsole::Note(const std::string& line) {
    std::lock_guard<std::mutex> guard(inbox_->lock);
    inbox_->lines.push_back("  -> " + line);
}

void NetConsole::Update() {
    CustomSocket& socket = CustomSocket::getInstance();
    const auto now = std::chrono::steady_clock::now();
    const bool connected = socket.isConnected;
    int closes = 0;
    {
        // Takes the count and leaves zero in one locked step. The block ends before Note is called
        // below, as Note locks the same mutex.
        std::lock_guard<std::mutex> guard(inbox_->lock);
        std::swap(closes, inbox_->closes);
    }
    // Both times are set on the frame of the change, so the first heartbeat comes heartbeatSeconds
    // after connecting and not at once.
    if (connected && !wasConnected_) {
        connectedAt_ = lastBeat_ = now;
        state_ = "connected to 127.0.0.1:" + std::to_string(gamePort);
    }
    // A counted close is tested first, so that it and the dropped connection seen in the same
    // frame give one line, not two. With 15 ticks of 200 ms the watchdog text stands for 3 s of
    // silence.
    if (closes > 0) {
        state_ = silent_ ? "closed by the watchdog: " + std::to_string(CustomSocket::kWatchdogTicks) +
                               " silent ticks of " + std::to_string(watchdogTickMs) + " ms"
                         : "connection closed";
        Note(state_);
    } else if (!connected && wasConnected_) {
        state_ = "the server closed the connection";
        Note(state_);
    }
    wasConnected_ = connected;

    if (connected && !silent_) {
        if (std::chrono::duration<float>(now - lastBeat_).count() >= heartbeatSeconds) {
            lastBeat_ = now;
            socket.sendHeadData();
        }
        if (autoDemo) {
            // Login goes out on the first connected frame, the room request after 0.3 s, the join
            // after 0.6 s and the silence after 2.5 s. The else-if chain takes one step per frame,
            // so the order holds when a long frame passes several marks: at 3 s with demoStep_ 1
            // the room request goes first and the join waits for the next frame.
            const float since = std::chrono::duration<float>(now - connectedAt_).count();
            if (demoStep_ == 0) {
                SendLogin();
                ++demoStep_;
            } else if (demoStep_ == 1 && since > 0.3f) {
                CreateRoomRequest create("{\"seats\":4}");
                socket.sendMsg(create);
                ++demoStep_;
            } else if (demoStep_ == 2 && since > 0.6f) {
                SendJoinRoom();
                ++demoStep_;
            } else if (demoStep_ == 3 && since > 2.5f) {
                ++demoStep_;
                GoSilent();
            }
        }
    }
    Show();
}

void NetConsole::Show() {
    if (engine::Text* s = statusText.get()) s->text = state_;
    if (engine::Text* r = responsesText.get()) {
        std::string text;
        {
            std::lock_guard<std::mutex> guard(inbox_->lock);
            // Drops the oldest lines until maxLines remain. Zero or less counts as 1, which also
            // keeps a negative value from turning into a huge unsigned limit.
            while (inbox_->lines.size() > static_cast<size_t>(maxLines > 0 ? maxLines : 1))
                inbox_->lines.pop_front();
            for (const std::string& line : inbox_->lines)
                text.append(line).append("\n");
        }
        r->text = text.empty() ? "(no response yet)" : text;
    }
    if (engine::Text* t = timeText.get()) {
        const GetNetTime* c = clock.get();
        if (!c || !c->isDone()) {
            t->text = "time: asking the time service...";
        } else if (!c->error().empty()) {
            t->text = "time: " + c->error();
        } else {
            char line[64];
            std::snprintf(line, sizeof line, "time: %04d-%02d-%02d %02d:%02d:%02d", c->year, c->mouth, c->day,
                          c->hour, c->min, c->sec);
            t->text = line;
        }
    }
}

void NetConsole::OnDestroy() {
    CustomSocket& socket = CustomSocket::getInstance();
    // The handlers go first, so that closing the socket below is not counted as a close in the
    // inbox.
    socket.ResiveSocketCallBack.Remove(receiveId_);
    socket.CloseSocketCallBack.Remove(closeId_);
    socket.closeSocketWithOutCallBack();
    if (engine::Ref<SocketEventHandle> events = SocketEventHandle::getInstance()) {
        events->LoginCallBack = nullptr;
        events->CreateRoomCallBack = nullptr;
        events->JoinRoomCallBack = nullptr;
    }
    if (server_) server_->Stop();
}

void NetConsole::Describe(engine::TypeInfo& info) {
    // Lists the same sixteen fields as the copy constructor; runtime state such as state_ and
    // demoStep_ is left out of both.
    info.Field("statusText", &NetConsole::statusText);
    info.Field("responsesText", &NetConsole::responsesText);
    info.Field("timeText", &NetConsole::timeText);
    info.Field("clock", &NetConsole::clock);
    info.Field("connectButton", &NetConsole::connectButton);
    info.Field("loginButton", &NetConsole::loginButton);
    info.Field("joinButton", &NetConsole::joinButton);
    info.Field("silentButton", &NetConsole::silentButton);
    info.Field("timeButton", &NetConsole::timeButton);
    info.Field("gamePort", &NetConsole::gamePort);
    info.Field("timePort", &NetConsole::timePort);
    info.Field("watchdogTickMs", &NetConsole::watchdogTickMs);
    info.Field("heartbeatSeconds", &NetConsole::heartbeatSeconds);
    info.Field("startLocalServer", &NetConsole::startLocalServer);
    info.Field("autoDemo", &NetConsole::autoDemo);
    info.Field("maxLines", &NetConsole::maxLines);
    info.Method("ConnectServer", &NetConsole::ConnectServer);
    info.Method("SendLogin", &NetConsole::SendLogin);
    info.Method("SendJoinRoom", &NetConsole::SendJoinRoom);
    info.Method("GoSilent", &NetConsole::GoSilent);
    info.Method("AskTime", &NetConsole::AskTime);
}
