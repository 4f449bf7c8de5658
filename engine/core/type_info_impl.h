/*
 * Supplies the code that reads, and where needed repoints, each kind of reflected field, and the
 * templates that register types. Field() picks a codec from the member's C++ type through
 * FieldTraits, and list and record codecs are built from the codecs of their contents. A read
 * either stores a value or adds an error to the LoadContext; object references are queued there
 * with a callback, to be run after the tree exists. Cloning uses the copy constructor, after which
 * the remap functions swap references to originals for their copies. Codecs and record
 * descriptions live in function-local statics, shared by every field of the same type.
 */
#pragma once
// Field codecs for reflection. Included only by .cpp files that describe
// types (it brings in nlohmann/json).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace engine {

/// State of one template or scene load: file, JSON path, errors, and the
/// object references that are resolved once the whole tree exists.
struct LoadContext {
    std::string file;
    // Segments from the document root to the value being read, pushed and popped by Scope.
    std::vector<std::string> path;
    std::vector<std::string> errors;
    // The object that relative paths start from; each deferred entry takes its own copy, so it can
    // change during the load.
    SceneObject* holder = nullptr;

    // Everything is held by value because the JSON path has moved on by the time the entry is
    // used.
    struct Deferred {
        SceneObject* holder;
        std::string target;
        std::string jsonPath;
        // Stores the reference and returns true, or fills err and returns false.
        std::function<bool(SceneObject* found, std::string& err)> assign;
    };
    std::vector<Deferred> deferred;

    /// Loads an asset that `accepts` takes, by resource path (set by the resource system).
    std::function<Object*(const std::type_info& want, const std::function<bool(Asset*)>& accepts,
                          const std::string& path, std::string& err)>
        loadAsset;

    // The segments "items", "0" and "speed" give "/items/0/speed"; an empty stack gives "/".
    [[nodiscard]] std::string JsonPath() const {
        std::string p;
        for (const auto& s : path)
            p += "/" + s;
        return p.empty() ? "/" : p;
    }
    // Only records the message, so one load can report several mistakes; code that must stop has
    // to return by itself.
    void Error(const std::string& msg) { errors.push_back(file + ": " + JsonPath() + ": " + msg); }
    // The destructor pops the segment, which keeps the path balanced on an early return or
    // continue. Scopes must therefore end in reverse order of creation.
    struct Scope {
        LoadContext& ctx;
        Scope(LoadContext& c, std::string seg) : ctx(c) { ctx.path.push_back(std::move(seg)); }
        ~Scope() { ctx.path.pop_back(); }
    };
};

