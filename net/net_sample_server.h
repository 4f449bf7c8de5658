#pragma once
// A small game server and time service on 127.0.0.1 for the network samples
// and for trying the clients by hand (tools/net_sample_server runs it on its
// own). It answers the request frames of the catalogue with response frames:
// a heartbeat with headRESPONSE, log-in, create and join room with their
// responses (a join also brings the room's notice), anything else with
// ERROR_RESPONSE; a request whose content is "silent" makes it stop
// answering that connection, so that the client's watchdog closes it. The
// time service answers GET /time with "YYYY-MM-DD hh:mm:ss".
#include <memory>
#include <string>

class NetSampleServer {
public:
    NetSampleServer();
    ~NetSampleServer();
    NetSampleServer(const NetSampleServer&) = delete;
    NetSampleServer& operator=(const NetSampleServer&) = delete;

    /// Listens on 127.0.0.1 at both ports (0: any free port). False, with
    /// the reason in error(), when a port is taken or listening fails.
    bool Start(int gamePort, int timePort);
    void Stop();
    [[nodiscard]] bool running() const;
    [[nodiscard]] int gamePort() const;
    [[nodiscard]] int timePort() const;
    [[nodiscard]] const std::string& error() const;
    /// Connections accepted so far.
    [[nodiscard]] int connections() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
