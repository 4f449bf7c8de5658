/*
 * Runs the layout tools of a template or scene document and writes what they changed back into its
 * JSON. LayoutDocumentText builds a dormant object tree from the text, Collect records placements
 * and component fields, RunTools lets each tool alter the tree, and Writer compares the tree with
 * the record and edits the ordered document. Dump then prints it in the array style of the source.
 * The record is keyed by address, so it has to be taken before the tools run, and the tree has to
 * outlive the Writer. RunLayoutCommand adds finding, reading and replacing the file.
 */
#include "tiles/template_layout.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "components/auto_move.h"
#include "components/auto_rotation.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"
#include "tiles/layout_tool.h"
#include "tiles/smart_set_round_pos.h"

namespace {

using ojson = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Authored values to four decimals: laid-out places come from sines and sums
// whose last bits differ between builds, and a file must not churn for that.
ojson Number(double v) {
    // 0.8660254 becomes 8660.254, rounds to 8660 and is written as 0.866.
    const double scaled = std::round(v * 10000.0);
    // Tested before the cast, because converting an infinity or NaN to an integer is undefined;
    // such a value is written as 0.
    if (!std::isfinite(scaled)) return ojson(0);
    const auto n = static_cast<long long>(scaled);
    // Whole values become JSON integers, so 3 prints as 3 and not as 3.0.
    if (n % 10000 == 0) return ojson(n / 10000);
    char buf[48];
    // Going through text gives the double nearest to the four decimals, which the serializer then
    // prints in its short form.
    std::snprintf(buf, sizeof buf, "%.4f", static_cast<double>(n) / 10000.0);
    return ojson(std::strtod(buf, nullptr));
}

ojson Vec(engine::Vector3 v) { return ojson::array({Number(v.x), Number(v.y), Number(v.z)}); }
ojson Vec(engine::Vector2 v) { return ojson::array({Number(v.x), Number(v.y)}); }

// Same value as written: numbers within the four decimals kept, arrays element-wise.
bool SameValue(const ojson& a, const ojson& b) {
    // Half of the last decimal kept: 0.5 and 0.50004 are the same, 0.5 and 0.5001 are not.
    if (a.is_number() && b.is_number()) return std::fabs(a.get<double>() - b.get<double>()) < 0.5e-4;
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameValue(a[i], b[i])) return false;
        return true;
    }
    // Other kinds, such as booleans and strings, have to match exactly.
    return a == b;
}

// Puts `key` into `obj` before the first of `before` present (else at the end).
void InsertKey(ojson& obj, const std::string& key, ojson value, std::initializer_list<const char*> before) {
    // A key already present keeps its place in the object; only its value changes.
    if (obj.contains(key)) {
        obj[key] = std::move(value);
        return;
    }
    std::string at;
    // The order of `before` matters, not the order in the object: the first name in the list that
    // exists is the one inserted before.
    for (const char* b : before)
        if (obj.contains(b)) {
            at = b;
            break;
        }
    if (at.empty()) {
        obj[key] = std::move(value);
        return;
    }
    // The ordered object appends new keys at its end, so a place in the middle is reached by
    // copying all members into a new one. References into the old members do not survive this.
    ojson out = ojson::object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it.key() == at) out[key] = value;
        out[it.key()] = it.value();
    }
    obj = std::move(out);
}

// Writes a field when it differs from what the entry says (or, for a key the
// entry lacks, from the type's default). True when the entry changed.
bool SetField(ojson& entry, const std::string& key, const ojson& value, const ojson& def) {
    if (entry.contains(key)) {
        if (SameValue(entry[key], value)) return false;
        entry[key] = value;
        return true;
    }
    // A key the entry lacks is left out while the value is the default, so the file does not fill
    // up with settings nobody changed.
    if (SameValue(value, def)) return false;
    entry[key] = value;
    return true;
}

// An object's local placement before the tools run. Scale is not recorded, so a tool that changed
// it would leave no trace in the file.
struct Snapshot {
    engine::Vector3 position;
    engine::Quaternion rotation;
};

using FieldList = std::vector<std::pair<std::string, ojson>>;