/// Old id -> new object, for repointing references inside a cloned tree.
/// Source object to copy, for one clone. Filled in one go, then only read: a
/// flat list sorted on the first look-up (one allocation, not one per entry).
struct RefRemap {
    static uint64_t Key(ObjectId id) { return id.key(); }
    void Reserve(size_t n) { entries_.reserve(n); }
    // Clears the flag so that an entry added after a look-up is sorted in by the next one.
    void Add(const Object* from, Object* to) {
        entries_.emplace_back(Key(from->id()), to);
        sorted_ = false;
    }
    // Although const, the first look-up sorts the list in place, so it must not run at the same
    // time as another one.
    [[nodiscard]] Object* Find(ObjectId id) const {
        if (!sorted_) {
            // The last entry of a key wins, as an assignment would.
            std::stable_sort(entries_.begin(), entries_.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            sorted_ = true;
        }
        const uint64_t k = Key(id);
        // With keys 5, 5 and 9, looking for 5 lands on the 9, and the entry before it is the last
        // 5 added. Landing on the beginning means no key is small enough, which also covers an
        // empty list.
        auto it = std::upper_bound(entries_.begin(), entries_.end(), k,
                                   [](uint64_t key, const auto& e) { return key < e.first; });
        if (it == entries_.begin() || (it - 1)->first != k) return nullptr;
        return (it - 1)->second;
    }

private:
    mutable std::vector<std::pair<uint64_t, Object*>> entries_;
    mutable bool sorted_ = true;
};

const char* JsonTypeName(const nlohmann::json& v);

// Components are kept out because their accessors expect a Component pointer, while a record's
// take the address of the record itself.
template <class T>
concept DescribedRecord = !std::is_base_of_v<Component, T> && requires(TypeInfo & info) {
    T::Describe(info);
};

// Built on first use and kept for the life of the process, which is why record codecs can hold a
// plain reference to it. It is not entered in TypeRegistry, and its name is whatever typeid
// reports.
template <class T>
const TypeInfo& RecordInfo() {
    static const TypeInfo info = [] {
        TypeInfo i(typeid(T).name());
        T::Describe(i);
        return i;
    }();
    return info;
}

void ReadFields(const TypeInfo& info, void* self, const nlohmann::json& obj, LoadContext& ctx,
                const std::vector<std::string>& skipKeys = {});
void RemapFields(const TypeInfo& info, void* self, const RefRemap& remap);

// Left undefined, so describing a field of an unsupported type fails to compile.
template <class M, class = void>
struct FieldTraits;

// One codec serves all fields of type M, so it must keep no state about a particular field.
template <class M>
std::shared_ptr<FieldCodec> MakeCodec() {
    static std::shared_ptr<FieldCodec> codec = FieldTraits<M>::Make();
    return codec;
}

inline void ExpectError(LoadContext& ctx, const char* what, const nlohmann::json& v) {
    ctx.Error(std::string("expected ") + what + ", got " + JsonTypeName(v));
}

// Strict on purpose of type: the numbers 0 and 1 are refused as booleans.
template <>
struct FieldTraits<bool> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(
            FieldCodec{FieldKind::Bool, "bool",
                       [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                           if (v.is_boolean()) {
                               *static_cast<bool*>(f) = v.get<bool>();
                           } else {
                               ExpectError(ctx, "a boolean", v);
                           }
                       },
                       nullptr});
    }
};

// Accepts whole numbers in any JSON form, so 3.0 reads as 3 and 3.5 is refused. The field is
// written only after the range test passes.
template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_integral_v<M> && !std::is_same_v<M, bool>>> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(FieldCodec{
            FieldKind::Int, "integer",
            [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                // A number outside the field's type would wrap (or, from a
                // double, be undefined): it is refused with the range.
                using Limits = std::numeric_limits<M>;
                bool inRange = false;
                M value{};
                // Has to come before the is_number_integer test, which is also true for unsigned
                // values.
                if (v.is_number_unsigned()) {
                    const auto u = v.get<unsigned long long>();
                    // For an 8-bit unsigned field, 300 fails against 255, and the wrapped value
                    // computed below is never stored.
                    inRange = u <= static_cast<unsigned long long>(Limits::max());
                    value = static_cast<M>(u);
                } else if (v.is_number_integer()) {
                    const auto n = v.get<long long>();
                    // Negative numbers are settled by the first two conditions; the upper bound is
                    // compared as unsigned only when n is not negative, since -1 would otherwise
                    // turn into a huge number. For an 8-bit signed field, -200 fails against -128.
                    inRange = (Limits::is_signed || n >= 0) &&
                              n >= static_cast<long long>(Limits::min()) &&
                              (n < 0 || static_cast<unsigned long long>(n) <=
                                            static_cast<unsigned long long>(Limits::max()));
                    value = static_cast<M>(n);
                } else if (v.is_number_float()) {
                    const double d = v.get<double>();
                    if (!(d == std::floor(d))) {  // also NaN and infinities
                        ExpectError(ctx, "an integer", v);
                        return;
                    }
                    // The upper bound is exclusive because the largest 64-bit integer has no exact
                    // double: it rounds up to the next power of two, and "less than" still refuses
                    // that. For 8-bit unsigned the bound is 256. An infinity equals its own floor
                    // and is stopped here.
                    inRange = d >= static_cast<double>(Limits::min()) && d < static_cast<double>(Limits::max()) + 1.0;
                    if (inRange) value = static_cast<M>(d);
                } else {
                    ExpectError(ctx, "an integer", v);
                    return;
                }
                if (!inRange) {
                    ctx.Error("expected an integer from " + std::to_string(Limits::min()) + " to " +
                              std::to_string(Limits::max()) + ", got " + v.dump());
                    return;
                }
                *static_cast<M*>(f) = value;
            },
            nullptr});
    }
};

