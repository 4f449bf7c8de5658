#include "engine/assets/resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/layer_mask.h"
#include "engine/core/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

struct LoaderEntry {
    std::string extension;
    std::string jsonKind;  // "" for non-JSON, "*" for any JSON document
    std::type_index produces;
    AssetLoader load;
    const std::type_info* producesInfo;
};

struct CacheEntry {
    std::type_index produces;
    std::unique_ptr<Asset> asset;
    bool added = false;  ///< made at run time (Resources::Add), not loaded from a file
};

struct State {
    std::string root;
    std::vector<LoaderEntry> loaders;
    std::map<std::string, std::vector<CacheEntry>> cache;
};

State& S() {
    static State s;
    return s;
}

bool ReadFile(const std::string& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

/// Whether a file, with every link on its way followed, lies inside the
/// resource root: a link out of the folder would let content read any file.
bool InsideRoot(const fs::path& file) {
    std::error_code ec;
    fs::path root(S().root);  // made canonical by SetRoot, unless that failed
    if (!root.is_absolute()) root = fs::weakly_canonical(root, ec);
    fs::path real = fs::canonical(file, ec);
    if (ec) return false;
    auto r = root.begin();
    auto f = real.begin();
    for (; r != root.end(); ++r, ++f)
        if (f == real.end() || *r != *f) return false;
    return true;
}

/// Parses a JSON document; on a syntax error `error` says where (line and column).
bool ParseJson(const std::string& bytes, nlohmann::json& doc, std::string& error) {
    try {
        doc = nlohmann::json::parse(bytes);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." without the tag
        // (a number too large for a double is an out_of_range error, with no position).
        std::string what = e.what();
        size_t cut = what.find("] ");
        error = "not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2));
        return false;
    }
}

std::vector<std::string> KnownExtensions() {
    std::vector<std::string> exts;
    for (auto& l : S().loaders)
        if (std::find(exts.begin(), exts.end(), l.extension) == exts.end()) exts.push_back(l.extension);
    if (std::find(exts.begin(), exts.end(), ".txt") == exts.end()) exts.push_back(".txt");
    return exts;
}

}  // namespace

void Resources::SetRoot(const std::string& folder) {
    Clear();
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    S().root = ec ? folder : p.string();
}

const std::string& Resources::Root() {
    return S().root;
}

std::optional<std::string> Resources::Normalize(const std::string& path) {
    auto refuse = [&](const char* why) -> std::optional<std::string> {
        log::Warn("resources: refused path '{}': {}", path, why);
        return std::nullopt;
    };
    if (path.empty()) return refuse("empty path");
    if (path.find('\\') != std::string::npos) return refuse("backslashes are not allowed");
    if (path[0] == '/' || path[0] == '~') return refuse("absolute paths are not allowed");
    if (path.size() > 1 && path[1] == ':') return refuse("absolute paths are not allowed");
    if (path.find('\0') != std::string::npos) return refuse("NUL in path");
    std::string out;
    size_t i = 0;
    while (i <= path.size()) {
        size_t cut = path.find('/', i);
        std::string seg = path.substr(i, cut == std::string::npos ? std::string::npos : cut - i);
        if (seg == "..") return refuse("'..' is not allowed");
        if (!seg.empty() && seg != ".") {
            if (!out.empty()) out += '/';
            out += seg;
        }
        if (cut == std::string::npos) break;
        i = cut + 1;
    }
    if (out.empty()) return refuse("empty path");
    return out;
}

std::string Resources::FindFile(const std::string& path) {
    auto norm = Normalize(path);
    if (!norm || S().root.empty()) return {};
    fs::path base = fs::path(S().root) / *norm;
    std::error_code ec;
    for (const std::string& ext : KnownExtensions()) {
        fs::path f = base;
        f += ext;
        if (fs::is_regular_file(f, ec)) return InsideRoot(f) ? f.string() : std::string();
    }
    if (base.has_extension() && fs::is_regular_file(base, ec) && InsideRoot(base)) return base.string();
    return {};
}

void Resources::RegisterLoader(const std::string& extension, const std::string& jsonKind,
                               const std::type_info& produces, AssetLoader loader) {
    auto& ls = S().loaders;
    std::type_index ti(produces);
    for (auto& l : ls) {
        if (l.extension == extension && l.jsonKind == jsonKind && l.produces == ti) {
            l.load = std::move(loader);
            return;
        }
    }
    ls.push_back(LoaderEntry{extension, jsonKind, ti, std::move(loader), &produces});
}

