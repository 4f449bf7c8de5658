/*
 * Turns a JSON document into an animator controller and answers lookups in it by name or hash.
 * FromJsonText parses text and passes the result to FromJson, which runs a Parser over parameters,
 * then clips, then layers. That order matters: states look up clips by name, and transition
 * conditions look up parameters by name, so both must already be in the controller. While
 * descending, the Parser keeps the current JSON path, and a failure leaves as a ParseError holding
 * that path. FromJson catches it, and the caller gets null plus an error text instead of a
 * half-built controller.
 */
#include "engine/anim/animator_controller.h"

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/core/type_info_impl.h"

namespace engine {

using nlohmann::json;

// Linear scan where the first match wins. In a layer "Base Layer", both "Run" and "Base Layer.Run"
// give the index of the state "Run"; an unknown name gives -1.
int AnimatorControllerLayer::FindState(const std::string& nameOrPath) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == nameOrPath || name + "." + states[i].name == nameOrPath)
            return static_cast<int>(i);
    return -1;
}

// Compares the hashes stored in the states, so a state built by hand must have nameHash and
// fullPathHash filled in to be found here.
int AnimatorControllerLayer::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

// The pointers are borrowed: the controller keeps ownership, and the vector is a fresh copy in the
// order the clips were added.
std::vector<AnimationClip*> AnimatorController::animationClips() const {
    std::vector<AnimationClip*> out;
    out.reserve(clips_.size());
    for (auto& c : clips_)
        out.push_back(c.get());
    return out;
}

// The returned pointer stays good when more clips are added, since clips_ holds unique_ptrs and
// growth moves those, not the clips themselves.
AnimationClip* AnimatorController::FindClip(const std::string& clipName) const {
    for (auto& c : clips_)
        if (c->name == clipName) return c.get();
    return nullptr;
}

// Returns a position in parameters, or -1. Conditions store this position, so reordering or
// removing parameters after loading would make them point at the wrong entry.
int AnimatorController::FindParameter(const std::string& paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(int hash) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].nameHash == hash) return static_cast<int>(i);
    return -1;
}

// Takes ownership and returns a borrowed pointer for further use. Duplicate names are not checked
// here; the parser does that before calling, because FindClip would never reach a second clip of
// the same name.
AnimationClip* AnimatorController::AddClip(std::unique_ptr<AnimationClip> clip) {
    clips_.push_back(std::move(clip));
    return clips_.back().get();
}

// ------------------------------------------------------------------ parsing

namespace {

/// Parse failure with the JSON path where it happened.
struct ParseError {
    // Complete text for the user, already starting with the file and the JSON path, so the catcher
    // passes it on unchanged.
    std::string message;
};

// Recursive descent over the parsed JSON, one method per kind of element. path_ works as a stack
// that mirrors the nesting of the calls, so any method can report a failure without being told
// where it is.
class Parser {
public:
    explicit Parser(std::string file) : file_(std::move(file)) {}

    // Joins file, path and message. With file "hero" and path_ holding layers, 0, states, 2, clip,
    // the text starts "hero: /layers/0/states/2/clip: "; an empty path prints as "/".
    [[noreturn]] void Fail(const std::string& msg) const {
        std::string p;
        for (auto& s : path_)
            p += "/" + s;
        throw ParseError{file_ + ": " + (p.empty() ? "/" : p) + ": " + msg};
    }
    // Pushes one path segment for the lifetime of a local variable. It must be a named local, as a
    // temporary would pop the segment at once. When Fail throws, the message is already built
    // before unwinding pops the segments.
    struct Scope {
        Parser& p;
        Scope(Parser& parser, std::string seg) : p(parser) { p.path_.push_back(std::move(seg)); }
        ~Scope() { p.path_.pop_back(); }
    };

