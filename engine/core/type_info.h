#pragma once
// Reflection: each component or record type describes its fields once
// (`static void Describe(TypeInfo&)`), and that one description drives JSON
// loading, cloning of live objects, and the resource checker.
#include <nlohmann/json_fwd.hpp>

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Component;
class SceneObject;
struct LoadContext;
struct RefRemap;

enum class FieldKind {
    Bool,
    Int,
    Float,
    Double,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    Enum,
    List,
    Record,
    ObjectRef,
    AssetRef,
    Event
};

/// Type-erased operations on one field value.
struct FieldCodec {
    FieldKind kind;
    std::string typeName;
    /// Reads a JSON value into the field; records errors in the context.
    std::function<void(void* field, const nlohmann::json& value, LoadContext& ctx)> read;
    /// Repoints references into a cloned tree (null when the type holds none).
    std::function<void(void* field, const RefRemap& remap)> remap;
};

struct FieldInfo {
    std::string name;
    /// Address of the field in an object (a Component* for component types, else the record).
    std::function<void*(void* self)> access;
    std::shared_ptr<FieldCodec> codec;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component* self, const std::any& arg)> call;
    /// The type of the one argument (decayed), or null for a method without one.
    const std::type_info* argType = nullptr;
};

class TypeInfo {
public:
    explicit TypeInfo(std::string typeName) : name(std::move(typeName)) {}

    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    /// Checks the values together once a load has read them (a table whose
    /// entries must be positive...); reports through `ctx.Error`. `self` is
    /// what the fields' `access` takes.
    std::function<void(const void* self, LoadContext& ctx)> check;

    /// Registers a field under its own name (defined in type_info_impl.h).
    template <class Owner, class M>
    void Field(const std::string& fieldName, M Owner::*member);
    /// Registers a no-argument or one-argument method for messages and bindings.
    template <class Owner>
    void Method(const std::string& methodName, void (Owner::*fn)());
    template <class Owner, class A>
    void Method(const std::string& methodName, void (Owner::*fn)(A));

    [[nodiscard]] const FieldInfo* FindField(const std::string& n) const;
    [[nodiscard]] const MethodInfo* FindMethod(const std::string& n) const;
    /// True when this type's fields or any record inside hold references.
    [[nodiscard]] bool HasRefs() const;
};

/// All registered types, by name and by C++ type.
class TypeRegistry {
public:
    template <class T>
    static TypeInfo& Register(const std::string& name);  // defined in type_info_impl.h
    template <class T>
    static const TypeInfo* Find() {
        auto it = byType().find(std::type_index(typeid(T)));
        return it == byType().end() ? nullptr : it->second;
    }
    static const TypeInfo* Find(const std::type_info& t);
    static const TypeInfo* Find(const std::string& name);
    static std::vector<const TypeInfo*> All();

    static std::unordered_map<std::type_index, TypeInfo*>& byType();
    static std::unordered_map<std::string, std::unique_ptr<TypeInfo>>& byName();
};

const std::string& TypeInfoName(const TypeInfo* info);

/// A second C++ type registered under a name already taken: a programmer error (asserts; logged in
/// release, where the first registration stays and the second type has none).
void DuplicateTypeName(const std::string& name, const std::type_info& second);

/// Names and values of an enum, for fields of that enum type.
template <class E>
struct EnumNames {
    static inline std::vector<std::pair<std::string, int>> values;
};
template <class E>
void RegisterEnum(std::vector<std::pair<std::string, E>> values) {
    EnumNames<E>::values.clear();
    for (auto& [n, v] : values)
        EnumNames<E>::values.emplace_back(n, static_cast<int>(v));
}

/// Registers the engine's own component types (idempotent).
void RegisterEngineCoreTypes();

}  // namespace engine
