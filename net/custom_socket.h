#pragma once
// The game-server client: one TCP connection, request frames written
// synchronously on the caller's thread, the server's stream read and cut into
// response frames on the network worker thread, where every frame with flag 1
// is handed to `ResiveSocketCallBack`. A watchdog closes a connection that
// has sent no frame head for 15 ticks (20 s each by default).
//
// Threads: Connect, the writes and the close operations may run on any
// thread; connect and read completions and the watchdog run on the worker.
// Receive handlers that touch the scene must post to the main thread
// (ThreadHelper). Closing is idempotent: one connection raises
// `CloseSocketCallBack` at most once, however many paths close it.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "net/multicast_callback.h"

class ClientRequest;
class NetWorker;
class RepeatingTimer;

class CustomSocket {
public:
    /// Watchdog ticks without a frame head after which the connection closes.
    static constexpr int kWatchdogTicks = 15;

    /// The program's client, made on the first call.
    static CustomSocket& getInstance();

    /// A client of its own (tests and tools); the game uses getInstance().
    CustomSocket();
    ~CustomSocket();
    CustomSocket(const CustomSocket&) = delete;
    CustomSocket& operator=(const CustomSocket&) = delete;

    /// Every delivered response: (head code, message text). Runs on the worker thread.
    MulticastCallback<int, const std::string&> ResiveSocketCallBack;
    /// Told when the client closes the connection through `closeSocket` (any thread).
    MulticastCallback<> CloseSocketCallBack;

    /// The heartbeat frame: 01 00 00 00 04 00 00 00 30.
    const std::vector<uint8_t> headBytes;

    /// Starts connecting to APIS::socketUrl, APIS::socketPort; returns at once.
    /// Does nothing while a connection is held (connecting or connected).
    void Connect();
    /// Serialises the request and writes it (see SendData). Content too long
    /// for a frame is logged and not sent.
    void sendMsg(ClientRequest& client);
    /// Writes every byte on this thread. Without a connection, or when the
    /// write fails, the connection is closed with the callback.
    void SendData(const std::vector<uint8_t>& data);
    /// Writes the heartbeat; false (and a lost-connection notice to the
    /// dispatcher) when it could not.
    bool sendHeadData();
    /// Queues a text for display on the dispatcher under TIP_MESSAGE.
    static void showMessageTip(const std::string& message);
    /// Closes and releases the connection, no callback.
    void DisConnect();
    /// DisConnect, isConnected = false, then the close callback.
    void closeSocket();
    void closeSocketWithOutCallBack();

    /// Reverses the bytes in place and reads them little-endian: big-endian decoding.
    static int32_t ReadInt(std::array<uint8_t, 4>& bytes);
    static int16_t ReadShort(std::array<uint8_t, 2>& bytes);

    std::atomic<bool> isConnected{false};
    /// Beginning the last connection attempt failed.
    std::atomic<bool> isConnectErro{false};
    std::atomic<bool> isConnectBusy{false};
    /// Watchdog ticks since the last frame head.
    std::atomic<int> disConnectCount{0};
    /// The watchdog runs for the current connection.
    std::atomic<bool> hasStartTimer{false};

    /// Reassembly state as left by the last read (worker-written; see FrameDecoder).
    [[nodiscard]] int waitLen() const { return waitLen_; }
    [[nodiscard]] bool isWait() const { return isWait_; }
    /// Bytes held for the incomplete frame (the size of `sources`).
    [[nodiscard]] size_t pendingBytes() const { return pending_; }
    /// Bytes received on the current or last connection.
    [[nodiscard]] long long totalBytesRead() const { return totalBytesRead_; }
    /// A connection (connecting or connected) is held.
    [[nodiscard]] bool HasClient() const;

    struct Connection;

private:
    void ConnectCallback(const std::shared_ptr<Connection>& c, const std::string& error);
    void asyncread(const std::shared_ptr<Connection>& c);
    void TCPReadCallBack(const std::shared_ptr<Connection>& c, const std::string& error, size_t n);
    void ReceiveCallBack(Connection& c, const uint8_t* bytes, size_t n);
    void startTimer(const std::shared_ptr<Connection>& c);
    void timeout(const std::weak_ptr<Connection>& watched);
    /// Closes `c` if it is still the held connection; false when it was not.
    bool CloseIfCurrent(const std::shared_ptr<Connection>& c, bool raiseCallback);
    void RaiseClose();
    std::shared_ptr<Connection> Current() const;

    // Declared first so that it goes last: the worker is stopped in the
    // destructor's body, while every member is still whole.
    std::unique_ptr<NetWorker> worker_;
    std::unique_ptr<RepeatingTimer> t;
    mutable std::mutex lock_;
    std::shared_ptr<Connection> connection_;
    unsigned long long connections_ = 0;
    // The close of the current (or last) connection has been reported.
    std::atomic<bool> closeReported_{true};
    std::atomic<int> waitLen_{0};
    std::atomic<bool> isWait_{false};
    std::atomic<size_t> pending_{0};
    std::atomic<long long> totalBytesRead_{0};
};