template <class M>
struct FieldTraits<M, std::enable_if_t<std::is_floating_point_v<M>>> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(
            FieldCodec{std::is_same_v<M, float> ? FieldKind::Float : FieldKind::Double, "number",
                       [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                           // Tested after narrowing to the field's type: 1e300 is finite as a
                           // double but not as a float, so a float field refuses it.
                           if (v.is_number() && std::isfinite(static_cast<M>(v.get<double>()))) {
                               *static_cast<M*>(f) = static_cast<M>(v.get<double>());
                           } else if (v.is_number()) {
                               ctx.Error("expected a finite number, got " + v.dump());
                           } else {
                               ExpectError(ctx, "a number", v);
                           }
                       },
                       nullptr});
    }
};

template <>
struct FieldTraits<std::string> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(
            FieldCodec{FieldKind::String, "string",
                       [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                           if (v.is_string()) {
                               *static_cast<std::string*>(f) = v.get<std::string>();
                           } else {
                               ExpectError(ctx, "a string", v);
                           }
                       },
                       nullptr});
    }
};

/// Reads an array of exactly n numbers (or n alternatives); false with an error otherwise.
bool ReadFloats(const nlohmann::json& v, LoadContext& ctx, float* out, size_t minN, size_t maxN,
                const char* what);

// N can be at most 4, the size of the local buffer. Reading into that buffer first leaves the
// field untouched when the array is bad.
template <class V, size_t N, FieldKind K>
struct VectorTraits {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(FieldCodec{
            K, "vector",
            [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                float vals[4] = {0, 0, 0, 0};
                if (!ReadFloats(v, ctx, vals, N, N,
                                N == 2 ? "an array of 2 numbers"
                                       : (N == 3 ? "an array of 3 numbers" : "an array of 4 numbers")))
                    return;
                V* out = static_cast<V*>(f);
                for (size_t i = 0; i < N; ++i)
                    (*out)[static_cast<int>(i)] = vals[i];
            },
            nullptr});
    }
};
template <>
struct FieldTraits<Vector2> : VectorTraits<Vector2, 2, FieldKind::Vector2> {};
template <>
struct FieldTraits<Vector3> : VectorTraits<Vector3, 3, FieldKind::Vector3> {};
template <>
struct FieldTraits<Vector4> : VectorTraits<Vector4, 4, FieldKind::Vector4> {};

// The array's length selects the meaning: 3 numbers are Euler angles, 4 are the quaternion's
// components in constructor order, normalised before they are stored.
template <>
struct FieldTraits<Quaternion> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(
            FieldCodec{FieldKind::Quaternion, "rotation",
                       [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                           float vals[4] = {0, 0, 0, 1};
                           if (!ReadFloats(v, ctx, vals, 3, 4, "3 Euler angles or 4 quaternion numbers"))
                               return;
                           auto* q = static_cast<Quaternion*>(f);
                           *q = v.size() == 3 ? Quaternion::Euler(vals[0], vals[1], vals[2])
                                              : Quaternion(vals[0], vals[1], vals[2], vals[3]).normalized();
                       },
                       nullptr});
    }
};

bool ParseColor(const nlohmann::json& v, Color& out);

template <>
struct FieldTraits<Color> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(
            FieldCodec{FieldKind::Color, "colour",
                       [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                           // ParseColor gives no reason for a failure, so the error is raised
                           // here; the field keeps its old colour.
                           if (!ParseColor(v, *static_cast<Color*>(f)))
                               ExpectError(ctx, "a colour ([r,g,b], [r,g,b,a] or \"#RRGGBB[AA]\")", v);
                       },
                       nullptr});
    }
};

