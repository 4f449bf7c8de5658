/*
 * Turns template and scene JSON documents into detached object trees and registers the loaders
 * that store them as assets. BuildNode does the main work: it starts from a new object or a clone
 * of a nested template, then applies header, components, children and overrides, recursing for
 * each child. Problems are collected in a LoadContext instead of stopping the build, so one load
 * can report several. References to other objects wait in the context until the tree is complete,
 * when ResolveDeferred fills them in. A single error makes the whole result empty.
 */
#include "engine/assets/template.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/assets/instantiate.h"
#include "engine/assets/resources.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/type_info_impl.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Templates being built on this thread, to refuse a template that includes itself.
thread_local std::vector<std::string> building;

// Objects being built on this thread, one per level of children, overrides
// and nested templates: building recurses once per level, so a file nested
// without end would run out of stack. No authored tree comes near this.
constexpr int kMaxNesting = 256;
// Kept per thread and not in LoadContext, because loading a nested template starts a fresh context
// inside the same recursion and its levels must add to the ones already open.
thread_local int nesting = 0;
// Counts one level for as long as it lives, including when the function returns early. It can't be
// copied, since a copy would decrement without having incremented.
struct NestingGuard {
    NestingGuard() { ++nesting; }
    ~NestingGuard() { --nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    [[nodiscard]] static bool TooDeep(LoadContext& ctx) {
        // The guard has already counted the current level, so level 256 passes and level 257 is
        // refused.
        if (nesting <= kMaxNesting) return false;
        ctx.Error("objects nest deeper than " + std::to_string(kMaxNesting) +
                  " levels (children, overrides and nested templates together)");
        return true;
    }
};

// Keys a node may have; anything else is reported, so a misspelt key fails the load instead of
// being ignored. A new key has to be added here as well as in the code that reads it. "comment" is
// accepted and has no effect.
const std::set<std::string> kNodeKeys = {"name",     "tag",      "layer",     "active",
                                         "position", "rotation", "scale",     "components",
                                         "children", "template", "overrides", "comment"};

// Touches only the parts the node names, so a clone of a nested template keeps its own position,
// rotation or scale where the key is absent.
void ApplyPlacement(SceneObject* obj, const json& node, LoadContext& ctx) {
    Transform* t = obj->transform();
    if (node.contains("position")) {
        LoadContext::Scope s(ctx, "position");
        // Left uninitialised, so it may be read only after ReadFloats has succeeded.
        float v[3];
        if (ReadFloats(node["position"], ctx, v, 3, 3, "an array of 3 numbers"))
            t->SetLocalPosition({v[0], v[1], v[2]});
    }
    if (node.contains("rotation")) {
        LoadContext::Scope s(ctx, "rotation");
        Quaternion q;
        MakeCodec<Quaternion>()->read(&q, node["rotation"], ctx);
        t->SetLocalRotation(q);
    }
    if (node.contains("scale")) {
        LoadContext::Scope s(ctx, "scale");
        const json& sc = node["scale"];
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (sc.is_number()) {
            float f = sc.get<float>();
            t->SetLocalScale({f, f, f});
        } else {
            float v[3];
            if (ReadFloats(sc, ctx, v, 3, 3, "a number or an array of 3 numbers"))
                t->SetLocalScale({v[0], v[1], v[2]});
        }
    }
}

// Shared by new objects, nested templates and overrides, so an absent key must leave the object's
// value as it is. A value of the wrong type is reported and the remaining keys are still checked.
void ApplyHeader(SceneObject* obj, const json& node, LoadContext& ctx) {
    if (node.contains("name")) {
        LoadContext::Scope s(ctx, "name");
        if (node["name"].is_string()) {
            obj->name = node["name"].get<std::string>();
        } else {
            ExpectError(ctx, "a string", node["name"]);
        }
    }
    if (node.contains("tag")) {
        LoadContext::Scope s(ctx, "tag");
        if (node["tag"].is_string()) {
            obj->tag = node["tag"].get<std::string>();
        } else {
            ExpectError(ctx, "a string", node["tag"]);
        }
    }
    if (node.contains("layer")) {
        LoadContext::Scope s(ctx, "layer");
        const json& l = node["layer"];
        if (l.is_string()) {
            // The name is turned into an index at load time and the object keeps only the index,
            // so the layer names must be in place before templates that use them are loaded.
            int idx = LayerMask::NameToLayer(l.get<std::string>());
            if (idx < 0) {
                ctx.Error("unknown layer \"" + l.get<std::string>() +
                          "\" (layers are named in settings/layers.json)");
            } else {
                obj->layer = idx;
            }
        } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
            // Takes 0 to 31; 32 or -1 goes to the error below.
            obj->layer = l.get<int>();
        } else {
            ExpectError(ctx, "a layer name or a number 0-31", l);
        }
    }
    if (node.contains("active")) {
        LoadContext::Scope s(ctx, "active");
        if (node["active"].is_boolean()) {
            obj->SetActiveSelfRaw(node["active"].get<bool>());
        } else {
            ExpectError(ctx, "a boolean", node["active"]);
        }
    }
    ApplyPlacement(obj, node, ctx);
}

