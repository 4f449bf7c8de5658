/*
 * Fetches one catalogue template by list name and index, turning a short list or an empty entry
 * into a warning and null.
 */
#include "core/level_link.h"

#include "engine/core/log.h"

engine::Template* LevelLink::CatalogueEntry(std::string_view listName, size_t index, std::string_view who) {
    const TemplateList list = CatalogueList(listName);
    engine::Template* tpl = index < list.size() ? list[index].get() : nullptr;
    if (!tpl)
        engine::log::Warn("{}: the catalogue's {} has no entry {} (it holds {}); skipped", who, listName, index,
                          list.size());
    return tpl;
}
