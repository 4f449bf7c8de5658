/*
 * Lets a value of one of six kinds travel behind a single base type. The sender builds the holder
 * for its kind, whose constructor records the matching ParaType; the receiver looks at `parType`
 * and calls the getter that fits. Nothing is converted between kinds: an IntParamitor holding 5
 * answers 0.0f to GetFloat.
 */
#pragma once
// Typed parameter holders exchanged on the parameter bus. Each holder answers
// only the getter of its own kind; the others give the base defaults.
#include <optional>
#include <string>
#include <vector>

enum class ParaType : int {
    unknow = 0,
    Int = 1,
    IntArray = 2,
    Float = 3,
    FloatArray = 4,
    String = 5,
    StringArray = 6
};

class AnyParamitor {
public:
    virtual ~AnyParamitor() = default;

    // Set by each holder's constructor. It is what tells a stored 0 or empty string from the
    // default of a getter that does not apply.
    ParaType parType = ParaType::unknow;

    // `Key` is part of the contract but no holder uses it.
    virtual float GetFloat(const std::string& /*Key*/ = "") const { return 0.0f; }
    virtual int GetInt(const std::string& /*Key*/ = "") const { return 0; }
    virtual std::string GetString(const std::string& /*Key*/ = "") const { return {}; }
    // The array getters return nullopt for the wrong kind, so an empty array that was really sent
    // can still be told apart.
    virtual std::optional<std::vector<float>> GetFloatArray(const std::string& /*Key*/ = "") const {
        return std::nullopt;
    }
    virtual std::optional<std::vector<int>> GetIntArray(const std::string& /*Key*/ = "") const {
        return std::nullopt;
    }
    virtual std::optional<std::vector<std::string>> GetStringArray(const std::string& /*Key*/ = "") const {
        return std::nullopt;
    }

protected:
    // Protected constructors leave creation to the derived holders.
    AnyParamitor() = default;
    explicit AnyParamitor(ParaType t) : parType(t) {}
};

class IntParamitor : public AnyParamitor {
public:
    explicit IntParamitor(int v) : AnyParamitor(ParaType::Int), par1(v) {}
    int par1;
    int GetInt(const std::string& /*Key*/ = "") const override { return par1; }
};

class IntArrayParamitor : public AnyParamitor {
public:
    /// Keeps its own copy of the array.
    explicit IntArrayParamitor(std::vector<int> v) : AnyParamitor(ParaType::IntArray), par1(std::move(v)) {}
    std::vector<int> par1;
    // Returns a fresh copy on each call, so changing the result leaves `par1` as it was. The other
    // array holders do the same.
    std::optional<std::vector<int>> GetIntArray(const std::string& /*Key*/ = "") const override {
        return par1;
    }
};

class FloatParamitor : public AnyParamitor {
public:
    explicit FloatParamitor(float v) : AnyParamitor(ParaType::Float), par1(v) {}
    float par1;
    float GetFloat(const std::string& /*Key*/ = "") const override { return par1; }
};

class FloatArrayParamitor : public AnyParamitor {
public:
    explicit FloatArrayParamitor(std::vector<float> v)
        : AnyParamitor(ParaType::FloatArray), par1(std::move(v)) {}
    std::vector<float> par1;
    std::optional<std::vector<float>> GetFloatArray(const std::string& /*Key*/ = "") const override {
        return par1;
    }
};

class StringParamitor : public AnyParamitor {
public:
    explicit StringParamitor(std::string v) : AnyParamitor(ParaType::String), par1(std::move(v)) {}
    // Public and not const: a change made through the holder is seen by later GetString calls.
    std::string par1;
    std::string GetString(const std::string& /*Key*/ = "") const override { return par1; }
};

class StringArrayParamitor : public AnyParamitor {
public:
    explicit StringArrayParamitor(std::vector<std::string> v)
        : AnyParamitor(ParaType::StringArray), par1(std::move(v)) {}
    std::vector<std::string> par1;
    std::optional<std::vector<std::string>> GetStringArray(const std::string& /*Key*/ = "") const override {
        return par1;
    }
};