// With mergeExisting an entry edits the component of that type already on the object and adds one
// only if there is none. Without it each entry adds a component, so two entries of one type give
// two components. A bad entry is reported and skipped, and the rest are still read.
void ApplyComponents(SceneObject* obj, const json& list, LoadContext& ctx, bool mergeExisting) {
    if (!list.is_array()) {
        ExpectError(ctx, "an array of components", list);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope s(ctx, std::to_string(i));
        const json& c = list[i];
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            ctx.Error("a component needs a \"type\" string");
            continue;
        }
        std::string type = c["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::Find(type);
        if (!info || !info->isComponent) {
            ctx.Error("unknown component type '" + type + "'");
            continue;
        }
        Component* target = nullptr;
        // Transform is looked up even without merging, because an object already has one from its
        // creation.
        if (mergeExisting || type == "Transform") target = obj->GetComponentByName(type);
        if (!target) {
            if (!info->create) {
                ctx.Error("component type '" + type + "' cannot be created from data");
                continue;
            }
            target = obj->AddComponentRaw(info->create());
        }
        // Set again for each component, as building nested objects moves it. Paths of deferred
        // references are later resolved from their holder.
        ctx.holder = obj;
        if (c.contains("enabled")) {
            if (c["enabled"].is_boolean()) {
                target->SetEnabled(c["enabled"].get<bool>());
            } else {
                LoadContext::Scope se(ctx, "enabled");
                ExpectError(ctx, "a boolean", c["enabled"]);
            }
        }
        // The listed keys belong to the entry itself and are not fields of the component.
        ReadFields(*info, static_cast<Component*>(target), c, ctx, {"type", "enabled", "comment"});
    }
}

// Declared early because BuildNode and ApplyChildren call each other.
std::unique_ptr<SceneObject> BuildNode(const json& node, LoadContext& ctx, const std::string& defaultName);

// Adds the built objects after any children already there, so a nested template's own children
// stay. A refused child is left out, but its error remains in the context and fails the load at
// the end.
void ApplyChildren(SceneObject* obj, const json& list, LoadContext& ctx) {
    if (!list.is_array()) {
        ExpectError(ctx, "an array of objects", list);
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        LoadContext::Scope s(ctx, std::to_string(i));
        if (auto child = BuildNode(list[i], ctx, "GameObject")) obj->AddDetachedChild(std::move(child));
    }
}

// Edits an object that already exists, so it can't swap in a template or carry overrides of its
// own. It takes a nesting level because its "children" lead back into BuildNode. The caller has
// checked that node is an object.
void ApplyOverride(SceneObject* obj, const json& node, LoadContext& ctx) {
    NestingGuard level;
    if (NestingGuard::TooDeep(ctx)) return;
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (it.key() == "template" || it.key() == "overrides" || !kNodeKeys.count(it.key())) {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key '" + it.key() + "' in an override");
        }
    }
    ApplyHeader(obj, node, ctx);
    if (node.contains("components")) {
        LoadContext::Scope s(ctx, "components");
        ApplyComponents(obj, node["components"], ctx, true);
    }
    if (node.contains("children")) {
        LoadContext::Scope s(ctx, "children");
        ApplyChildren(obj, node["children"], ctx);
    }
}

