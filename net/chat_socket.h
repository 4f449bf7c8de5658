#pragma once
// The chat-server connection: voice clips relayed between the users of a
// room. Frames are read and cut as the game-server client does (same head,
// same length checks); each delivered frame is queued on the dispatcher as
// a ClientResponse whose `message` is the frame's number in decimal and
// whose `bytes` are the voice data. There is no close callback: a lost chat
// connection queues a tip.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class ChatRequest;
class NetWorker;

class ChatSocket {
public:
    /// Tries to begin a connection before giving up; the waits between them double.
    static constexpr int kConnectTries = 5;
    static constexpr int kFirstRetryDelayMs = 100;

    static ChatSocket& getInstance();

    /// A client of its own (tests and tools); the game uses getInstance().
    ChatSocket();
    ~ChatSocket();
    ChatSocket(const ChatSocket&) = delete;
    ChatSocket& operator=(const ChatSocket&) = delete;

    /// Replaces the held client with a new one and begins connecting to
    /// APIS::chatSocketUrl, APIS::chatSocketPort. Returns at once.
    void Connect();
    /// Without a client: Connect() and the request is dropped; connected:
    /// written; still connecting: dropped.
    void sendMsg(ChatRequest& client);
    /// Writes on this thread; without a connection: Connect() and the data is dropped.
    void SendData(const std::vector<uint8_t>& data);
    /// Closes and releases the client (no callback).
    void DisConnect();
    void closeSocket();

    static void showMessageTip(const std::string& message);
    static int32_t ReadInt(std::array<uint8_t, 4>& bytes);
    static int16_t ReadShort(std::array<uint8_t, 2>& bytes);

    /// A client is held (connecting or connected).
    [[nodiscard]] bool HasClient() const;
    [[nodiscard]] bool IsConnected() const;
    /// Tries made to begin the current connection (1 when the first succeeded).
    [[nodiscard]] int connectTries() const { return tries_; }
    [[nodiscard]] int waitLen() const { return waitLen_; }
    [[nodiscard]] bool isWait() const { return isWait_; }

    struct Connection;

private:
    void BeginConnect(const std::shared_ptr<Connection>& c, int attempt);
    void ConnectCallback(const std::shared_ptr<Connection>& c, const std::string& error);
    void asyncread(const std::shared_ptr<Connection>& c);
    void ReadCallBack(const std::shared_ptr<Connection>& c, const std::string& error, size_t n);
    bool Release(const std::shared_ptr<Connection>& c);
    std::shared_ptr<Connection> Current() const;

    std::unique_ptr<NetWorker> worker_;
    mutable std::mutex lock_;
    std::shared_ptr<Connection> connection_;
    std::atomic<int> tries_{0};
    std::atomic<int> waitLen_{0};
    std::atomic<bool> isWait_{false};
};