    // A missing key is reported at the parent's path, a wrong type at the key's own path. The
    // returned reference points into the document, so it is valid only as long as the document
    // lives.
    const json& Need(const json& obj, const char* key, json::value_t type, const char* what) {
        // This test has to come before obj[key]: on a const json object, operator[] with an absent
        // key is undefined. The optional readers below follow the same order.
        if (!obj.contains(key)) Fail(std::string("missing \"") + key + "\"");
        const json& v = obj[key];
        if (!Is(v, type)) {
            Scope s(*this, key);
            Fail(std::string("expected ") + what);
        }
        return v;
    }
    // Asking for number_float accepts any number, so a time may be written 1 as well as 1.0.
    // Asking for number_integer also accepts unsigned, because the library stores non-negative
    // integers such as 5 as unsigned.
    static bool Is(const json& v, json::value_t type) {
        if (type == json::value_t::number_float) return v.is_number();
        return v.type() == type || (type == json::value_t::number_integer && v.is_number_unsigned());
    }
    // The default applies only when the key is absent. A key that is present with another type,
    // null included, is an error; Number and Bool behave the same way.
    std::string String(const json& obj, const char* key, const std::string& def) {
        if (!obj.contains(key)) return def;
        if (!obj[key].is_string()) {
            Scope s(*this, key);
            Fail("expected a string");
        }
        return obj[key].get<std::string>();
    }
    float Number(const json& obj, const char* key, float def) {
        if (!obj.contains(key)) return def;
        if (!obj[key].is_number()) {
            Scope s(*this, key);
            Fail("expected a number");
        }
        return obj[key].get<float>();
    }
    bool Bool(const json& obj, const char* key, bool def) {
        if (!obj.contains(key)) return def;
        if (!obj[key].is_boolean()) {
            Scope s(*this, key);
            Fail("expected true or false");
        }
        return obj[key].get<bool>();
    }
    const json& Array(const json& obj, const char* key) {
        // Static because the function returns a reference: an absent key needs an empty array that
        // outlives the call. Callers then simply loop zero times.
        static const json empty = json::array();
        if (!obj.contains(key)) return empty;
        if (!obj[key].is_array()) {
            Scope s(*this, key);
            Fail("expected an array");
        }
        return obj[key];
    }
    // Called before keys are read from an element, so that a stray number or string is reported as
    // such rather than as a missing key.
    void Object(const json& v) {
        if (!v.is_object()) Fail("expected an object");
    }

    void Parameters(const json& doc, AnimatorController& c) {
        Scope s(*this, "parameters");
        const json& list = Array(doc, "parameters");
        for (size_t i = 0; i < list.size(); ++i) {
            Scope si(*this, std::to_string(i));
            const json& p = list[i];
            Object(p);
            AnimatorControllerParameter param;
            param.name = Need(p, "name", json::value_t::string, "a string").get<std::string>();
            param.nameHash = Animator::StringToHash(param.name);
            std::string type = String(p, "type", "Float");
            if (type == "Float") {
                param.type = AnimatorControllerParameterType::Float;
                param.defaultFloat = Number(p, "default", 0.0f);
            } else if (type == "Int") {
                param.type = AnimatorControllerParameterType::Int;
                // Read as a float and then cast, which drops the fraction: a default of 2.7
                // becomes 2.
                param.defaultInt = static_cast<int>(Number(p, "default", 0.0f));
            } else if (type == "Bool") {
                param.type = AnimatorControllerParameterType::Bool;
                param.defaultBool = Bool(p, "default", false);
            } else if (type == "Trigger") {
                // A "default" given for a trigger is not read.
                param.type = AnimatorControllerParameterType::Trigger;
            } else {
                Scope st(*this, "type");
                Fail("unknown parameter type \"" + type + "\" (one of: Float, Int, Bool, Trigger)");
            }
            // Runs before the push_back, so the parameter cannot match itself. A second one of the
            // same name would be unreachable, since FindParameter stops at the first.
            if (c.FindParameter(param.name) >= 0) Fail("parameter \"" + param.name + "\" is declared twice");
            c.parameters.push_back(param);
        }
    }