// Returns null, with an error recorded, when the node can't be built. Each null return comes
// before any component is read, so no deferred reference is left with a destroyed holder; keep
// that order when adding checks.
std::unique_ptr<SceneObject> BuildNode(const json& node, LoadContext& ctx, const std::string& defaultName) {
    NestingGuard level;
    if (NestingGuard::TooDeep(ctx)) return nullptr;
    if (!node.is_object()) {
        ExpectError(ctx, "an object", node);
        return nullptr;
    }
    for (auto it = node.begin(); it != node.end(); ++it) {
        if (!kNodeKeys.count(it.key())) {
            LoadContext::Scope s(ctx, it.key());
            ctx.Error("unknown key '" + it.key() + "'");
        }
    }
    std::unique_ptr<SceneObject> obj;
    if (node.contains("template")) {
        LoadContext::Scope s(ctx, "template");
        if (!node["template"].is_string()) {
            ExpectError(ctx, "a template path", node["template"]);
            return nullptr;
        }
        std::string path = node["template"].get<std::string>();
        // The entries in building are normalised paths, so this one must be too, or "ui/./a" would
        // not match "ui/a". If a includes b and b includes a, the list holds both when b's node
        // names a, and the load is refused.
        auto norm = Resources::Normalize(path);
        if (norm && std::find(building.begin(), building.end(), *norm) != building.end()) {
            ctx.Error("template \"" + path + "\" includes itself");
            return nullptr;
        }
        std::string err;
        // Called directly instead of through Load<Template>, which has no way to hand back the
        // error text. An uncached template is built here by the loader below, one level further
        // into the same recursion.
        auto* nested = dynamic_cast<Template*>(Resources::LoadAny(
            typeid(Template), [](Asset* a) { return dynamic_cast<Template*>(a) != nullptr; }, path, &err));
        if (!nested || !nested->root()) {
            ctx.Error("nested template \"" + path + "\" cannot be used: " + (err.empty() ? "missing" : err));
            return nullptr;
        }
        // The loaded prototype is shared by everything that uses the template, so the edits below
        // go to a copy.
        obj = CloneTree(*nested->root());
    } else {
        obj = SceneObject::CreateDetached(defaultName);
    }
    ApplyHeader(obj.get(), node, ctx);
    // A cloned template already has components, so entries merge into them; on a new object they
    // add.
    bool nestedTemplate = node.contains("template");
    if (node.contains("components")) {
        LoadContext::Scope s(ctx, "components");
        ApplyComponents(obj.get(), node["components"], ctx, nestedTemplate);
    }
    if (node.contains("children")) {
        LoadContext::Scope s(ctx, "children");
        ApplyChildren(obj.get(), node["children"], ctx);
    }
    // Applied last, so a path can also reach children this node has just added.
    if (node.contains("overrides")) {
        LoadContext::Scope s(ctx, "overrides");
        const json& ov = node["overrides"];
        if (!ov.is_object()) {
            ExpectError(ctx, "an object of path: override", ov);
        } else {
            // nlohmann::json keeps object keys sorted, so overrides run in key order and not in
            // file order. "Body" comes before "Body/Arm", and a rename made by the first is in
            // effect when the second path is resolved.
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                LoadContext::Scope s2(ctx, it.key());
                SceneObject* target = ResolveObjectPath(obj.get(), it.key());
                if (!target) {
                    ctx.Error("no object at \"" + it.key() + "\" to override");
                    continue;
                }
                if (!it.value().is_object()) {
                    ExpectError(ctx, "an object", it.value());
                    continue;
                }
                ApplyOverride(target, it.value(), ctx);
            }
        }
    }
    return obj;
}

// Lets field readers load assets through the context's loadAsset hook and get the error text back.
Object* LoadAssetForField(const std::type_info& want, const std::function<bool(Asset*)>& accepts,
                          const std::string& path, std::string& err) {
    return Resources::LoadAny(want, accepts, path, &err);
}

// Must run after the whole tree is built, since a reference may name an object that comes later in
// the file, and while that tree is still alive, since the holders point into it.
void ResolveDeferred(LoadContext& ctx) {
    for (auto& d : ctx.deferred) {
        SceneObject* found = ResolveObjectPath(d.holder, d.target);
        if (!found) {
            // The scopes that led to the field have closed by now, so the message uses the JSON
            // path saved with the reference.
            ctx.errors.push_back(ctx.file + ": " + d.jsonPath + ": no object at \"" + d.target + "\"");
            continue;
        }
        std::string err;
        if (!d.assign(found, err)) ctx.errors.push_back(ctx.file + ": " + d.jsonPath + ": " + err);
    }
    ctx.deferred.clear();
}

// Keeps a template's path in building while it is being built and removes it on every return, so a
// refused template can be tried again later. Guards must nest, because the last entry is the one
// removed.
struct BuildingGuard {
    explicit BuildingGuard(std::string p) { building.push_back(std::move(p)); }
    ~BuildingGuard() { building.pop_back(); }
};

}  // namespace

