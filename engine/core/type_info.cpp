/*
 * Turns JSON into live object fields through the descriptions held in a process-wide type
 * registry, and finds scene objects by path. ReadFields matches JSON keys to fields, takes each
 * address from the field's accessor and lets the codec parse the value, while LoadContext gathers
 * errors instead of stopping the load. Event targets may not exist yet at that point, so the event
 * codec checks names and queues a deferred step that fills in the component later. RemapFields
 * makes a similar pass over a copied object. Types have to be registered before a load that names
 * them.
 */
#include "engine/core/type_info.h"

#include <cxxabi.h>
#include <cstdlib>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/type_info_impl.h"

namespace engine {

// The pointers are borrowed: byName() owns each TypeInfo on the heap, so they survive a rehash of
// either map. A function-local static is built on first use, which lets registrations run during
// static initialisation in any file order.
std::unordered_map<std::type_index, TypeInfo*>& TypeRegistry::byType() {
    static std::unordered_map<std::type_index, TypeInfo*> m;
    return m;
}
std::unordered_map<std::string, std::unique_ptr<TypeInfo>>& TypeRegistry::byName() {
    static std::unordered_map<std::string, std::unique_ptr<TypeInfo>> m;
    return m;
}
const TypeInfo* TypeRegistry::Find(const std::type_info& t) {
    auto it = byType().find(std::type_index(t));
    return it == byType().end() ? nullptr : it->second;
}
const TypeInfo* TypeRegistry::Find(const std::string& name) {
    auto it = byName().find(name);
    return it == byName().end() ? nullptr : it->second.get();
}
std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, i] : byName())
        out.push_back(i.get());
    return out;
}

const std::string& TypeInfoName(const TypeInfo* info) {
    return info->name;
}

// A TypeInfo does not store its C++ type, so the first owner of the name is found by scanning
// byType(); the generic wording stays if no entry matches.
void DuplicateTypeName(const std::string& name, const std::type_info& second) {
    const auto readable = [](const char* mangled) {
        int status = 0;
        char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
        std::string out = status == 0 && d ? d : mangled;
        std::free(d);  // NOLINT: allocated by the demangler
        return out;
    };
    std::string firstType = "another type";
    for (const auto& [t, info] : TypeRegistry::byType())
        if (info->name == name) firstType = readable(t.name());
    const std::string msg = "type name '" + name + "' is already registered for " + firstType + "; " +
                            readable(second.name()) + " is left unregistered";
    ENGINE_ASSERT(false, msg);
    log::Error("{}", msg);
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}
// The first match wins, and Method() appends without looking for the name, so a later registration
// of the same name is not reached from here.
const MethodInfo* TypeInfo::FindMethod(const std::string& n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}
// One level is enough: list and record codecs set their own remap only when something inside them
// needs it.
bool TypeInfo::HasRefs() const {
    for (auto& f : fields)
        if (f.codec->remap) return true;
    return false;
}

const char* JsonTypeName(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "an integer";
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "something else";
    }
}

// Walks the JSON keys rather than the fields, so a field absent from the JSON keeps the value it
// had. The value must be an object, since key() throws on array iterators.
void ReadFields(const TypeInfo& info, void* self, const nlohmann::json& obj, LoadContext& ctx,
                const std::vector<std::string>& skipKeys) {
    // Counting from here ties the check to this object alone: with 2 errors from earlier siblings,
    // it still runs if the count is 2 at the end. Deferred references are still unassigned when it
    // runs.
    const size_t errorsBefore = ctx.errors.size();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        bool skip = false;
        for (auto& k : skipKeys)
            skip |= k == key;
        if (skip) continue;
        // Entered before the look-up so that an unknown key is reported under its own path.
        LoadContext::Scope scope(ctx, key);
        const FieldInfo* f = info.FindField(key);
        if (!f) {
            ctx.Error("unknown field '" + key + "' of " + info.name);
            continue;
        }
        f->codec->read(f->access(self), it.value(), ctx);
    }
    // Values that failed to read are already reported; checking what they left would repeat it.
    if (info.check && ctx.errors.size() == errorsBefore) info.check(self, ctx);
}

void RemapFields(const TypeInfo& info, void* self, const RefRemap& remap) {
    for (auto& f : info.fields)
        if (f.codec->remap) f.codec->remap(f.access(self), remap);
}

// The buffer must hold maxN floats. Elements beyond the array's length keep the caller's defaults,
// and a failure part-way leaves the earlier ones overwritten, so callers read into a local buffer
// first.
bool ReadFloats(const nlohmann::json& v, LoadContext& ctx, float* out, size_t minN, size_t maxN,
                const char* what) {
    if (!v.is_array() || v.size() < minN || v.size() > maxN) {
        ExpectError(ctx, what, v);
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            ExpectError(ctx, what, v);
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

// Reports nothing itself and writes the output only on success. Array channels are taken as given,
// with alpha 1 when there are three.
bool ParseColor(const nlohmann::json& v, Color& out) {
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        float c[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return false;
            c[i] = v[i].get<float>();
        }
        out = Color(c[0], c[1], c[2], c[3]);
        return true;
    }
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        if (s.size() != 7 && s.size() != 9) return false;
        if (s[0] != '#') return false;
        unsigned vals[4] = {0, 0, 0, 255};
        // "#FF8000" has 7 characters, so 3 passes read FF, 80 and 00 as 255, 128 and 0; alpha
        // keeps its 255 and the result is about (1, 0.502, 0, 1).
        for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
            std::string byte = s.substr(1 + i * 2, 2);
            char* end = nullptr;
            unsigned long x = std::strtoul(byte.c_str(), &end, 16);
            if (!end || *end != '\0') return false;
            vals[i] = static_cast<unsigned>(x);
        }
        out = Color(vals[0] / 255.0f, vals[1] / 255.0f, vals[2] / 255.0f, vals[3] / 255.0f);
        return true;
    }
    return false;
}

