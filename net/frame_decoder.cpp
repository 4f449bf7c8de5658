#include "net/frame_decoder.h"

#include <string>

// Why the buffer is handled this way: `sources_` always begins at the first
// byte of the pending frame. Bytes that come while a frame of known length is
// awaited are only appended (amortised constant per byte) and nothing is
// parsed until the frame is complete; after a parse the consumed prefix is
// dropped once. Each byte is therefore appended once and moved at most once,
// so a 16 MiB frame in 4 KiB reads costs time linear in its size. A read that
// arrives while nothing is pending is parsed where it lies, with no copy.

namespace {

// Above this much spare capacity the buffer is given back after a frame.
constexpr size_t kKeepCapacity = 4u * 1024 * 1024;

}  // namespace

void FrameDecoder::Reset() {
    waitLen_ = 0;
    isWait_ = false;
    payloadChecked_ = false;
    std::vector<uint8_t>().swap(sources_);
    error_.clear();
}

bool FrameDecoder::Refuse(std::string why) {
    error_ = std::move(why);
    waitLen_ = 0;
    isWait_ = false;
    std::vector<uint8_t>().swap(sources_);
    return false;
}

bool FrameDecoder::CheckPayloadLength(const uint8_t* frame, int32_t length) {
    const int32_t m = ReadBigEndian32(frame + 13);
    if (m < 0 || m > length - kHeadBytes)
        return Refuse("frame message length " + std::to_string(m) + " does not fit its length field " +
                      std::to_string(length));
    payloadChecked_ = true;
    return true;
}

bool FrameDecoder::Feed(const uint8_t* data, size_t n, Listener& listener) {
    if (failed()) return false;
    if (n == 0) return true;
    if (!isWait_) {
        Parse(data, n, false, listener);
        return !failed();
    }
    if (trace)
        listener.OnTrace("Socket  开始粘合包  sources.Length= " + std::to_string(sources_.size()) +
                         "add dd.Length=" + std::to_string(n));
    sources_.insert(sources_.end(), data, data + n);
    const size_t have = sources_.size();
    if (waitLen_ < 0) {
        if (have <= 4) return true;
        if (trace) listener.OnTrace("Socket  开始带5长度的粘包  sources.Length= " + std::to_string(have));
    } else {
        // The payload length is checked once its bytes are in, not when the
        // whole frame is: a lying length must not be collected first.
        if (!payloadChecked_ && have >= static_cast<size_t>(kHeadBytes) &&
            !CheckPayloadLength(sources_.data(), waitLen_))
            return false;
        if (have < static_cast<size_t>(waitLen_)) return true;
        if (trace) listener.OnTrace("Socket  粘合包完成  sources.Length= " + std::to_string(have));
    }
    Parse(sources_.data(), have, true, listener);
    return !failed();
}

void FrameDecoder::Parse(const uint8_t* p, size_t total, bool fromSources, Listener& listener) {
    size_t pos = 0;
    for (;;) {
        const size_t remaining = total - pos;
        if (remaining < 5) {
            waitLen_ = -1;
            KeepTail(p, pos, total, fromSources);
            return;
        }
        const uint8_t* frame = p + pos;
        const int32_t length = ReadBigEndian32(frame + 1);
        listener.OnHeader(length);
        if (length < kHeadBytes || length > maxLength_) {
            Refuse("frame length " + std::to_string(length) + " outside " + std::to_string(kHeadBytes) + ".." +
                   std::to_string(maxLength_));
            return;
        }
        payloadChecked_ = false;
        if (remaining >= static_cast<size_t>(kHeadBytes) && !CheckPayloadLength(frame, length)) return;
        if (static_cast<size_t>(length) > remaining) {
            waitLen_ = length;
            KeepTail(p, pos, total, fromSources);
            if (trace) {
                listener.OnTrace("Socket  开始分包  lens= " + std::to_string(length) +
                                 "buffers.BaseStream.Length=" + std::to_string(total));
                listener.OnTrace("LeftLength=" + std::to_string(remaining) + "buffers.BaseStream.Length=" +
                                 std::to_string(total) + "buffers.BaseStream.Position=" + std::to_string(pos + 5));
            }
            return;
        }
        waitLen_ = 0;
        isWait_ = false;
        payloadChecked_ = false;
        FrameHead head;
        head.flag = frame[0];
        head.length = length;
        head.headCode = ReadBigEndian32(frame + 5);
        head.word = ReadBigEndian32(frame + 9);
        head.payloadLength = ReadBigEndian32(frame + 13);
        pos += static_cast<size_t>(length);
        // Frames with another flag are not delivered; their whole length is
        // skipped so that the next frame is read from its own first byte.
        const bool go = head.flag != 1 || listener.OnFrame(head, frame + kHeadBytes);
        if (!go || pos == total) {
            if (fromSources) {
                if (sources_.capacity() > kKeepCapacity)
                    std::vector<uint8_t>().swap(sources_);
                else
                    sources_.clear();
            }
            return;
        }
    }
}

void FrameDecoder::KeepTail(const uint8_t* p, size_t pos, size_t total, bool fromSources) {
    isWait_ = true;
    // The length is checked by now: room for the whole frame at once, so
    // that collecting it copies each byte once.
    if (waitLen_ > 0 && sources_.capacity() < static_cast<size_t>(waitLen_))
        sources_.reserve(static_cast<size_t>(waitLen_));
    if (fromSources) {
        // `p` is sources_.data(): drop the consumed prefix (once per parse).
        if (pos > 0) sources_.erase(sources_.begin(), sources_.begin() + static_cast<std::ptrdiff_t>(pos));
    } else {
        sources_.assign(p + pos, p + total);
    }
    // The payload length of a frame whose first 17 bytes are already here
    // was checked in Parse.
    payloadChecked_ = sources_.size() >= static_cast<size_t>(kHeadBytes) && waitLen_ > 0;
}