TemplateLoadResult BuildTemplate(const std::string& file, const std::string& defaultName, const json& doc) {
    TemplateLoadResult result;
    LoadContext ctx;
    ctx.file = file;
    ctx.loadAsset = LoadAssetForField;
    if (!doc.is_object() || !doc.contains("root")) {
        result.errors.push_back(file + ": /: a template needs a \"root\" object");
        return result;
    }
    // Unknown top-level keys don't stop the build, so errors inside the root are reported in the
    // same run.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "kind" && it.key() != "root" && it.key() != "comment")
            result.errors.push_back(file + ": /" + it.key() + ": unknown key '" + it.key() + "'");
    }
    {
        LoadContext::Scope s(ctx, "root");
        result.root = BuildNode(doc["root"], ctx, defaultName);
    }
    // Has to come before the errors are copied, because it adds to ctx.errors.
    ResolveDeferred(ctx);
    result.errors.insert(result.errors.end(), ctx.errors.begin(), ctx.errors.end());
    if (!result.errors.empty()) result.root.reset();  // refused whole, never half-built
    return result;
}

// An empty "roots" array is valid and gives a container without children. A "name" key is accepted
// but not read; the container is named after sceneName.
TemplateLoadResult BuildScene(const std::string& file, const std::string& sceneName, const json& doc) {
    TemplateLoadResult result;
    LoadContext ctx;
    ctx.file = file;
    ctx.loadAsset = LoadAssetForField;
    if (!doc.is_object() || !doc.contains("roots") || !doc["roots"].is_array()) {
        result.errors.push_back(file + ": /: a scene needs a \"roots\" array");
        return result;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "kind" && it.key() != "roots" && it.key() != "comment" && it.key() != "name")
            result.errors.push_back(file + ": /" + it.key() + ": unknown key '" + it.key() + "'");
    }
    // Roots sit under one container while loading so that "/Canvas/Panel" reaches across roots.
    auto container = SceneObject::CreateDetached(sceneName);
    {
        LoadContext::Scope s(ctx, "roots");
        ApplyChildren(container.get(), doc["roots"], ctx);
    }
    ResolveDeferred(ctx);
    result.errors.insert(result.errors.end(), ctx.errors.begin(), ctx.errors.end());
    // On any error the container stays here and is destroyed on return with all that was built,
    // leaving root null.
    if (result.errors.empty()) result.root = std::move(container);
    return result;
}

TemplateLoadResult BuildTemplateFromText(const std::string& file, const std::string& text) {
    // The last argument turns exceptions off, so bad text comes back as a discarded value to test
    // for.
    auto doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        TemplateLoadResult r;
        r.errors.push_back(file + ": not valid JSON");
        return r;
    }
    return BuildTemplate(file, "GameObject", doc);
}

// Both loaders serve ".json" files and are told apart by the document's "kind".
void RegisterTemplateLoaders() {
    Resources::RegisterLoader(".json", "template", typeid(Template),
                              [](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
                                  BuildingGuard guard(f.resourcePath);
                                  // Gives "tiao03" for "ui/tiao03". Without a slash rfind returns
                                  // npos, and npos + 1 wraps to 0, so the whole path is used.
                                  std::string stem = f.resourcePath.substr(f.resourcePath.rfind('/') + 1);
                                  auto r = BuildTemplate(f.resourcePath + ".json", stem, *f.json);
                                  if (!r.root) {
                                      // Every error goes to the log, while the caller gets only
                                      // the first one.
                                      for (auto& e : r.errors)
                                          log::Error("template: {}", e);
                                      err = r.errors.empty() ? "template refused" : r.errors.front();
                                      return nullptr;
                                  }
                                  auto t = std::make_unique<Template>();
                                  t->SetRoot(std::move(r.root));
                                  return t;
                              });
    Resources::RegisterLoader(".json", "scene", typeid(SceneAsset),
                              [](const ResourceFile& f, std::string& err) -> std::unique_ptr<Asset> {
                                  // Needs no BuildingGuard: a "template" key accepts only Template
                                  // assets, so a scene can't include itself.
                                  std::string stem = f.resourcePath.substr(f.resourcePath.rfind('/') + 1);
                                  auto r = BuildScene(f.resourcePath + ".json", stem, *f.json);
                                  if (!r.root) {
                                      for (auto& e : r.errors)
                                          log::Error("scene: {}", e);
                                      err = r.errors.empty() ? "scene refused" : r.errors.front();
                                      return nullptr;
                                  }
                                  auto s = std::make_unique<SceneAsset>();
                                  s->container = std::move(r.root);
                                  return s;
                              });
}

}  // namespace engine
