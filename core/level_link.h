#pragma once
// What toolkit components below the game may ask of the game's level flow:
// whether play is stopped, the root of the current level instance, and the
// catalogue's template lists ("monsterList", "bulletList", "gameEffect").
// The game installs the answers when its types are registered; until then,
// or with nothing installed, play runs, there is no level root and every
// list is empty. Tests install their own.
#include <functional>
#include <string_view>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

class LevelLink {
public:
    using TemplateList = std::vector<engine::Ref<engine::Template>>;
    struct Hooks {
        std::function<bool()> isPlayStopped;
        std::function<engine::Transform*()> levelRoot;
        std::function<TemplateList(std::string_view listName)> catalogueList;
    };

    /// Replaces every hook (an empty Hooks removes them).
    static void Install(Hooks hooks) { Slot() = std::move(hooks); }

    [[nodiscard]] static bool IsPlayStopped() { return Slot().isPlayStopped && Slot().isPlayStopped(); }
    [[nodiscard]] static engine::Transform* LevelRoot() {
        return Slot().levelRoot ? Slot().levelRoot() : nullptr;
    }
    [[nodiscard]] static TemplateList CatalogueList(std::string_view listName) {
        return Slot().catalogueList ? Slot().catalogueList(listName) : TemplateList{};
    }
    /// Entry `index` of the named list; null (with a log line naming the list
    /// and what wanted it) when the list is too short or the entry is missing.
    static engine::Template* CatalogueEntry(std::string_view listName, size_t index, std::string_view who);

private:
    static Hooks& Slot() {
        static Hooks hooks;
        return hooks;
    }
};
