/*
 * Writes and reads the text of a replay, one record per line, its words parted by spaces.
 * ReplayWriter turns each record into a line, adds it to a running checksum and holds the text
 * until Take collects it; End closes the text with the checksum. ParseReplay goes the other way:
 * it checks the format version, then the checksum over the whole text, and only then walks the
 * lines through header, frames and final store, refusing the first line that breaks a rule. Both
 * sides share the word escaping and ShapeOf, so a change to either changes what is written and
 * what is accepted.
 */
#include "app/replay_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr std::string_view kMagic = "lifespan-replay";

// Words (store keys and strings) are written without spaces: a space, '%',
// '~', control bytes and DEL become %XX; the empty word is "~".
std::string EscapeWord(std::string_view s) {
    // Split drops empty words, so an empty value needs a visible mark or its line would come out
    // one word short.
    if (s.empty()) return "~";
    std::string out;
    // Unsigned, so that bytes from 0x80 up (UTF-8 text) compare above 0x20 and pass through
    // unchanged; as negative chars they would be escaped.
    for (unsigned char c : s) {
        // "a b" becomes "a%20b" and a lone "~" becomes "%7E", which keeps it apart from the empty
        // word. Newlines are escaped too, so a value can't break its line in two.
        if (c <= 0x20 || c == '%' || c == '~' || c == 0x7f) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reverses EscapeWord and returns false on a broken escape; `out` may then hold the part decoded
// so far.
bool UnescapeWord(std::string_view s, std::string& out) {
    out.clear();
    if (s == "~") return true;
    for (size_t i = 0; i < s.size(); ++i) {
        // A bare '~' means empty only when it is the whole word; inside a longer word EscapeWord
        // would have written %7E.
        if (s[i] == '~') return false;
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must be there: for "%2" the size is 2 and i + 2 is 2, so the word is refused
        // before s[2] is read.
        if (i + 2 >= s.size()) return false;
        const int hi = Hex(s[i + 1]), lo = Hex(s[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

/// %.9g: nine significant digits give back the same float.
std::string F(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

std::string Hex64(std::uint64_t v) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// `head` is "store" or "final"; the kind's enumerator is itself the letter written. An Int 12
// under the key "best" gives "store i best 12", the four words ParseStore expects.
std::string StoreLine(const char* head, const ReplayStoreValue& v) {
    std::string line = std::string(head) + " " + static_cast<char>(v.kind) + " " + EscapeWord(v.key) + " ";
    switch (v.kind) {
        case ReplayStoreValue::Kind::Int:
            line += std::to_string(v.number);
            break;
        case ReplayStoreValue::Kind::Float:
            line += F(v.real);
            break;
        case ReplayStoreValue::Kind::String:
            line += EscapeWord(v.text);
            break;
    }
    return line;
}

// Guards the cast from a character in the file to a Kind. ShapeOf gives a shape to whatever it is
// handed, so an unknown letter has to be stopped here. Case matters: 'k' and 'K' are different
// events.
bool KnownEvent(char c) {
    switch (static_cast<ReplayEvent::Kind>(c)) {
        case ReplayEvent::Kind::MouseDown:
        case ReplayEvent::Kind::MouseUp:
        case ReplayEvent::Kind::MouseMove:
        case ReplayEvent::Kind::Scroll:
        case ReplayEvent::Kind::KeyDown:
        case ReplayEvent::Kind::KeyUp:
        case ReplayEvent::Kind::TouchDown:
        case ReplayEvent::Kind::TouchMove:
        case ReplayEvent::Kind::TouchUp:
        case ReplayEvent::Kind::TouchCancel:
        case ReplayEvent::Kind::Screen:
            return true;
    }
    return false;
}

/// What each event kind carries after its code: i, (j), (x y).
struct EventShape {
    // These flags drive both EventLine and ParseEvent, and the fields are written and read in this
    // order. `scroll` stands for a single number kept in x.
    bool i, j, xy, scroll;
};
EventShape ShapeOf(ReplayEvent::Kind k) {
    using K = ReplayEvent::Kind;
    switch (k) {
        case K::MouseMove:
            return {false, false, true, false};
        case K::Scroll:
            return {false, false, false, true};
        case K::KeyDown:
        case K::KeyUp:
            return {true, false, false, false};
        case K::Screen:
            return {true, true, false, false};
        default:
            // The mouse buttons and all touch events: a button or finger number, then the
            // position. A new kind with other fields needs its own case above, and a place in
            // KnownEvent.
            return {true, false, true, false};
    }
}

// Button 1 pressed at (10, 20) on frame 12 becomes "e 12 d 1 10 20".
std::string EventLine(const ReplayEvent& e) {
    std::string line = "e " + std::to_string(e.frame) + " " + static_cast<char>(e.kind);
    const EventShape s = ShapeOf(e.kind);
    if (s.i) line += " " + std::to_string(e.i);
    if (s.j) line += " " + std::to_string(e.j);
    if (s.xy) line += " " + F(e.x) + " " + F(e.y);
    if (s.scroll) line += " " + F(e.x);
    return line;
}

// Runs of spaces count as one separator, and a blank line gives no words. The views point into the
// caller's text, which must outlive them.
std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

// Accepts a word only if all of it is a number within [min, max]; `out` keeps its old value on
// failure.
template <class T>
bool Number(std::string_view s, T& out, T min, T max) {
    T v{};
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The end pointer catches trailing characters: "12x" parses as 12 but stops before the x, so
    // it is refused.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars also reads "inf" and "nan", and a NaN would slip through the range test below
        // because both comparisons are false for it.
        if (!std::isfinite(v)) return false;
    }
    if (v < min || v > max) return false;
    out = v;
    return true;
}

bool Real(std::string_view s, float& out) {
    return Number<float>(s, out, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

// Takes the words of a "store" or "final" line; the caller has already looked at w[0]. Escaping
// leaves no spaces in a key or text, so there are exactly four words. An empty key is refused.
bool ParseStore(const std::vector<std::string_view>& w, ReplayStoreValue& v) {
    if (w.size() != 4 || w[1].size() != 1) return false;
    if (!UnescapeWord(w[2], v.key) || v.key.empty()) return false;
    switch (w[1][0]) {
        case 'i':
            v.kind = ReplayStoreValue::Kind::Int;
            return Number<long long>(w[3], v.number, std::numeric_limits<long long>::min(),
                                     std::numeric_limits<long long>::max());
        case 'f':
            v.kind = ReplayStoreValue::Kind::Float;
            return Real(w[3], v.real);
        case 's':
            v.kind = ReplayStoreValue::Kind::String;
            return UnescapeWord(w[3], v.text);
        default:
            return false;
    }
}

bool ParseEvent(const std::vector<std::string_view>& w, ReplayEvent& e) {
    if (w.size() < 3 || w[2].size() != 1 || !KnownEvent(w[2][0])) return false;
    if (!Number<long long>(w[1], e.frame, 1, kReplayMaxFrames)) return false;
    e.kind = static_cast<ReplayEvent::Kind>(w[2][0]);
    const EventShape s = ShapeOf(e.kind);
    // The exact word count, checked before any field is read, keeps the indexing below in range. A
    // 'd' event wants 3 + 1 + 2 = 6 words, a 'w' event 3 + 1 = 4.
    const size_t want = 3 + (s.i ? 1 : 0) + (s.j ? 1 : 0) + (s.xy ? 2 : 0) + (s.scroll ? 1 : 0);
    if (w.size() != want) return false;
    size_t k = 3;
    constexpr int kMaxCode = 1 << 24;
    // `k` moves on only past fields that are present, so each later field finds its own word. A
    // screen width or height must be at least 1, while a button, finger or key code may be 0.
    if (s.i && !Number<int>(w[k++], e.i, e.kind == ReplayEvent::Kind::Screen ? 1 : 0, kMaxCode)) return false;
    if (s.j && !Number<int>(w[k++], e.j, 1, kMaxCode)) return false;
    if (s.xy && (!Real(w[k], e.x) || !Real(w[k + 1], e.y))) return false;
    if (s.scroll && !Real(w[k], e.x)) return false;
    return true;
}

bool ParseDigest(std::string_view s, std::uint64_t& out) {
    // Hex64 pads to 16 digits, so a shorter word is a damaged one. Sixteen hex digits always fit
    // in 64 bits, so the value can't overflow.
    if (s.size() != 16) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out, 16);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

float Replay::FrameTime(long long frame) const {
    // With no recorded times every frame lasts 1/60 s. Otherwise the first entry also covers any
    // frames before it.
    float dt = frameTimes.empty() ? 1.0f / 60.0f : frameTimes.front().seconds;
    for (const ReplayFrameTime& t : frameTimes) {
        // Relies on the list being in frame order. With 0.016 from frame 1 and 0.02 from frame 10,
        // frame 9 gets 0.016 and frame 10 gets 0.02.
        if (t.frame > frame) break;
        dt = t.seconds;
    }
    return dt;
}

void Fnv64::Add(std::string_view bytes) {
    // Unsigned again: a sign-extended byte would flip the upper bits of the hash as well.
    for (unsigned char c : bytes) {
        h_ ^= c;
        h_ *= 1099511628211ull;
    }
}

// Feeds the eight bytes lowest first by shifting, so the hash doesn't depend on the machine's byte
// order.
void Fnv64::Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        h_ ^= (v >> (8 * i)) & 0xff;
        h_ *= 1099511628211ull;
    }
}

// Every line except the checksum goes through here, which keeps the sum and the text in step. The
// newline is hashed too, since the reader hashes the raw bytes of the file.
void ReplayWriter::Line(const std::string& line) {
    sum_.Add(line);
    sum_.Add("\n");
    pending_ += line;
    pending_ += '\n';
}

// The magic word and version must come first, as ParseReplay reads them before anything else.
// "begin" ends the header, and store lines after it would be refused.
void ReplayWriter::Header(const ReplayHeader& h) {
    Line(std::string(kMagic) + " " + std::to_string(h.version));
    Line("build " + EscapeWord(h.build));
    Line("seed " + std::to_string(h.seed));
    Line("scene " + EscapeWord(h.scene));
    Line("level " + std::to_string(h.level));
    Line("autoplay " + std::to_string(h.autoplay));
    Line("bot-skill " + F(h.botSkill));
    Line("digest-every " + std::to_string(h.digestEvery));
    for (const ReplayStoreValue& v : h.store)
        Line(StoreLine("store", v));
    Line("begin");
}

void ReplayWriter::FrameTime(const ReplayFrameTime& t) {
    Line("t " + std::to_string(t.frame) + " " + F(t.seconds));
}

void ReplayWriter::Event(const ReplayEvent& e) {
    Line(EventLine(e));
}

void ReplayWriter::Digest(const ReplayDigest& d) {
    Line("h " + std::to_string(d.frame) + " " + Hex64(d.value));
}

// Call this once and last: the reader refuses any line that follows the checksum.
void ReplayWriter::End(long long frames, const std::vector<ReplayStoreValue>& finalStore) {
    Line("end " + std::to_string(frames));
    for (const ReplayStoreValue& v : finalStore)
        Line(StoreLine("final", v));
    // The checksum covers every byte before its own line.
    const std::string check = "check " + Hex64(sum_.value());
    // Added directly instead of through Line, because the sum can't include itself.
    pending_ += check + "\n";
}

// Empties only the pending text. The checksum runs on, so taking the text in many chunks gives the
// same bytes as taking it once.
std::string ReplayWriter::Take() {
    std::string out;
    out.swap(pending_);
    return out;
}

// A three-way merge that expects each list to be in frame order already; ParseReplay refuses a
// frame number that goes backwards.
std::string WriteReplay(const Replay& r) {
    ReplayWriter w;
    w.Header(r.header);
    // Frame times, events and digests interleaved in frame order, as a recording writes them.
    size_t t = 0, e = 0, d = 0;
    for (;;) {
        // A list that has run out counts as the highest possible frame, so the others go ahead of
        // it.
        long long ft = t < r.frameTimes.size() ? r.frameTimes[t].frame : std::numeric_limits<long long>::max();
        long long fe = e < r.events.size() ? r.events[e].frame : std::numeric_limits<long long>::max();
        long long fd = d < r.digests.size() ? r.digests[d].frame : std::numeric_limits<long long>::max();
        if (t >= r.frameTimes.size() && e >= r.events.size() && d >= r.digests.size()) break;
        // On equal frames the time step goes first, then the events, then the digest. With all
        // three on frame 5 the output is its t line, its e lines and its h line.
        if (ft <= fe && ft <= fd) {
            w.FrameTime(r.frameTimes[t++]);
        } else if (fe <= fd) {
            w.Event(r.events[e++]);
        } else {
            w.Digest(r.digests[d++]);
        }
    }
    w.End(r.frames, r.finalStore);
    return w.Take();
}

std::optional<Replay> ParseReplay(std::string_view text, std::string& error) {
    Replay r;
    // Line by line; `at` is the line number for messages.
    size_t pos = 0;
    long long at = 0;
    std::string_view line;
    // Moves `line` to the next line without its newline and counts it in `at`; false at the end of
    // the text.
    auto next = [&]() -> bool {
        if (pos >= text.size()) return false;
        size_t cut = text.find('\n', pos);
        if (cut == std::string_view::npos) {
            // A last line without its newline: the file was cut while it was written.
            line = text.substr(pos);
            pos = text.size();
            ++at;
            return !line.empty() ? true : false;
        }
        line = text.substr(pos, cut - pos);
        pos = cut + 1;
        ++at;
        return true;
    };
    auto fail = [&](const std::string& why) -> std::optional<Replay> {
        error = "line " + std::to_string(at) + ": " + why;
        return std::nullopt;
    };

    if (!next()) {
        error = "the file is empty: not a replay";
        return std::nullopt;
    }
    {
        auto w = Split(line);
        if (w.size() != 2 || w[0] != kMagic) {
            error = "not a replay file (it does not start with 'lifespan-replay')";
            return std::nullopt;
        }
        if (!Number<int>(w[1], r.header.version, 1, std::numeric_limits<int>::max())) {
            error = "line 1: the format version '" + std::string(w[1]) + "' is not a number";
            return std::nullopt;
        }
        // Tested before the checksum, so that a file in a newer format is reported as such even if
        // its last line looks different there.
        if (r.header.version > kReplayVersion) {
            error = "the replay is in format " + std::to_string(r.header.version) + ", newer than this build (it reads format " +
                    std::to_string(kReplayVersion) + "); play it with the build that recorded it or a later one";
            return std::nullopt;
        }
    }
    // The checksum first: a damaged file is refused as a whole, not replayed up to the damage.
    {
        // `end` is the final newline and `start` the newline before the last line. Without a final
        // newline the file counts as cut short, even when the digits of its checksum are all
        // there.
        const size_t end = text.size() >= 1 && text.back() == '\n' ? text.size() - 1 : std::string_view::npos;
        const size_t start = end == std::string_view::npos ? std::string_view::npos : text.rfind('\n', end - 1);
        std::string_view last =
            start == std::string_view::npos ? std::string_view() : text.substr(start + 1, end - start - 1);
        auto w = Split(last);
        if (end == std::string_view::npos || w.size() != 2 || w[0] != "check") {
            error = "the file is truncated: it ends before its 'check' line (the recording was cut short)";
            return std::nullopt;
        }
        std::uint64_t want = 0;
        if (!ParseDigest(w[1], want)) {
            error = "the file is damaged: its checksum line cannot be read";
            return std::nullopt;
        }
        Fnv64 sum;
        // Up to and including the newline before the "check" line, the same bytes the writer had
        // hashed when it took the sum.
        sum.Add(text.substr(0, start + 1));
        if (sum.value() != want) {
            error = "the file is damaged: its checksum does not match its contents (it was changed or "
                    "corrupted after it was written)";
            return std::nullopt;
        }
    }

    // Moves only forward: "begin" leads to Frames and "end" to Final. Each part has its own set of
    // allowed lines.
    enum class Part { Header, Frames, Final } part = Part::Header;
    bool ended = false;
    long long lastFrame = 0;
    // Each of these must appear exactly once, in any order; `seen` runs parallel to it. A name
    // added here also needs a line below that reads its value, since `ok` starts out true.
    const std::vector<std::string> needed = {"build", "seed", "scene", "level", "autoplay", "bot-skill",
                                             "digest-every"};
    std::vector<bool> seen(needed.size(), false);
    while (next()) {
        auto w = Split(line);
        // Also keeps w[0] below valid, as a line of spaces alone gives no words.
        if (w.empty()) return fail("empty line");
        const std::string_view head = w[0];
        if (head == "check") {
            // Verified above; it must be the last line.
            if (pos < text.size()) return fail("a 'check' line before the end of the file");
            break;
        }
        if (part == Part::Header) {
            if (head == "begin") {
                if (w.size() != 1) return fail("'begin' takes nothing");
                for (size_t i = 0; i < needed.size(); ++i)
                    if (!seen[i]) return fail("the header has no '" + needed[i] + "' line");
                part = Part::Frames;
                continue;
            }
            if (head == "store") {
                ReplayStoreValue v;
                if (!ParseStore(w, v)) return fail("a store line is 'store i|f|s KEY VALUE'");
                r.header.store.push_back(std::move(v));
                continue;
            }
            size_t k = 0;
            while (k < needed.size() && head != needed[k])
                ++k;
            if (k == needed.size()) return fail("unknown header line '" + std::string(head) + "'");
            if (seen[k]) return fail("a second '" + needed[k] + "' line");
            seen[k] = true;
            if (w.size() != 2) return fail("'" + needed[k] + "' takes one value");
            bool ok = true;
            ReplayHeader& h = r.header;
            if (head == "build") ok = UnescapeWord(w[1], h.build);
            // from_chars takes no minus sign for an unsigned type, so "-1" is refused and doesn't
            // wrap around to a large seed.
            if (head == "seed") ok = Number<unsigned>(w[1], h.seed, 0, std::numeric_limits<unsigned>::max());
            if (head == "scene") ok = UnescapeWord(w[1], h.scene);
            if (head == "level") ok = Number<int>(w[1], h.level, 0, 1'000'000);
            if (head == "autoplay") ok = Number<int>(w[1], h.autoplay, 0, 100'000);
            if (head == "bot-skill") ok = Number<float>(w[1], h.botSkill, 0.0f, 1.0f);
            if (head == "digest-every") ok = Number<int>(w[1], h.digestEvery, 1, 1'000'000);
            if (!ok) return fail("the value of '" + needed[k] + "' cannot be read: '" + std::string(w[1]) + "'");
            continue;
        }
        if (part == Part::Frames) {
            if (head == "end") {
                if (w.size() != 2 || !Number<long long>(w[1], r.frames, 0, kReplayMaxFrames))
                    return fail("'end' takes the number of frames played");
                // More frames than the last line names is fine, because a frame with no input, no
                // new time step and no digest leaves no line.
                if (r.frames < lastFrame) return fail("'end' says fewer frames than the lines before it");
                part = Part::Final;
                ended = true;
                continue;
            }
            long long frame = 0;
            if (head == "t") {
                ReplayFrameTime t;
                if (w.size() != 3 || !Number<long long>(w[1], t.frame, 1, kReplayMaxFrames) ||
                    !Number<float>(w[2], t.seconds, 0.0f, 1.0f))
                    return fail("a time line is 't FRAME SECONDS' (seconds from 0 to 1)");
                frame = t.frame;
                r.frameTimes.push_back(t);
            } else if (head == "e") {
                ReplayEvent e;
                if (!ParseEvent(w, e)) return fail("an event line cannot be read");
                frame = e.frame;
                r.events.push_back(e);
            } else if (head == "h") {
                ReplayDigest d;
                if (w.size() != 3 || !Number<long long>(w[1], d.frame, 1, kReplayMaxFrames) ||
                    !ParseDigest(w[2], d.value))
                    return fail("a digest line is 'h FRAME HEX16'");
                frame = d.frame;
                r.digests.push_back(d);
            } else {
                return fail("unknown line '" + std::string(head) + "'");
            }
            // Equal frames are allowed, as one frame can hold several lines. The order is shared
            // by t, e and h lines, and it is what Replay::FrameTime relies on.
            if (frame < lastFrame) return fail("frame " + std::to_string(frame) + " comes after frame " +
                                               std::to_string(lastFrame));
            lastFrame = frame;
            continue;
        }
        if (head != "final") return fail("only 'final' store lines may follow 'end'");
        ReplayStoreValue v;
        if (!ParseStore(w, v)) return fail("a final line is 'final i|f|s KEY VALUE'");
        r.finalStore.push_back(std::move(v));
    }
    // A matching checksum doesn't prove the text is complete, only unchanged; without "end" there
    // is no frame count to return.
    if (!ended) {
        error = "the file is truncated: it has no 'end' line";
        return std::nullopt;
    }
    return r;
}