template <>
struct FieldTraits<Rect> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(
            FieldCodec{FieldKind::Rect, "rect",
                       [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                           // Needs no initial values, because success means that all four were
                           // read.
                           float vals[4];
                           if (!ReadFloats(v, ctx, vals, 4, 4, "[x, y, width, height]")) return;
                           *static_cast<Rect*>(f) = Rect(vals[0], vals[1], vals[2], vals[3]);
                       },
                       nullptr});
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::shared_ptr<FieldCodec> Make() {
        return std::make_shared<FieldCodec>(FieldCodec{
            FieldKind::Enum, "enum",
            [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                // A number is stored without a look-up in EnumNames, so an enum with no registered
                // names can still be loaded this way.
                if (v.is_number_integer()) {
                    *static_cast<E*>(f) = static_cast<E>(v.get<int>());
                    return;
                }
                if (v.is_string()) {
                    // The names are consulted at each read, so RegisterEnum may run after the
                    // codec was made but must run before the load. The match is exact, including
                    // case.
                    for (auto& [n, val] : EnumNames<E>::values) {
                        if (n == v.get<std::string>()) {
                            *static_cast<E*>(f) = static_cast<E>(val);
                            return;
                        }
                    }
                    std::string names;
                    for (auto& [n, val] : EnumNames<E>::values)
                        names += (names.empty() ? "" : ", ") + n;
                    ctx.Error("unknown value \"" + v.get<std::string>() + "\" (one of: " + names + ")");
                    return;
                }
                ExpectError(ctx, "an enum name or number", v);
            },
            nullptr});
    }
};

template <class X>
struct FieldTraits<std::vector<X>> {
    static std::shared_ptr<FieldCodec> Make() {
        // Made first because its name and its remap decide what this codec offers; a list of lists
        // recurses here.
        auto inner = MakeCodec<X>();
        auto codec = std::make_shared<FieldCodec>();
        codec->kind = FieldKind::List;
        codec->typeName = "list of " + inner->typeName;
        codec->read = [inner](void* f, const nlohmann::json& v, LoadContext& ctx) {
            if (!v.is_array()) {
                ExpectError(ctx, "an array", v);
                return;
            }
            auto* list = static_cast<std::vector<X>*>(f);
            // Clearing first gives every element a fresh default instead of an old value. The list
            // is sized once, before any element is read, because deferred references keep the
            // addresses of elements and a later reallocation would leave them dangling. An element
            // that fails to read stays at its default.
            list->clear();
            list->resize(v.size());
            for (size_t i = 0; i < v.size(); ++i) {
                LoadContext::Scope s(ctx, std::to_string(i));
                // std::vector<bool> packs its values into bits, so an element has no address to
                // hand to the inner codec.
                if constexpr (std::is_same_v<X, bool>) {
                    bool b = false;
                    inner->read(&b, v[i], ctx);
                    (*list)[i] = b;
                } else {
                    inner->read(&(*list)[i], v[i], ctx);
                }
            }
        };
        // Left null when the elements hold no references; HasRefs() and RemapFields() use that to
        // pass over the field.
        if (inner->remap) {
            codec->remap = [inner](void* f, const RefRemap& r) {
                for (auto& x : *static_cast<std::vector<X>*>(f))
                    inner->remap(&x, r);
            };
        }
        return codec;
    }
};

template <DescribedRecord R>
struct FieldTraits<R> {
    static std::shared_ptr<FieldCodec> Make() {
        const TypeInfo& info = RecordInfo<R>();
        auto codec = std::make_shared<FieldCodec>();
        codec->kind = FieldKind::Record;
        codec->typeName = "record";
        codec->read = [&info](void* f, const nlohmann::json& v, LoadContext& ctx) {
            if (!v.is_object()) {
                ExpectError(ctx, "an object", v);
                return;
            }
            ReadFields(info, f, v, ctx);
        };
        // Asked once, when the codec is made; the description is already complete because
        // RecordInfo has run Describe.
        if (info.HasRefs()) {
            codec->remap = [&info](void* f, const RefRemap& r) { RemapFields(info, f, r); };
        }
        return codec;
    }
};

