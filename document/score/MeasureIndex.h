#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

// Where each measure of a score is laid out: one entry per system, in measure
// order, so a measure finds its page, system and spine by a binary search
// instead of a walk over every page and system. Re-anchoring asks this for
// every object, so a walk would make large scores crawl.
//
// The index is rebuilt lazily on the first lookup after invalidate(); every
// operation that changes which measures a system or page shows invalidates it.
// Lookups from several threads at once are safe once it is built (a lookup on
// one thread first), as long as nothing changes the layout meanwhile.
class MeasureIndex {
public:
    struct Location {
        Page* page = nullptr;
        System* system = nullptr;
        MSpine* spine = nullptr;
        int32_t pageIndex = -1;
    };

    void invalidate() { m_valid = false; }
    bool isValid() const { return m_valid; }
    // The location of a measure; all nullptr (page index -1) when no system of
    // the pages shows it.
    Location locate(const std::vector<std::shared_ptr<Page>>& pages, int32_t measure);

private:
    struct Entry {
        int32_t first = 0;
        int32_t last = 0;
        int32_t pageIndex = 0;
        Page* page = nullptr;
        System* system = nullptr;
    };

    void rebuild(const std::vector<std::shared_ptr<Page>>& pages);
    Location find(int32_t measure) const;

    std::vector<Entry> m_entries;
    // The entry the last lookup found: layout asks for one measure's objects in
    // a row, so most lookups land there again without a search. Pages drawn side
    // by side look measures up at once, so it is an atomic; relaxed, as any entry
    // is checked before use and one thread's may be another's.
    mutable std::atomic<std::size_t> m_lastFound {0};
    bool m_valid = false;
};

}  // namespace tessarel