Asset* Resources::Add(const std::string& path, std::unique_ptr<Asset> asset) {
    auto norm = Normalize(path);
    if (!norm || !asset) return nullptr;
    Asset* raw = asset.get();
    raw->resourcePath = *norm;
    if (raw->name.empty()) raw->name = fs::path(*norm).filename().string();
    S().cache[*norm].push_back(CacheEntry{std::type_index(typeid(*raw)), std::move(asset), true});
    return raw;
}

namespace {
// Loaders running on this thread, by path: a file that (through its own
// fields) asks for itself again must not run the same loader again, or the
// load recurses until the stack is gone.
thread_local std::vector<std::pair<std::string, const void*>> activeLoads;
struct ActiveLoad {
    ActiveLoad(const std::string& p, const void* l) { activeLoads.emplace_back(p, l); }
    ~ActiveLoad() { activeLoads.pop_back(); }
    static bool Running(const std::string& p, const void* l) {
        for (auto& [ap, al] : activeLoads)
            if (al == l && ap == p) return true;
        return false;
    }
};
}  // namespace

Asset* Resources::LoadAny(const std::type_info& want, const std::function<bool(Asset*)>& accepts,
                          const std::string& path, std::string* error) {
    auto setError = [&](const std::string& e) {
        if (error) *error = e;
    };
    auto norm = Normalize(path);
    if (!norm) {
        setError("refused resource path \"" + path + "\"");
        return nullptr;
    }
    std::type_index wantIdx(want);
    auto& entries = S().cache[*norm];
    for (auto& e : entries)
        if (e.produces == wantIdx && accepts(e.asset.get())) return e.asset.get();
    for (auto& e : entries)
        if (accepts(e.asset.get())) return e.asset.get();

    if (S().root.empty()) {
        setError("no resource root is set");
        return nullptr;
    }
    fs::path base = fs::path(S().root) / *norm;
    std::error_code ec;
    std::vector<std::pair<std::string, std::string>> files;  // file, extension
    for (const std::string& ext : KnownExtensions()) {
        fs::path f = base;
        f += ext;
        if (fs::is_regular_file(f, ec)) files.emplace_back(f.string(), ext);
    }
    if (base.has_extension() && fs::is_regular_file(base, ec))
        files.emplace_back(base.string(), base.extension().string());
    if (files.empty()) {
        setError("no resource at \"" + *norm + "\"");
        return nullptr;
    }
    std::string lastError;
    for (auto& [file, ext] : files) {
        if (!InsideRoot(file)) {
            lastError = file + ": a link to a file outside the resource folder; refused";
            log::Error("resources: {}", lastError);
            continue;
        }
        std::string bytes;
        if (!ReadFile(file, bytes)) {
            lastError = "cannot read " + file;
            log::Error("resources: {}", lastError);
            continue;
        }
        nlohmann::json doc;
        bool isJson = ext == ".json";
        std::string kind;
        if (isJson) {
            std::string syntax;
            if (!ParseJson(bytes, doc, syntax)) {
                lastError = file + ": " + syntax;
                log::Error("resources: {}", lastError);
                continue;
            }
            if (doc.is_object() && doc.contains("kind") && doc["kind"].is_string())
                kind = doc["kind"].get<std::string>();
        }
        // Loaders that make exactly the wanted type first, then the others.
        std::vector<const LoaderEntry*> cands;
        for (auto& l : S().loaders) {
            if (l.extension != ext) continue;
            if (isJson && l.jsonKind != "*" && l.jsonKind != kind) continue;
            cands.push_back(&l);
        }
        std::stable_partition(cands.begin(), cands.end(),
                              [&](const LoaderEntry* l) { return l->produces == wantIdx; });
        for (const LoaderEntry* l : cands) {
            bool cached = false;
            for (auto& e : S().cache[*norm])
                if (e.produces == l->produces) cached = true;
            if (cached) continue;
            if (ActiveLoad::Running(*norm, l)) {
                lastError = file + ": refers to itself";
                log::Error("resources: {}", lastError);
                continue;
            }
            ResourceFile rf{*norm, file, ext, &bytes, isJson ? &doc : nullptr};
            std::string err;
            std::unique_ptr<Asset> asset;
            ActiveLoad guard(*norm, l);
            try {
                asset = l->load(rf, err);
            } catch (const std::exception& ex) {
                err = ex.what();
            }
            if (!asset) {
                // Loaders log their own detailed errors; only a silent failure is logged here.
                if (err.empty()) log::Error("resources: {}: could not be loaded", file);
                lastError = err.empty() ? file + ": could not be loaded" : err;
                continue;
            }
            asset->resourcePath = *norm;
            if (asset->name.empty()) asset->name = fs::path(*norm).filename().string();
            Asset* raw = asset.get();
            S().cache[*norm].push_back(CacheEntry{l->produces, std::move(asset)});
            if (accepts(raw)) return raw;
        }
    }
    setError(lastError.empty() ? "no asset of the wanted kind at \"" + *norm + "\"" : lastError);
    return nullptr;
}