// WriteComponents pairs the lists from before and after by index, so the fields and their order
// must be the same for every AutoMove. A further field that a tool sets has to be added here to
// reach the file.
FieldList AutoMoveFields(const AutoMove& m) {
    ojson points = ojson::array();
    for (const engine::Vector2& p : m.posList)
        points.push_back(Vec(p));
    return {{"posList", points},           {"PosIndex", m.PosIndex},
            {"delayTime", Number(m.delayTime)}, {"enddelayTime", Number(m.enddelayTime)},
            {"isClosePath", m.isClosePath}, {"LockX", m.LockX},
            {"LockY", m.LockY}};
}

FieldList AutoRotationFields(const AutoRotation& r) {
    return {{"rotate", Number(r.rotate)},
            {"IsWaitRotate", r.IsWaitRotate},
            {"MoveRoate", Number(r.MoveRoate)},
            {"WaitRotateLastTime", Number(r.WaitRotateLastTime)},
            {"IsYOYORotate", r.IsYOYORotate},
            {"YoyoRoate", Number(r.YoyoRoate)}};
}

// The settings the tools write into components, by registered type name.
bool ComponentFields(const engine::Component* c, std::string& type, FieldList& fields, FieldList& defaults) {
    // A component type without a branch here is ignored by both Collect and Writer. A tool that
    // configures a new type needs one, or its settings are lost when the document is written.
    if (auto* m = dynamic_cast<const AutoMove*>(c)) {
        type = "AutoMove";
        fields = AutoMoveFields(*m);
        // A freshly constructed component supplies the defaults, so they follow the class when its
        // initial values change.
        defaults = AutoMoveFields(AutoMove());
        return true;
    }
    if (auto* r = dynamic_cast<const AutoRotation*>(c)) {
        type = "AutoRotation";
        fields = AutoRotationFields(*r);
        defaults = AutoRotationFields(AutoRotation());
        return true;
    }
    if (auto* round = dynamic_cast<const SmartSetRoundPos*>(c)) {
        type = "SmartSetRoundPos";
        // The round layout changes just this one of its own settings: it stores 360 when both
        // angles are 0.
        fields = {{"endRotation", Number(round->endRotation)}};
        defaults = {{"endRotation", 0}};
        return true;
    }
    return false;
}

// Walks the tree and the JSON document side by side and edits the nodes of objects that differ
// from the record taken before the tools ran.
class Writer {
public:
    Writer(std::map<const engine::SceneObject*, Snapshot> before,
           std::map<const engine::Component*, FieldList> fieldsBefore)
        : before_(std::move(before)), fieldsBefore_(std::move(fieldsBefore)) {}

    // Counts objects, not fields: one that was both moved and reconfigured adds 1.
    int changed = 0;

    // `node` is the object's own JSON node.
    void WriteObject(const engine::SceneObject* obj, ojson& node) {
        const bool placed = WritePlacement(obj, node);
        const bool set = WriteComponents(obj, node);
        // Both calls were made beforehand, since joining them directly with || would skip the
        // components of an object that had moved.
        if (placed || set) ++changed;
        WriteChildren(obj, node);
    }

private:
    bool WritePlacement(const engine::SceneObject* obj, ojson& node) {
        auto it = before_.find(obj);
        // Without a recorded placement there is nothing to compare with, so no placement is
        // written.
        if (it == before_.end()) return false;
        const engine::Transform* t = obj->transform();
        bool touched = false;
        // Compared as written (four decimals): a tool that puts an object back where it was, give or take
        // float noise from its sines and cosines, has not moved it.
        if (Vec(t->localPosition()) != Vec(it->second.position)) {
            // The list names the keys that should follow, which keeps a new position ahead of
            // rotation, scale, components and children.
            InsertKey(node, "position", Vec(t->localPosition()), {"rotation", "scale", "components", "children"});
            touched = true;
        }
        // q and -q are the same turn.
        if (std::fabs(engine::Quaternion::Dot(t->localRotation(), it->second.rotation)) < 1.0f - 1e-6f) {
            // The dot product of unit quaternions is the cosine of half the angle between them, so
            // a turn below roughly 0.16 degrees counts as none. The file holds Euler angles, not
            // the quaternion.
            InsertKey(node, "rotation", Vec(t->localEulerAngles()), {"scale", "components", "children"});
            touched = true;
        }
        return touched;
    }