/// Finds an object by a path relative to `from`: "" or "." itself, ".." its
/// parent, "A/B" children, a leading "/" starts at the tree's root.
SceneObject* ResolveObjectPath(SceneObject* from, const std::string& path);

// Assets are loaded at once, while scene objects and components are deferred because the target
// may appear later in the same document. Only the second kind gets a remap, so a clone goes on
// sharing its source's assets.
template <class T>
struct FieldTraits<Ref<T>> {
    static std::shared_ptr<FieldCodec> Make() {
        auto codec = std::make_shared<FieldCodec>();
        if constexpr (std::is_base_of_v<Asset, T>) {
            codec->kind = FieldKind::AssetRef;
            codec->typeName = "asset path";
            codec->read = [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                auto* ref = static_cast<Ref<T>*>(f);
                // An explicit null clears the reference, whereas a missing key leaves it alone.
                if (v.is_null()) {
                    ref->reset();
                    return;
                }
                if (!v.is_string()) {
                    ExpectError(ctx, "a resource path", v);
                    return;
                }
                // Calling an empty std::function would throw, so a context without a loader is
                // reported as an ordinary error.
                if (!ctx.loadAsset) {
                    ctx.Error("assets cannot be loaded here");
                    return;
                }
                std::string err;
                // The predicate lets the loader test a candidate against T without knowing T at
                // compile time.
                Object* o = ctx.loadAsset(
                    typeid(T), [](Asset* a) { return dynamic_cast<T*>(a) != nullptr; }, v.get<std::string>(),
                    err);
                // A null result stays null through the cast, so a failed load and an asset of the
                // wrong kind meet in the same branch. The loader's own message is preferred when
                // it gave one.
                T* t = dynamic_cast<T*>(o);
                if (!t) {
                    ctx.Error(err.empty() ? "no asset of the field's kind at \"" + v.get<std::string>() + "\""
                                          : err);
                    return;
                }
                *ref = Ref<T>(t);
            };
        } else {
            codec->kind = FieldKind::ObjectRef;
            codec->typeName = "object path";
            codec->read = [](void* f, const nlohmann::json& v, LoadContext& ctx) {
                auto* ref = static_cast<Ref<T>*>(f);
                if (v.is_null()) {
                    ref->reset();
                    return;
                }
                if (!v.is_string()) {
                    ExpectError(ctx, "an object path", v);
                    return;
                }
                // The callback writes through the field's address, so the owning object must stay
                // in place until the deferred list has run. Until then the field holds its
                // previous value.
                ctx.deferred.push_back(LoadContext::Deferred{
                    ctx.holder, v.get<std::string>(), ctx.JsonPath(),
                    [ref](SceneObject* found, std::string& err) {
                        // The path always names an object; the field's type decides whether the
                        // object itself, its transform or one of its components is stored.
                        if constexpr (std::is_same_v<T, SceneObject>) {
                            *ref = Ref<T>(found);
                            return true;
                        } else if constexpr (std::is_same_v<T, Transform>) {
                            *ref = Ref<T>(found->transform());
                            return true;
                        } else {
                            T* c = found->GetComponent<T>();
                            if (!c) {
                                err = "the object '" + found->name + "' has no component of the field's type";
                                return false;
                            }
                            *ref = Ref<T>(c);
                            return true;
                        }
                    }});
            };
            // References to things outside the cloned tree are not in the map and stay as they
            // are. The cast is unchecked and relies on each original being paired with a copy of
            // the same type.
            codec->remap = [](void* f, const RefRemap& r) {
                auto* ref = static_cast<Ref<T>*>(f);
                if (Object* o = r.Find(ref->id())) *ref = Ref<T>(static_cast<T*>(o));
            };
        }
        return codec;
    }
};

template <>
struct FieldTraits<Event> {
    static std::shared_ptr<FieldCodec> Make();
};

