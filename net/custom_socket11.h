#pragma once
// The older, simpler game-server client: it connects, blocking, when it is
// made, and reads one frame from the start of each receive, and only when
// nothing more is waiting (frames that arrive split or joined are not
// handled). Its frames carry a 2-byte message length after the status.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ClientRequest;
class NetWorker;
class TcpStream;

class CustomSocket11 {
public:
    static constexpr int kReceiveBufferSize = 32768;
    /// Flag, length, head code, status, message length.
    static constexpr int kHeadBytes = 15;

    /// The program's simple client; the first call connects (blocking).
    static CustomSocket11& getInstance();

    /// Connects to APIS::socketUrl, APIS::simpleSocketPort, blocking; on
    /// failure the client exists without a connection.
    CustomSocket11();
    ~CustomSocket11();
    CustomSocket11(const CustomSocket11&) = delete;
    CustomSocket11& operator=(const CustomSocket11&) = delete;

    /// Logs and writes the request frame; nothing without a connection.
    void sendMsg(ClientRequest& msg);
    void closeSocket();
    [[nodiscard]] bool IsConnected() const;

    static int32_t ReadInt(std::array<uint8_t, 4>& bytes);
    static int16_t ReadShort(std::array<uint8_t, 2>& bytes);

private:
    void BeginReceive();
    void ReceiveCallback(const std::string& error, size_t n);
    /// Reads the frame at the start of the buffer; false (and why) when it is malformed.
    bool ReadFrame(size_t n, std::string& why);

    std::unique_ptr<NetWorker> worker_;
    // Set once by the constructor, before the first receive.
    std::shared_ptr<TcpStream> socket;
    std::vector<uint8_t> m_receiveBuffer;
};
