#pragma once
// The record of one read chain: the stream it reads and the buffer every
// read of the chain fills.
#include <cstdint>
#include <memory>
#include <vector>

class TcpStream;

struct StateObject {
    static constexpr int BufferSize = 2097152;

    explicit StateObject(std::shared_ptr<TcpStream> stream)
        : client(std::move(stream)), buffer(static_cast<size_t>(BufferSize)) {}

    std::shared_ptr<TcpStream> client;
    /// Bytes received on this chain so far (a diagnostic counter).
    long long totalBytesRead = 0;
    std::vector<uint8_t> buffer;
};
