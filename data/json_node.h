#pragma once
// A JSON tree that keeps every scalar as the text written in the document:
// a string's content, a number's characters, "true"/"false"/"null". Config
// tables read their cells as text, so "007.50" stays "007.50" until a getter
// converts it. Parsing goes through nlohmann's SAX reader.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class JsonNode {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    JsonNode() = default;
    explicit JsonNode(Kind k, std::string text = {}) : kind_(k), text_(std::move(text)) {}

    /// Documents nested deeper than this are refused (the tree is walked recursively).
    static constexpr int kMaxDepth = 256;

    /// Parses a document; nullopt with `error` set when it is not valid JSON or too deep.
    static std::optional<JsonNode> Parse(std::string_view text, std::string* error = nullptr);

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] bool IsArray() const { return kind_ == Kind::Array; }
    [[nodiscard]] bool IsObject() const { return kind_ == Kind::Object; }
    [[nodiscard]] bool IsScalar() const { return kind_ != Kind::Array && kind_ != Kind::Object; }

    /// A scalar's text; "" for arrays, objects and null.
    [[nodiscard]] const std::string& Value() const { return text_; }
    /// Elements of an array, or member values of an object, in document order.
    [[nodiscard]] const std::vector<JsonNode>& Children() const { return children_; }
    /// Member names of an object, parallel to Children().
    [[nodiscard]] const std::vector<std::string>& Keys() const { return keys_; }
    [[nodiscard]] size_t Count() const { return children_.size(); }
    /// The member of that name (the last one when the name repeats); null when absent.
    [[nodiscard]] const JsonNode* Find(std::string_view key) const;

    void Add(JsonNode child) { children_.push_back(std::move(child)); }
    void Add(std::string key, JsonNode child) {
        keys_.push_back(std::move(key));
        children_.push_back(std::move(child));
    }
    std::vector<JsonNode>& MutableChildren() { return children_; }

private:
    Kind kind_ = Kind::Null;
    std::string text_;
    std::vector<std::string> keys_;
    std::vector<JsonNode> children_;
};
