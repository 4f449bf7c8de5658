#pragma once
// The network sample's console (scenes/samples/NetConsole): connects the
// game-server client to a local server, sends requests, lists every response
// by head code, shows the connection's state (also when the watchdog closes
// a silent connection) and the time read from a local time service. With
// `startLocalServer` it runs the sample server itself (on free ports when
// the set ones are taken); without, it talks to tools/net_sample_server on
// the set ports. With `autoDemo` it walks through the steps on its own.
#include <chrono>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Text;
class TypeInfo;
}  // namespace engine

class GetNetTime;
class NetSampleServer;

class NetConsole : public engine::Behaviour {
public:
    NetConsole();
    NetConsole(const NetConsole& other);
    ~NetConsole() override;

    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::Text> responsesText;
    engine::Ref<engine::Text> timeText;
    engine::Ref<GetNetTime> clock;
    engine::Ref<engine::Button> connectButton;
    engine::Ref<engine::Button> loginButton;
    engine::Ref<engine::Button> joinButton;
    engine::Ref<engine::Button> silentButton;
    engine::Ref<engine::Button> timeButton;

    int gamePort = 10122;
    int timePort = 10180;
    /// The watchdog tick for this console's connections (15 ticks close a silent one).
    int watchdogTickMs = 200;
    float heartbeatSeconds = 1.0f;
    bool startLocalServer = true;
    bool autoDemo = true;
    /// Responses kept on screen.
    int maxLines = 12;

    void ConnectServer();
    void SendLogin();
    void SendJoinRoom();
    /// Asks the server to stop answering and stops the heartbeat: the watchdog closes the connection.
    void GoSilent();
    void AskTime();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Describe(engine::TypeInfo& info);

    struct Inbox;

private:
    void Show();
    void Note(const std::string& line);

    std::shared_ptr<Inbox> inbox_;
    std::unique_ptr<NetSampleServer> server_;
    unsigned long long receiveId_ = 0, closeId_ = 0;
    std::chrono::steady_clock::time_point connectedAt_{};
    std::chrono::steady_clock::time_point lastBeat_{};
    bool wasConnected_ = false;
    bool silent_ = false;
    int demoStep_ = 0;
    std::string state_ = "not connected";
};
