/*
 * Parses JSON text into a JsonNode tree and looks members up by name. The SAX parser calls Builder
 * for each value, key and bracket; open containers wait on a stack, and each is added to its
 * parent when it closes. Member names pass through one pending slot, filled by key() and taken by
 * the value that follows. A callback that returns false stops the parse, and Parse then returns
 * nullopt.
 */
#include "data/json_node.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

// Builds JsonNode trees from SAX events with an explicit stack, so parsing
// itself never recurses; the depth bound keeps the tree's own recursive
// copy and destruction shallow.
class Builder : public nlohmann::json_sax<json> {
public:
    std::optional<JsonNode> root;
    std::string error;

    bool null() override { return Put(JsonNode(JsonNode::Kind::Null)); }
    bool boolean(bool v) override { return Put(JsonNode(JsonNode::Kind::Bool, v ? "true" : "false")); }
    bool number_integer(number_integer_t v) override {
        return Put(JsonNode(JsonNode::Kind::Number, std::to_string(v)));
    }
    bool number_unsigned(number_unsigned_t v) override {
        return Put(JsonNode(JsonNode::Kind::Number, std::to_string(v)));
    }
    // Uses the source characters, so 1.50 stays "1.50" where formatting the parsed double would
    // drop the zero. Integers too large for 64 bits also arrive here and keep their digits.
    bool number_float(number_float_t, const string_t& s) override {
        return Put(JsonNode(JsonNode::Kind::Number, s));
    }
    bool string(string_t& v) override { return Put(JsonNode(JsonNode::Kind::String, std::move(v))); }
    bool binary(binary_t&) override { return Put(JsonNode(JsonNode::Kind::Null)); }
    bool start_object(std::size_t) override { return Open(JsonNode::Kind::Object); }
    bool key(string_t& k) override {
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonNode::Kind::Array); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        error = ex.what();
        return false;
    }

private:
    struct Frame {
        JsonNode node;
        std::string key;  // the key under which the node goes into its parent
    };
    std::vector<Frame> stack_;
    std::string pendingKey_;

    bool Put(JsonNode n) {
        // With no container open, this value is the whole document, which may be a bare scalar.
        if (stack_.empty()) {
            root = std::move(n);
            return true;
        }
        Frame& top = stack_.back();
        if (top.node.IsObject())
            top.node.Add(std::move(pendingKey_), std::move(n));
        else
            top.node.Add(std::move(n));
        return true;
    }
    bool Open(JsonNode::Kind k) {
        // The size counts the containers already open, so level 256 is accepted and level 257
        // refused.
        if (static_cast<int>(stack_.size()) >= JsonNode::kMaxDepth) {
            error = "nested deeper than " + std::to_string(JsonNode::kMaxDepth) + " levels";
            return false;
        }
        // The name moves into the frame because names inside the container reuse the slot: in
        // {"a":{"b":1}} the inner frame holds "a" while pendingKey_ becomes "b".
        stack_.push_back({JsonNode(k), std::move(pendingKey_)});
        return true;
    }
    bool Close() {
        // The frame must leave the stack before Put, which then finds the parent on top, or an
        // empty stack for the root. The saved name goes back into the slot for the parent to take.
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        pendingKey_ = std::move(f.key);
        return Put(std::move(f.node));
    }
};

}  // namespace

std::optional<JsonNode> JsonNode::Parse(std::string_view text, std::string* error) {
    Builder b;
    bool ok = false;
    try {
        // The final true is strict mode: text left over after the document is an error.
        ok = json::sax_parse(text.begin(), text.end(), &b, json::input_format_t::json, true);
    } catch (const std::exception& e) {
        b.error = e.what();
        ok = false;
    }
    if (!ok || !b.root) {
        if (error) *error = b.error.empty() ? "not a JSON document" : b.error;
        return std::nullopt;
    }
    return std::move(b.root);
}

const JsonNode* JsonNode::Find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    // Walking backwards finds the last of any repeated names first. Testing before the decrement
    // lets index 0 be visited and an empty object skip the loop.
    for (size_t i = keys_.size(); i-- > 0;)
        if (keys_[i] == key) return &children_[i];
    return nullptr;
}