std::vector<std::string> Resources::List(const std::string& folder) {
    std::vector<std::string> out;
    auto norm = folder.empty() ? std::optional<std::string>("") : Normalize(folder);
    if (!norm || S().root.empty()) return out;
    fs::path dir = fs::path(S().root) / *norm;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::path(*norm) / e.path().stem();
        std::string r = rel.generic_string();
        if (!r.empty() && r[0] == '/') r = r.substr(1);
        if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto norm = Normalize(path);
    if (!norm || S().root.empty()) return std::nullopt;
    fs::path base = fs::path(S().root) / *norm;
    std::error_code ec;
    fs::path txt = base;
    txt += ".txt";
    std::string bytes;
    for (int i = 0; i < 2; ++i) {
        const fs::path& f = i == 0 ? txt : base;
        if (i == 1 && !base.has_extension()) continue;
        if (!fs::is_regular_file(f, ec)) continue;
        if (!InsideRoot(f)) {
            log::Error("resources: {}: a link to a file outside the resource folder; refused", f.string());
            return std::nullopt;
        }
        if (ReadFile(f.string(), bytes)) return bytes;
    }
    return std::nullopt;
}

void Resources::UnloadUnusedAssets() {
    // Assets are weakly referenced (Ref<T>), so whether anything still uses one
    // cannot be told from here without a scan of every field; the cache keeps
    // loaded assets and only drops entries whose asset was destroyed.
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        if (it->second.empty()) {
            it = S().cache.erase(it);
        } else {
            ++it;
        }
    }
}

void Resources::Clear() {
    S().cache.clear();
}

namespace {

/// The asset type the game loads a file of this extension and JSON kind as:
/// the type made by the loader registered for exactly that kind (not the
/// plain-text loader that takes any JSON). Null when no loader takes it.
const LoaderEntry* LoaderFor(const std::string& ext, const std::string& kind) {
    const LoaderEntry* any = nullptr;
    for (const auto& l : S().loaders) {
        if (l.extension != ext) continue;
        if (ext == ".json" && l.jsonKind == kind) return &l;
        if (ext != ".json" && !any) any = &l;
    }
    return any;
}

/// Drops what was loaded from files, keeping what was made at run time.
void ClearLoaded() {
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [](const CacheEntry& e) { return !e.added; }),
                   list.end());
        it = list.empty() ? S().cache.erase(it) : std::next(it);
    }
}

/// Adds "<rel>: <line>" for each error line not already reported.
void AddLines(std::vector<std::string>& out, const std::string& rel, const std::vector<std::string>& lines,
              const std::string& already) {
    for (std::string line : lines) {
        // Loaders prefix their lines ("template: <file>: ..."); the file is named once.
        if (size_t at = line.find(rel + ":"); at != std::string::npos) line = line.substr(at);
        if (!already.empty() && (line.find(already) != std::string::npos || already.find(line) != std::string::npos))
            continue;
        // A line another loader logged about a file this one refers to ("data
        // asset: <other file>: ...") repeats what is already reported for it.
        const size_t colon = line.find(": ");
        const std::string tail = colon == std::string::npos ? line : line.substr(colon + 2);
        bool repeated = false;
        for (const std::string& done : out)
            repeated |= done.rfind(rel + ":", 0) == 0 && done.find(tail) != std::string::npos;
        if (repeated) continue;
        std::string entry = line.rfind(rel + ":", 0) == 0 ? line : rel + ": " + line;
        if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(std::move(entry));
    }
}

