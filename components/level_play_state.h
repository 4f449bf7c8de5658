#pragma once
// Whether the level is stopped, as the steering components read it. The level
// flow lives above this kit, so it installs the query when its types are
// registered; with no query installed (a sample, a test) play is never stopped.

class LevelPlayState {
public:
    using StoppedQuery = bool (*)();
    /// Installs the query; null removes it.
    static void SetQuery(StoppedQuery query);
    /// True when a query is installed and says the level is stopped.
    static bool IsStopped();

private:
    static inline StoppedQuery query_ = nullptr;
};
