#pragma once
// The AI kit's own per-object messages: a small dispatcher on one scene
// object, with the delivery rules of the game event bus (synchronous, in
// subscription order, duplicates kept, removal by identity of every copy).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_handler.h"
#include "engine/core/component.h"

struct ObjectiveEventStr {
    static constexpr const char* OEvent_AttackOnce = "OE_AttackOnce";
};
struct HPEventStr {
    static constexpr const char* BeenAttacked = "HPE_BeenAttacked";
};
struct FightEventStr {
    /// Declared for scenes; nothing in the kit sends or receives it.
    static constexpr const char* MonsterStartAttack = "FTE_MonsterStartAttack";
};

class kkEventDispacher : public engine::Behaviour {
public:
    using Handle = std::shared_ptr<GameHandler>;

    /// Wraps the callback in a plain handle and adds it; returns the handle so
    /// that it can be removed.
    Handle addListener(const std::string& eventKey, std::function<void()> callback);
    /// Appends the handle under the name (an empty name is ignored; duplicates are kept).
    void addListener(const std::string& eventKey, Handle handle);
    /// Removes every occurrence of that very handle; a name with no list is left alone.
    void removeListener(const std::string& eventKey, const Handle& handle);

    void send(const std::string& eventKey);
    void sendEvent(const std::string& eventKey) { send(eventKey); }
    void sendWithStringPar(const std::string& eventKey, engine::Ref<engine::Object> obj,
                           const GameHandler::StringList& para);
    void sendWithIntPar(const std::string& eventKey, engine::Ref<engine::Object> obj,
                        const GameHandler::IntList& para);
    void sendWithFloatPar(const std::string& eventKey, engine::Ref<engine::Object> obj,
                          const GameHandler::FloatList& para);

    [[nodiscard]] size_t ListenerCount(const std::string& eventKey) const;

    /// Name to handles; a list is made on the first subscription and never removed.
    std::map<std::string, std::vector<Handle>, std::less<>> eventHandleMap;

    static void Describe(engine::TypeInfo& info);

private:
    template <class F>
    void Deliver(const std::string& eventKey, F&& invoke);
    /// Moved by every change to any list, so a delivery can tell its list changed.
    unsigned long long version_ = 0;
};

/// The message receiver of one scene object, added on demand.
class kkMessager : public kkEventDispacher {
public:
    static void Describe(engine::TypeInfo& info);
};

class kkMessagerHelper {
public:
    /// The object's messager, added when missing; null without an object.
    static kkMessager* GetkkMessanger(engine::SceneObject* resiveObj);
    /// Sends on the object's messager when it has one; otherwise the message is dropped.
    static void kkSendMessage(engine::SceneObject* resiveObj, const std::string& messageStr);
    static void kkAddListener(engine::SceneObject* resiveObj, const std::string& messageStr,
                              kkEventDispacher::Handle handle);
};

/// A parameter record with keyed accessors; the base ignores every input and
/// answers with empty values.
class kkParameter {
public:
    virtual ~kkParameter() = default;
    virtual void SetInt(const std::string& /*parKey*/, int /*val*/) {}
    virtual int GetInt(const std::string& /*parKey*/) { return 0; }
    virtual void SetFloat(const std::string& /*parKey*/, float /*val*/) {}
    virtual float GetFloat(const std::string& /*parKey*/) { return 0.0f; }
    virtual void SetString(const std::string& /*parKey*/, const std::string& /*val*/) {}
    virtual std::string GetString(const std::string& /*parKey*/) { return {}; }
    virtual void SetGameObject(const std::string& /*parKey*/, engine::Ref<engine::SceneObject> /*val*/) {}
    virtual engine::Ref<engine::SceneObject> GetGameObject(const std::string& /*parKey*/) { return {}; }
    virtual void SetObject(const std::string& /*parKey*/, engine::Ref<engine::Object> /*val*/) {}
    virtual engine::Ref<engine::Object> GetObject(const std::string& /*parKey*/) { return {}; }
    void SetInt(int val) { SetInt("default", val); }
    int GetInt() { return GetInt("default"); }
};

class kkParameterInt : public kkParameter {
public:
    int par1 = 0;
    using kkParameter::GetInt;
    using kkParameter::SetInt;
    void SetInt(const std::string& /*parKey*/, int val) override { par1 = val; }
    int GetInt(const std::string& /*parKey*/) override { return par1; }
};

class kkParameterFloat : public kkParameter {
public:
    int par1 = 0;
    using kkParameter::GetInt;
    int GetInt(const std::string& /*parKey*/) override { return par1; }
    void se(const std::string& /*parKey*/, float /*val*/) {}
};

struct kkMessage {
    std::string MessageStr;
    std::shared_ptr<kkParameter> par;
};
