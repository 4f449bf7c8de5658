#pragma once
// A pool of scene objects under arbitrary string keys. An object joins a map
// through `SetObjectManagedByMap` (it then knows its key and its map) and is
// put in the free list when released. The map holds weak references: entries
// whose objects died with their scene are dropped when they are met. An
// object whose map is gone releases into nothing. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/objects.h"

class ObjMap;

/// A weak link to an `ObjMap`: reads null once the map is destroyed.
class ObjMapLink {
public:
    ObjMapLink() = default;
    [[nodiscard]] ObjMap* get() const;
    ObjMap* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const ObjMapLink& a, const ObjMap* b) { return a.get() == b; }

private:
    friend class ObjMap;
    std::weak_ptr<ObjMap* const> link_;
};

class ObjMap {
public:
    ObjMap();
    ObjMap(const ObjMap&) = delete;
    ObjMap& operator=(const ObjMap&) = delete;

    /// Free objects by key, oldest first.
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>> objDic;

    /// The live free objects of `key` (dead entries dropped); a key never
    /// seen gets an empty list.
    std::vector<engine::Ref<engine::SceneObject>>& GetList(const std::string& key);
    /// Makes `obj` belong to this map under `key` (its `ObjMapData`, added
    /// when missing, records both). The object is not put in the free list.
    void SetObjectManagedByMap(const std::string& key, engine::SceneObject* obj);
    /// Deactivates an object that carries an `ObjMapData` and appends it to
    /// the free list of its key; any other object is left alone.
    void SetFreeAObject(engine::SceneObject* obj);
    /// The oldest free object of `key`, activated; null when there is none
    /// (nothing is created).
    engine::SceneObject* GetFreeAObject(const std::string& key);

private:
    friend class ObjMapLink;
    std::shared_ptr<ObjMap* const> self_;
};

/// The key and map a pooled object belongs to.
class ObjMapData : public engine::Behaviour {
public:
    std::string key;
    ObjMapLink map;

    /// Releases this object into its map.
    void setFree();

    static void Describe(engine::TypeInfo& info);
};