template <class Owner, class M>
void TypeInfo::Field(const std::string& fieldName, M Owner::*member) {
    FieldInfo fi;
    fi.name = fieldName;
    // The pointer must be turned back into the type it had before it became void*. Going through
    // Component lets the compiler adjust the address when Component is not the first base of
    // Owner.
    fi.access = [member](void* self) -> void* {
        if constexpr (std::is_base_of_v<Component, Owner>) {
            return &(static_cast<Owner*>(static_cast<Component*>(self))->*member);
        } else {
            return &(static_cast<Owner*>(self)->*member);
        }
    };
    fi.codec = MakeCodec<M>();
    // A replaced field keeps its place in the list, so redescribing the second of three fields
    // leaves the order unchanged.
    for (auto& f : fields) {
        if (f.name == fieldName) {
            f = std::move(fi);  // a derived type re-describing a field wins
            return;
        }
    }
    fields.push_back(std::move(fi));
}

// The argument is ignored and argType stays null. The cast to Owner is unchecked, so callers must
// pass a component of that type.
template <class Owner>
void TypeInfo::Method(const std::string& methodName, void (Owner::*fn)()) {
    methods.push_back(MethodInfo{
        methodName, [fn](Component* self, const std::any&) { (static_cast<Owner*>(self)->*fn)(); }});
}

// The argument is matched on its decayed type: a method taking const std::string& needs an any
// that holds std::string, and one holding a const char* throws.
template <class Owner, class A>
void TypeInfo::Method(const std::string& methodName, void (Owner::*fn)(A)) {
    using Arg = std::decay_t<A>;
    methods.push_back(MethodInfo{methodName,
                                 [fn, methodName](Component* self, const std::any& arg) {
                                     // The pointer form of any_cast returns null on a mismatch
                                     // instead of throwing, which leaves room for the empty case
                                     // below: no argument calls the method with a default Arg, so
                                     // Arg must be default-constructible.
                                     if (const Arg* a = std::any_cast<Arg>(&arg)) {
                                         (static_cast<Owner*>(self)->*fn)(*a);
                                     } else if (!arg.has_value()) {
                                         (static_cast<Owner*>(self)->*fn)(Arg{});
                                     } else {
                                         throw std::runtime_error("message " + methodName +
                                                                  ": wrong argument type");
                                     }
                                 },
                                 &typeid(Arg)});
}

// Creates the entry for T, or returns the one that already has this name. After a clash the
// returned entry belongs to the first type, not to T.
template <class T>
TypeInfo& TypeRegistry::Register(const std::string& name) {
    auto& by = byName();
    auto it = by.find(name);
    if (it != by.end()) {
        auto same = byType().find(std::type_index(typeid(T)));
        // Registering the same type again under the same name passes quietly, without running
        // Describe a second time.
        if (same == byType().end() || same->second != it->second.get()) DuplicateTypeName(name, typeid(T));
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>(name);
    // Taken before ownership moves into the map; the object stays on the heap at this address.
    TypeInfo* raw = info.get();
    if constexpr (std::is_base_of_v<Component, T>) {
        raw->isComponent = true;
        // An abstract type or one without a default constructor gets no factory, so create must be
        // tested before it is called. The same goes for clone below.
        if constexpr (std::is_default_constructible_v<T>) {
            raw->create = [] {
                std::unique_ptr<Component> c(new T());
                c->SetQuietTeardown(QuietTeardown<T>());
                return c;
            };
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            // The source must really be a T, as the cast is unchecked. References copied by the
            // constructor still name the originals until they are remapped.
            raw->clone = [](const Component& c) {
                std::unique_ptr<Component> copy(new T(static_cast<const T&>(c)));
                copy->SetQuietTeardown(QuietTeardown<T>());
                return copy;
            };
        }
    }
    // Runs before the entry is in either map, so a look-up of T from inside Describe finds
    // nothing. A type without its own Describe uses an inherited one.
    if constexpr (requires(TypeInfo & i) { T::Describe(i); }) T::Describe(*raw);
    by.emplace(name, std::move(info));
    // Assignment makes the latest registration count: a type registered under two names is found
    // under both, but by C++ type it gives the second entry.
    byType()[std::type_index(typeid(T))] = raw;
    return *raw;
}

}  // namespace engine