    bool WriteComponents(const engine::SceneObject* obj, ojson& node) {
        bool touched = false;
        std::map<std::string, int> seen;  // the k-th component of a type is the k-th entry of that type
        for (const auto& c : obj->components()) {
            std::string type;
            FieldList fields;
            FieldList defaults;
            if (!ComponentFields(c.get(), type, fields, defaults)) continue;
            // Counted before the skip for unchanged components, so the numbering still matches the
            // entries when only the second of two AutoMoves changed.
            const int k = seen[type]++;
            auto was = fieldsBefore_.find(c.get());
            // A component missing from the record was added by a tool. All its fields are then
            // offered to SetField, which leaves out those at their defaults.
            const bool isNew = was == fieldsBefore_.end();
            std::vector<size_t> changedFields;
            for (size_t i = 0; i < fields.size(); ++i)
                if (isNew || !SameValue(fields[i].second, was->second[i].second)) changedFields.push_back(i);
            if (!isNew && changedFields.empty()) continue;
            if (!node.contains("components") || !node["components"].is_array())
                InsertKey(node, "components", ojson::array(), {"children"});
            // Taken only after InsertKey, which may rebuild the whole node and leave an earlier
            // reference dangling.
            ojson& list = node["components"];
            ojson* entry = nullptr;
            int found = 0;
            for (ojson& e : list) {
                // found++ is reached only for entries of the right type, so with k = 1 the first
                // match is passed over and the second is taken.
                if (e.is_object() && e.value("type", "") == type && found++ == k) {
                    entry = &e;
                    break;
                }
            }
            // No entry in the node stands for this component, so one is appended with its type;
            // that alone counts as a change, even with every field at its default.
            if (!entry) {
                list.push_back(ojson{{"type", type}});
                entry = &list.back();
                touched = true;
            }
            for (size_t i : changedFields)
                touched |= SetField(*entry, fields[i].first, fields[i].second, defaults[i].second);
        }
        return touched;
    }

    void WriteChildren(const engine::SceneObject* obj, ojson& node) {
        // Children without an entry in the node's list are those that came with a nested template.
        const size_t total = obj->childCount();
        const bool hasList = node.contains("children") && node["children"].is_array();
        const size_t listed = hasList ? node["children"].size() : 0;
        // A nested template's own children come first, then the ones the node adds.
        const size_t inherited = total >= listed ? total - listed : 0;
        // With 5 children and 2 listed, children 0 to 2 are inherited and child 3 belongs to list
        // entry 0. An object with no list has only inherited children.
        for (size_t i = 0; i < total; ++i) {
            const engine::SceneObject* child = obj->child(i);
            if (i >= inherited)
                WriteObject(child, node["children"][i - inherited]);
            else
                WriteInherited(child, node, child->name);
        }
    }

    // An object that came with a nested template has no node of its own: its
    // changes go into the template node's overrides, under its path.
    void WriteInherited(const engine::SceneObject* obj, ojson& owner, const std::string& path) {
        ojson probe = ojson::object();
        const bool placed = WritePlacement(obj, probe);
        const bool set = WriteComponents(obj, probe);
        if (placed || set) {
            ++changed;
            if (!owner.contains("overrides")) InsertKey(owner, "overrides", ojson::object(), {"children"});
            // The path starts below the owner's object and joins names with "/", as in "Arm/Blade"
            // for a grandchild.
            ojson& ov = owner["overrides"][path];
            if (!ov.is_object()) ov = ojson::object();
            // Copied key by key, so other overrides under this path stay; a key found in both is
            // replaced whole.
            for (auto it = probe.begin(); it != probe.end(); ++it)
                ov[it.key()] = it.value();
        }
        // The owner stays the same all the way down, since the whole inherited branch is stored in
        // its overrides.
        for (const auto& c : obj->children())
            WriteInherited(c.get(), owner, path + "/" + c->name);
    }

    std::map<const engine::SceneObject*, Snapshot> before_;
    std::map<const engine::Component*, FieldList> fieldsBefore_;
};

bool IsScalar(const ojson& v) { return !v.is_object() && !v.is_array(); }

// An empty array passes, as it has no element that fails; Dump tests for emptiness separately
// where it matters.
bool IsScalarArray(const ojson& v) {
    if (!v.is_array()) return false;
    for (const ojson& e : v)
        if (!IsScalar(e)) return false;
    return true;
}