    // Extracts one axis from keys that hold three values each. For keys [0, null, 1] at time 0 and
    // [5, null, 1] at time 1, axis 0 gets two keyframes, axis 1 gets none and axis 2 gets two.
    AnimationCurve Curve(const json& keys, int axis, bool& any) {
        AnimationCurve curve;
        for (size_t k = 0; k < keys.size(); ++k) {
            Scope sk(*this, std::to_string(k));
            Object(keys[k]);
            float t = Need(keys[k], "time", json::value_t::number_float, "a number").get<float>();
            const json& v =
                Need(keys[k], "value", json::value_t::array, "an array of 3 numbers (null for a free axis)");
            // The size must be known before indexing by axis, because a const json array does no
            // bounds check of its own.
            if (v.size() != 3) Fail("expected an array of 3 numbers (null for a free axis)");
            // A free axis adds no keyframe. The order test below therefore compares with the last
            // key kept for this axis, not with the previous entry in the file.
            if (v[static_cast<size_t>(axis)].is_null()) continue;
            if (!v[static_cast<size_t>(axis)].is_number()) Fail("expected a number or null");
            // Equal times pass: 0, 1, 1 is accepted, while 0, 1, 0.5 fails at the third key.
            if (!curve.keys.empty() && t < curve.keys.back().time) Fail("keys must be in time order");
            curve.keys.push_back(Keyframe{t, v[static_cast<size_t>(axis)].get<float>()});
            any = true;
        }
        return curve;
    }

    void Clips(const json& doc, AnimatorController& c) {
        Scope s(*this, "clips");
        const json& list = Array(doc, "clips");
        for (size_t i = 0; i < list.size(); ++i) {
            Scope si(*this, std::to_string(i));
            const json& j = list[i];
            Object(j);
            auto clip = std::make_unique<AnimationClip>();
            clip->name = Need(j, "name", json::value_t::string, "a string").get<std::string>();
            // The clip joins the controller only at the end of its iteration, so this finds
            // earlier clips and never the one being read.
            if (c.FindClip(clip->name)) Fail("clip \"" + clip->name + "\" is declared twice");
            clip->wrapMode = Bool(j, "loop", false) ? WrapMode::Loop : WrapMode::Once;
            clip->frameRate = Number(j, "frameRate", 60.0f);
            // Latest key time over the clip's curves, used as the default length. A clip without
            // curves keeps 0.
            float maxKey = 0.0f;
            {
                // The enclosing braces end this scope before "length" and "events" are read;
                // otherwise their errors would be reported under /curves.
                Scope sc(*this, "curves");
                const json& curves = Array(j, "curves");
                for (size_t k = 0; k < curves.size(); ++k) {
                    Scope sk(*this, std::to_string(k));
                    const json& cj = curves[k];
                    Object(cj);
                    TransformCurve tc;
                    tc.path = String(cj, "path", "");
                    std::string prop =
                        Need(cj, "property", json::value_t::string, "a string").get<std::string>();
                    // Several spellings lead to the same property, but the error text below lists
                    // just the main one for each.
                    if (prop == "localPosition" || prop == "position") {
                        tc.property = TransformProperty::LocalPosition;
                    } else if (prop == "localRotation" || prop == "localEulerAngles" || prop == "rotation") {
                        tc.property = TransformProperty::LocalRotation;
                    } else if (prop == "localScale" || prop == "scale") {
                        tc.property = TransformProperty::LocalScale;
                    } else {
                        Scope sp(*this, "property");
                        Fail("unknown property \"" + prop +
                             "\" (one of: localPosition, localRotation, localScale)");
                    }
                    Scope skeys(*this, "keys");
                    // Checked here rather than through Array, which would let a missing or empty
                    // list pass as no keys.
                    if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
                        Fail("expected a non-empty array of {time, value}");
                    bool any = false;
                    // The same key list is walked three times, once per axis. An error still names
                    // the right key, as Curve pushes the key's index onto the path.
                    tc.x = Curve(cj["keys"], 0, any);
                    tc.y = Curve(cj["keys"], 1, any);
                    tc.z = Curve(cj["keys"], 2, any);
                    // Curve has enforced time order, so the last key is the latest one. An axis
                    // that was null throughout has no keys, and back() would be invalid on it.
                    for (const AnimationCurve* cv : {&tc.x, &tc.y, &tc.z})
                        if (!cv->keys.empty()) maxKey = std::max(maxKey, cv->keys.back().time);
                    clip->curves.push_back(std::move(tc));
                }
            }
            // A given length wins over the keys, even when shorter. With a last key at 1.5 the
            // clip lasts 1.5 s, or 2 s if the file says "length": 2.
            clip->length = Number(j, "length", maxKey);
            if (clip->length < 0.0f) {
                Scope sl(*this, "length");
                Fail("a clip cannot be shorter than 0 s");
            }
            Scope se(*this, "events");
            const json& events = Array(j, "events");
            std::vector<AnimationEvent> evs;
            for (size_t k = 0; k < events.size(); ++k) {
                Scope sk(*this, std::to_string(k));
                const json& ej = events[k];
                Object(ej);
                AnimationEvent e;
                e.time = Need(ej, "time", json::value_t::number_float, "a number of seconds").get<float>();
                e.functionName =
                    Need(ej, "functionName", json::value_t::string, "a string").get<std::string>();
                e.stringParameter = String(ej, "stringParameter", "");
                e.floatParameter = Number(ej, "floatParameter", 0.0f);
                e.intParameter = static_cast<int>(Number(ej, "intParameter", 0.0f));
                evs.push_back(std::move(e));
            }
            clip->SetEvents(std::move(evs));
            // Gives the clip away, so nothing may use the local pointer after this.
            c.AddClip(std::move(clip));
        }
    }

