/*
 * Reports a rejected range as one error line; it changes no data itself.
 */
#include "util/collection_detail.h"

#include "engine/core/log.h"

void collection_detail::LogBadRange(std::string_view op, long long at, long long n, size_t size) {
    engine::log::Error("{}: {} elements at {} do not fit a sequence of {}; nothing written", op, n, at, size);
}