/// Checks of settings files, which their owners read as plain data.
void CheckSettings(const std::string& rel, const nlohmann::json& doc, std::vector<std::string>& out) {
    std::string kind = doc["kind"].get<std::string>();
    if (kind == "layers") {
        std::string err;
        if (!LayerMask::LoadNamesFromText(doc.dump(), &err)) out.push_back(rel + ": " + err);
        return;
    }
    // Values naming scenes ("startScene": "Splash") must name one that exists.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key.size() < 5 || key.compare(key.size() - 5, 5, "Scene") != 0) continue;
        if (!it.value().is_string()) {
            out.push_back(rel + ": /" + key + ": expected a scene name, got " + it.value().type_name());
            continue;
        }
        std::string scene = "scenes/" + it.value().get<std::string>();
        if (!Resources::Normalize(scene) || Resources::FindFile(scene).empty())
            out.push_back(rel + ": /" + key + ": no scene \"" + it.value().get<std::string>() + "\"");
    }
}

}  // namespace

std::vector<std::string> Resources::CheckAll() {
    std::vector<std::string> failures;
    if (S().root.empty()) {
        failures.push_back("no resource root is set");
        return failures;
    }
    std::error_code ec;
    auto known = KnownExtensions();
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(S().root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec) && !InsideRoot(it->path())) {
            failures.push_back(it->path().lexically_relative(S().root).generic_string() +
                               ": a link to something outside the resource folder; refused");
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec)) files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        std::string ext = f.extension().string();
        fs::path rel = f.lexically_relative(S().root);
        std::string relStr = rel.generic_string();
        if (std::find(known.begin(), known.end(), ext) == known.end()) {
            if (relStr.rfind("shaders/", 0) == 0 || ext == ".md") continue;  // read by the renderer / docs
            failures.push_back(relStr + ": unknown file type '" + ext + "'");
            continue;
        }
        std::string bytes;
        if (!ReadFile(f.string(), bytes)) {
            failures.push_back(relStr + ": cannot be read");
            continue;
        }
        if (ext == ".txt") {
            // "GameConfigData/LevelData.json.txt": a table the game parses as JSON.
            nlohmann::json table;
            std::string syntax;
            if (relStr.ends_with(".json.txt") && !ParseJson(bytes, table, syntax))
                failures.push_back(relStr + ": " + syntax);
            continue;
        }
        std::string kind;
        nlohmann::json doc;
        if (ext == ".json") {
            std::string syntax;
            if (!ParseJson(bytes, doc, syntax)) {
                failures.push_back(relStr + ": " + syntax);
                continue;
            }
            if (!doc.is_object() || !doc.contains("kind") || !doc["kind"].is_string()) {
                failures.push_back(relStr + ": /: a JSON resource needs a top-level \"kind\"");
                continue;
            }
            kind = doc["kind"].get<std::string>();
        }
        const LoaderEntry* loader = LoaderFor(ext, kind);
        if (!loader) {
            failures.push_back(relStr + ": /kind: unknown kind \"" + kind + "\"");
            continue;
        }
        // Each file on its own, from an empty cache: what it refers to is
        // loaded again, so that a broken reference is reported with the file
        // that makes it, and errors that a loader only logs (a file that is
        // not a font) are reported too.
        ClearLoaded();
        std::string err;
        const std::type_index want = loader->produces;
        log::Capture capture;
        Asset* a = LoadAny(
            *loader->producesInfo, [want](Asset* asset) { return std::type_index(typeid(*asset)) == want; },
            (rel.parent_path() / rel.stem()).generic_string(), &err);
        std::vector<std::string> logged = capture.AtLeast(log::Level::Error);
        if (!a) failures.push_back(err.rfind(relStr + ":", 0) == 0 ? err : relStr + ": " + err);
        AddLines(failures, relStr, logged, a ? std::string() : err);
        if (a && ext == ".json" && (kind == "settings" || kind == "layers")) CheckSettings(relStr, doc, failures);
    }
    ClearLoaded();
    return failures;
}

}  // namespace engine
