#pragma once

/// A record sorted by its key, carrying its index from before the sort.
struct SortData {
    float SortPoint = 0.0f;
    int IndexBeforeSort = 0;
};