// The document's own style for short arrays: hand-written files keep numbers
// on one line ("position": [0, 3.1, -3]), files written by the serializer put
// every element on its own line. Whichever the file uses is kept.
bool UsesInlineArrays(const std::string& text) {
    // One array that closes on its own line with something inside decides for the whole text: "[1,
    // 2]" does, while "[]" and a bracket followed by a line break do not. A brace ends the
    // attempt, so a list of objects does not count.
    bool open = false;
    bool content = false;
    for (char ch : text) {
        if (ch == '[') {
            open = true;
            content = false;
        } else if (ch == ']') {
            if (open && content) return true;
            open = false;
        } else if (ch == '\n' || ch == '{' || ch == '}') {
            open = false;
        } else if (open && ch != ' ') {
            content = true;
        }
    }
    return false;
}

void Dump(const ojson& v, int indent, bool inlineArrays, std::string& out) {
    // Indentation of the members, two deeper than the value itself; the closing bracket goes back
    // to `indent`. The caller has already written whatever stands before the value.
    const std::string pad(static_cast<size_t>(indent) + 2, ' ');
    if (v.is_object()) {
        if (v.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        size_t i = 0;
        for (auto it = v.begin(); it != v.end(); ++it, ++i) {
            // The key goes through the serializer too, so quotes and control characters in it are
            // escaped.
            out += pad + ojson(it.key()).dump() + ": ";
            Dump(it.value(), indent + 2, inlineArrays, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
        return;
    }
    if (v.is_array()) {
        if (v.empty()) {
            out += "[]";
            return;
        }
        bool oneLine = inlineArrays && IsScalarArray(v);
        if (inlineArrays && !oneLine) {
            // A short list of short lists ([[2.4, -4], [-2.4, -4]]) stays on one line too.
            oneLine = true;
            // One empty or deeper nested element is enough to put the outer list on several lines;
            // its inner lists can still stay on one.
            for (const ojson& e : v)
                oneLine = oneLine && IsScalarArray(e) && !e.empty();
        }
        if (oneLine) {
            out += "[";
            for (size_t i = 0; i < v.size(); ++i) {
                if (i) out += ", ";
                Dump(v[i], indent, inlineArrays, out);
            }
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < v.size(); ++i) {
            out += pad;
            Dump(v[i], indent + 2, inlineArrays, out);
            out += i + 1 < v.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
        return;
    }
    // No indentation and no ASCII escaping, so accented and other non-English text stays readable
    // as UTF-8.
    out += v.dump(-1, ' ', false);
}

// Records the whole tree by address. Local values are taken because those are what the document
// stores and what Writer compares.
void Collect(const engine::SceneObject* obj, std::map<const engine::SceneObject*, Snapshot>& out,
             std::map<const engine::Component*, FieldList>& fields) {
    out[obj] = Snapshot{obj->transform()->localPosition(), obj->transform()->localRotation()};
    for (const auto& c : obj->components()) {
        std::string type;
        FieldList now;
        FieldList defaults;
        // Only types known to ComponentFields enter the map, so Writer can read a missing one of
        // those types as newly added.
        if (ComponentFields(c.get(), type, now, defaults)) fields[c.get()] = std::move(now);
    }
    for (const auto& c : obj->children())
        Collect(c.get(), out, fields);
}

// Every tool, in document order: parents before children, components in order.
int RunTools(engine::SceneObject* obj) {
    int count = 0;
    // Indexes and a fresh size on each pass, because a tool may add components while it runs and
    // an iterator held across the call could become invalid.
    for (size_t i = 0; i < obj->components().size(); ++i) {
        if (auto* tool = dynamic_cast<LayoutTool*>(obj->components()[i].get())) {
            tool->RunLayout();
            // Counts tools found, including those whose RunLayout does nothing.
            ++count;
        }
    }
    for (size_t i = 0; i < obj->childCount(); ++i)
        count += RunTools(obj->child(i));
    return count;
}

}  // namespace

LayoutResult LayoutDocumentText(const std::string& file, const std::string& text) {
    LayoutResult result;
    // The last argument turns exceptions off: bad text gives a discarded value, which the next
    // test turns into an error message.
    ojson doc = ojson::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        result.errors.push_back(file + ": not a JSON object");
        return result;
    }
    const std::string kind = doc.value("kind", "");
    if (kind != "template" && kind != "scene") {
        result.errors.push_back(file + ": \"kind\" must be \"template\" or \"scene\" to be laid out");
        return result;
    }
    // The builders get a parse with the library's default object type, which sorts its keys. `doc`
    // keeps the order of the file and is the one edited and printed.
    const nlohmann::json plain = nlohmann::json::parse(text);
    std::string stem = fs::path(file).stem().string();
    engine::TemplateLoadResult built = kind == "template" ? engine::BuildTemplate(file, stem, plain)
                                                          : engine::BuildScene(file, stem, plain);
    if (!built.root) {
        // A refusal without messages still yields one, so the caller has something to print.
        result.errors = built.errors.empty() ? std::vector<std::string>{file + ": refused"} : built.errors;
        return result;
    }
    // The tree is dormant: no Awake or Start runs, so the tools stay and the
    // movers they configure do not move.
    std::map<const engine::SceneObject*, Snapshot> before;
    std::map<const engine::Component*, FieldList> fieldsBefore;
    // Has to come before RunTools: taken afterwards, the record would equal the result and nothing
    // would be written.
    Collect(built.root.get(), before, fieldsBefore);
    result.toolsRun = RunTools(built.root.get());
    Writer writer(std::move(before), std::move(fieldsBefore));
    if (kind == "template") {
        writer.WriteObject(built.root.get(), doc["root"]);
    } else {
        // The roots sit under a container that has no node of its own.
        ojson& roots = doc["roots"];
        // Child i of the container belongs to entry i of "roots"; the second bound keeps the index
        // inside the list if the tree has more.
        for (size_t i = 0; i < built.root->childCount() && i < roots.size(); ++i)
            writer.WriteObject(built.root->child(i), roots[i]);
    }
    result.objectsChanged = writer.changed;
    result.text.clear();
    // The style is judged from the source text, since the parsed document no longer holds its line
    // breaks.
    Dump(doc, 0, UsesInlineArrays(text), result.text);
    result.text += "\n";
    result.ok = true;
    return result;
}

namespace {

// Takes an existing .json file as given; otherwise reads the target as a resource path and looks
// for its .json file under the resource root. An empty result means neither was found.
std::string ResolveTarget(const std::string& target) {
    if (fs::path(target).extension() == ".json" && fs::is_regular_file(target)) return target;
    auto norm = engine::Resources::Normalize(target);
    if (!norm) return {};
    const std::string file = engine::Resources::Root() + "/" + *norm + ".json";
    return fs::is_regular_file(file) ? file : std::string();
}

}  // namespace

// Returns 0 when written, 1 when the document is refused or writing fails, and 2 when the target
// names no file. The document is handled in memory, so a refused one leaves the disk as it was.
int RunLayoutCommand(const std::string& target, const std::string& outPath) {
    const std::string file = ResolveTarget(target);
    if (file.empty()) {
        std::fprintf(stderr, "layout: no template file for '%s' (a resource path or a .json file)\n",
                     target.c_str());
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    LayoutResult r = LayoutDocumentText(file, ss.str());
    if (!r.ok) {
        for (const std::string& e : r.errors)
            std::fprintf(stderr, "layout: %s\n", e.c_str());
        return 1;
    }
    // Without an output path the source file itself is replaced.
    const std::string out = outPath.empty() ? file : outPath;
    // Written beside the target and renamed over it: an interrupted write never leaves half a file.
    const std::string temp = out + ".layout-tmp";
    {
        // The enclosing block ends before the rename, so the stream is flushed and closed by then.
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        o << r.text;
        if (!o.good()) {
            std::fprintf(stderr, "layout: cannot write %s\n", temp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    // With an error code the failure is reported here instead of thrown, which leaves room to
    // remove the temporary file.
    fs::rename(temp, out, ec);
    if (ec) {
        fs::remove(temp, ec);
        std::fprintf(stderr, "layout: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("layout: %s: %d tools run, %d objects changed, written to %s\n", file.c_str(), r.toolsRun,
                r.objectsChanged, out.c_str());
    return 0;
}