// Returns null as soon as one step cannot be taken, including ".." above the root.
SceneObject* ResolveObjectPath(SceneObject* from, const std::string& path) {
    if (!from) return nullptr;
    SceneObject* cur = from;
    size_t i = 0;
    if (!path.empty() && path[0] == '/') {
        while (cur->parent())
            cur = cur->parent();
        i = 1;
        // "/Root/Child": the first element may name the root itself.
        size_t cut = path.find('/', 1);
        std::string first = path.substr(1, cut == std::string::npos ? std::string::npos : cut - 1);
        // For "/Root/Child" the cut is 5, the first element "Root", and the walk resumes at 6. If
        // the name differs, it stays at 1 and that element is looked up among the root's children.
        if (first == cur->name) i = cut == std::string::npos ? path.size() : cut + 1;
    }
    while (i < path.size()) {
        size_t cut = path.find('/', i);
        std::string seg = path.substr(i, cut == std::string::npos ? std::string::npos : cut - i);
        i = cut == std::string::npos ? path.size() : cut + 1;
        // Empty segments are skipped, so "A//B/" means the same as "A/B".
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            cur = cur->parent();
            if (!cur) return nullptr;
            continue;
        }
        SceneObject* next = nullptr;
        for (auto& ch : cur->children())
            if (ch->name == seg) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur;
}

std::shared_ptr<FieldCodec> FieldTraits<Event>::Make() {
    auto codec = std::make_shared<FieldCodec>();
    codec->kind = FieldKind::Event;
    codec->typeName = "event bindings";
    codec->read = [](void* f, const nlohmann::json& v, LoadContext& ctx) {
        auto* ev = static_cast<Event*>(f);
        if (!v.is_array()) {
            ExpectError(ctx, "an array of {target, component, method}", v);
            return;
        }
        // Sized once, with old calls dropped first. A rejected binding leaves a default entry,
        // which keeps list indexes equal to the JSON ones.
        ev->persistent.clear();
        ev->persistent.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) {
            LoadContext::Scope s(ctx, std::to_string(i));
            const auto& b = v[i];
            // Presence is tested first because operator[] on a const JSON object must not be given
            // a missing key.
            if (!b.is_object() || !b.contains("component") || !b.contains("method") ||
                !b["component"].is_string() || !b["method"].is_string() ||
                (b.contains("target") && !b["target"].is_string())) {
                ctx.Error(
                    "a binding needs \"component\" and \"method\" strings and an optional \"target\" path");
                continue;
            }
            Event::PersistentCall& call = ev->persistent[i];
            call.target = b.value("target", ".");
            call.component = b["component"].get<std::string>();
            call.method = b["method"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(call.component);
            if (!type) {
                ctx.Error("unknown component type '" + call.component + "'");
                continue;
            }
            if (!type->FindMethod(call.method)) {
                ctx.Error("'" + call.component + "' has no registered method '" + call.method + "'");
                continue;
            }
            // The callback holds the Event's address and an index, so the Event must not move
            // before the deferred list has run. The JSON path is copied now because the scope is
            // popped by then.
            ctx.deferred.push_back(LoadContext::Deferred{
                ctx.holder, call.target, ctx.JsonPath(), [ev, i](SceneObject* found, std::string& err) {
                    Event::PersistentCall& c = ev->persistent[i];
                    Component* comp = found->GetComponentByName(c.component);
                    if (!comp) {
                        err = "the object '" + found->name + "' has no " + c.component;
                        return false;
                    }
                    c.resolved = Ref<Component>(comp);
                    return true;
                }});
        }
    };
    // A binding whose component is not in the map, such as one outside the cloned tree, keeps its
    // target. The cast relies on the map pairing a component with a component.
    codec->remap = [](void* f, const RefRemap& r) {
        for (auto& c : static_cast<Event*>(f)->persistent)
            if (Object* o = r.Find(c.resolved.id())) c.resolved = Ref<Component>(static_cast<Component*>(o));
    };
    return codec;
}

// Looks up the dynamic type exactly: an unregistered subclass gives null, not its base's entry.
const TypeInfo* Component::GetTypeInfo() const {
    return TypeRegistry::Find(typeid(*this));
}

void Transform::Describe(TypeInfo&) {}

void RegisterEngineCoreTypes() {
    TypeRegistry::Register<Transform>("Transform");
}

}  // namespace engine