    // Resolves names to indices, so the layer must already hold its full list of states and the
    // controller its parameters. A transition can only lead to a state of the same layer.
    AnimatorStateTransition Transition(const json& tj, const AnimatorControllerLayer& layer,
                                       const AnimatorController& c) {
        Object(tj);
        AnimatorStateTransition t;
        std::string to = Need(tj, "to", json::value_t::string, "a state name").get<std::string>();
        t.destination = layer.FindState(to);
        if (t.destination < 0) {
            Scope st(*this, "to");
            Fail("no state \"" + to + "\" in layer \"" + layer.name + "\"");
        }
        t.hasExitTime = Bool(tj, "hasExitTime", false);
        t.exitTime = Number(tj, "exitTime", 1.0f);
        t.duration = Number(tj, "duration", 0.0f);
        t.offset = Number(tj, "offset", 0.0f);
        Scope sc(*this, "conditions");
        const json& conds = Array(tj, "conditions");
        for (size_t k = 0; k < conds.size(); ++k) {
            Scope sk(*this, std::to_string(k));
            Object(conds[k]);
            AnimatorCondition cond;
            cond.parameter =
                Need(conds[k], "parameter", json::value_t::string, "a parameter name").get<std::string>();
            cond.parameterIndex = c.FindParameter(cond.parameter);
            // The path at this point ends in the condition's index, for example /conditions/0.
            // Past this check the index can be used on c.parameters.
            if (cond.parameterIndex < 0) Fail("no parameter \"" + cond.parameter + "\"");
            auto type = c.parameters[static_cast<size_t>(cond.parameterIndex)].type;
            // Splits parameters into those that are on or off and those that are numbers. This
            // picks the default mode: a Bool without "mode" gets If, an Int gets Greater.
            bool flag = type == AnimatorControllerParameterType::Bool ||
                        type == AnimatorControllerParameterType::Trigger;
            std::string mode = String(conds[k], "mode", flag ? "If" : "Greater");
            static const std::pair<const char*, AnimatorConditionMode> modes[] = {
                {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
                {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
                {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual}};
            bool found = false;
            for (auto& [n, m] : modes)
                if (mode == n) {
                    cond.mode = m;
                    found = true;
                }
            if (!found)
                Fail("unknown condition mode \"" + mode + "\" (If, IfNot, Greater, Less, Equals, NotEqual)");
            bool flagMode =
                cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            // Both mismatches fail here: Greater on a Trigger, where flag is true and flagMode
            // false, and If on an Int, where it is the other way round.
            if (flag != flagMode)
                Fail("mode \"" + mode + "\" does not suit the parameter \"" + cond.parameter + "\"");
            // Int parameters may use Equals and NotEqual; for floats, exact comparison is refused
            // at load time.
            if (type == AnimatorControllerParameterType::Float &&
                (cond.mode == AnimatorConditionMode::Equals || cond.mode == AnimatorConditionMode::NotEqual))
                Fail("a float parameter compares with Greater or Less");
            cond.threshold = Number(conds[k], "threshold", 0.0f);
            t.conditions.push_back(cond);
        }
        // With neither conditions nor an exit time, nothing would say when to leave the state. The
        // "conditions" scope is still open, so the error path ends there.
        if (t.conditions.empty() && !t.hasExitTime) Fail("a transition needs conditions or an exit time");
        return t;
    }

    // Creates a hook from its registered type name. The string form leaves the fields as
    // constructed; the object form also fills them from the JSON.
    std::shared_ptr<StateMachineBehaviour> Behaviour(const json& bj) {
        std::string type;
        if (bj.is_string()) {
            type = bj.get<std::string>();
        } else if (bj.is_object() && bj.contains("type") && bj["type"].is_string()) {
            type = bj["type"].get<std::string>();
        } else {
            Fail("expected a hook type name or {\"type\": name, fields...}");
        }
        const TypeInfo* info = TypeRegistry::Find(type);
        // A type can be registered without a create function, and such a type cannot be
        // instantiated here.
        if (!info || !info->create) Fail("unknown state hook type \"" + type + "\"");
        std::unique_ptr<Component> made = info->create();
        // Tested while the unique_ptr still owns the object, so a component of the wrong type is
        // freed when Fail throws.
        if (!dynamic_cast<StateMachineBehaviour*>(made.get())) Fail("\"" + type + "\" is not a state hook");
        // The dynamic_cast above has proved the type, which makes this static downcast valid.
        // Ownership passes straight from the unique_ptr to the shared_ptr.
        std::shared_ptr<StateMachineBehaviour> owned(static_cast<StateMachineBehaviour*>(made.release()));
        StateMachineBehaviour* hook = owned.get();
        if (bj.is_object()) {
            LoadContext ctx;
            // The context receives the file and current path so that field errors can be placed in
            // the document.
            ctx.file = file_;
            ctx.path = path_;
            ReadFields(*info, static_cast<Component*>(hook), bj, ctx, {"type"});
            // Only the first field error is reported. It is thrown directly because Fail would put
            // the file and path in front of it again.
            if (!ctx.errors.empty()) throw ParseError{ctx.errors.front()};
        }
        return owned;
    }

    // Builds each layer in steps that depend on each other: name, states, default state, then
    // transitions.
    void Layers(const json& doc, AnimatorController& c) {
        Scope s(*this, "layers");
        const json& list = Need(doc, "layers", json::value_t::array, "an array of layers");
        if (list.empty()) Fail("a controller needs at least one layer");
        for (size_t i = 0; i < list.size(); ++i) {
            Scope si(*this, std::to_string(i));
            const json& lj = list[i];
            Object(lj);
            AnimatorControllerLayer layer;
            // Without a name, the first layer is "Base Layer" and the one at index 2 is "Layer 2".
            // The name must be settled before the states are read, as it goes into their path
            // hashes.
            layer.name = String(lj, "name", i == 0 ? "Base Layer" : "Layer " + std::to_string(i));
            // The first layer has weight 1 whatever the file says; a "weight" there is not read.
            layer.defaultWeight = i == 0 ? 1.0f : Number(lj, "weight", 1.0f);
            {
                Scope ss(*this, "states");
                const json& states = Need(lj, "states", json::value_t::array, "an array of states");
                if (states.empty()) Fail("a layer needs at least one state");
                for (size_t k = 0; k < states.size(); ++k) {
                    Scope sk(*this, std::to_string(k));
                    const json& sj = states[k];
                    Object(sj);
                    AnimatorState st;
                    st.name = Need(sj, "name", json::value_t::string, "a string").get<std::string>();
                    // FindState also matches the path form, so after "Run" in "Base Layer" a state
                    // named "Base Layer.Run" is refused too.
                    if (layer.FindState(st.name) >= 0) Fail("state \"" + st.name + "\" is declared twice");
                    st.nameHash = Animator::StringToHash(st.name);
                    // Hashes the same "Layer.State" text that the lookup by name accepts, so a
                    // path found by name is also found by its hash.
                    st.fullPathHash = Animator::StringToHash(layer.name + "." + st.name);
                    st.tag = String(sj, "tag", "");
                    st.tagHash = Animator::StringToHash(st.tag);
                    st.speed = Number(sj, "speed", 1.0f);
                    // A state may have no clip: the key can be absent or null. Any other value has
                    // to be the name of a clip already loaded.
                    if (sj.contains("clip") && !sj["clip"].is_null()) {
                        std::string clipName = String(sj, "clip", "");
                        st.clip = c.FindClip(clipName);
                        if (!st.clip) {
                            Scope sc(*this, "clip");
                            Fail("no clip \"" + clipName + "\"");
                        }
                    }
                    Scope sb(*this, "behaviours");
                    const json& hooks = Array(sj, "behaviours");
                    for (size_t h = 0; h < hooks.size(); ++h) {
                        Scope sh(*this, std::to_string(h));
                        st.behaviours.push_back(Behaviour(hooks[h]));
                    }
                    layer.states.push_back(std::move(st));
                }
            }
            // The first state is the default unless the file names another. front() is valid
            // because an empty list was refused above.
            std::string def = String(lj, "defaultState", layer.states.front().name);
            layer.defaultState = layer.FindState(def);
            if (layer.defaultState < 0) {
                Scope sd(*this, "defaultState");
                Fail("no state \"" + def + "\"");
            }
            {
                // A separate pass after the states, so a transition may refer to a state that
                // stands later in the file.
                Scope st(*this, "transitions");
                const json& ts = Array(lj, "transitions");
                for (size_t k = 0; k < ts.size(); ++k) {
                    Scope sk(*this, std::to_string(k));
                    Object(ts[k]);
                    std::string from =
                        Need(ts[k], "from", json::value_t::string, "a state name").get<std::string>();
                    int fromIndex = layer.FindState(from);
                    if (fromIndex < 0) {
                        Scope sf(*this, "from");
                        Fail("no state \"" + from + "\" in layer \"" + layer.name + "\"");
                    }
                    AnimatorStateTransition t = Transition(ts[k], layer, c);
                    // Stored with the state it leaves, in file order. The source is given by where
                    // the transition is kept, not by a field set here.
                    layer.states[static_cast<size_t>(fromIndex)].transitions.push_back(std::move(t));
                }
            }
            {
                // These have no "from" and belong to the layer as a whole. Transition checks that
                // the entry is an object.
                Scope sa(*this, "anyStateTransitions");
                const json& ts = Array(lj, "anyStateTransitions");
                for (size_t k = 0; k < ts.size(); ++k) {
                    Scope sk(*this, std::to_string(k));
                    layer.anyStateTransitions.push_back(Transition(ts[k], layer, c));
                }
            }
            // Moving the layer does not disturb its transitions, because they refer to states by
            // index and not by address.
            c.layers.push_back(std::move(layer));
        }
    }

private:
    std::string file_;
    // Open segments from the root down, changed only by Scope, so pushes and pops stay balanced
    // even when an exception passes through.
    std::vector<std::string> path_;
};

}  // namespace

// On failure returns null and fills error; on success error is left as it was. The name serves
// both as the controller's name and as the prefix of error texts.
std::unique_ptr<AnimatorController> AnimatorController::FromJson(const json& doc, const std::string& name,
                                                                 std::string& error) {
    Parser p(name);
    try {
        if (!doc.is_object()) p.Fail("expected an object");
        // "kind" may be left out, but if present it must be exactly the string "animator"; a value
        // of another type also compares unequal.
        if (doc.contains("kind") && doc["kind"] != "animator") p.Fail("kind is not \"animator\"");
        // Held by a unique_ptr during parsing, so an exception frees whatever has been built so
        // far.
        auto c = std::make_unique<AnimatorController>();
        c->name = name;
        p.Parameters(doc, *c);
        p.Clips(doc, *c);
        p.Layers(doc, *c);
        return c;
    } catch (const ParseError& e) {
        error = e.message;
    } catch (const json::exception& e) {
        // The library's own exceptions know nothing of the file, so its name is added here.
        error = name + ": " + e.what();
    }
    return nullptr;
}

std::unique_ptr<AnimatorController> AnimatorController::FromJsonText(const std::string& text,
                                                                     const std::string& name,
                                                                     std::string& error) {
    // The false argument turns off exceptions: bad syntax yields a discarded value, tested next.
    // The error text therefore gives no position in the file.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = name + ": not valid JSON";
        return nullptr;
    }
    return FromJson(doc, name, error);
}

}  // namespace engine
