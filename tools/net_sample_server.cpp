// Runs the sample game server and time service on 127.0.0.1 until stopped
// (Ctrl-C): the net console sample (lifespan --scene samples/NetConsole)
// and any client under test can then talk to it.
//   net_sample_server [--port N] [--time-port M]   (defaults 10122 and 10180)
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "net/net_sample_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) {
    stopRequested = 1;
}

}  // namespace

int main(int argc, char** argv) {
    int port = 10122, timePort = 10180;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--port" || a == "--time-port") && i + 1 < argc) {
            (a == "--port" ? port : timePort) = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--port N] [--time-port M]\n", argv[0]);
            return 2;
        }
    }
    NetSampleServer server;
    if (!server.Start(port, timePort)) {
        std::fprintf(stderr, "net_sample_server: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("net_sample_server: game server on 127.0.0.1:%d, time service on http://127.0.0.1:%d/time\n",
                server.gamePort(), server.timePort());
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!stopRequested)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    std::printf("net_sample_server: stopped after %d connection(s)\n", server.connections());
    return 0;
}
