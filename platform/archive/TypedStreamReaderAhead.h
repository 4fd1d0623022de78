#pragma once

// What a typed stream's reader keeps while items are decoded ahead on other
// threads; shared by the reader's source files only.
#include "platform/archive/TypedStreamReader.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace tessarel {

// The strings, classes and named entries (classes and C strings) before an
// item, as the scan found them: made again only when they grew.
struct TypedStreamReader::Tables {
    std::vector<std::string> strings;
    std::vector<ClassEntry> classes;
    // By their places in the whole table, in order.
    std::vector<std::uint32_t> namedAt;
    std::vector<ShadowEntry> named;
};

// One item: where it lies and the tables at its start, as the scan found them.
// Written by the scan until it is published, then by the worker that took it
// until it leaves Taken, then read by the decoding thread alone.
struct TypedStreamReader::AheadPart {
    // Where an item set no group start of its own.
    static constexpr std::size_t noGroupStart = std::numeric_limits<std::size_t>::max();
    enum State : std::uint8_t { Waiting, Taken, Done, Stopped, Dropped };
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t entries = 0;
    std::size_t endEntries = 0;
    std::shared_ptr<const Tables> tables;
    std::atomic<std::uint8_t> state {Waiting};
    std::vector<Entry> made;
    std::uint64_t spent = 0;
    int deepest = 0;
    std::size_t groupStart = noGroupStart;
    std::vector<std::uint32_t> consulted;
    // The decoding thread's: taken or let go.
    bool settled = false;
};

class TypedStreamReader::Ahead {
public:
    // Set in published once the scan is over.
    static constexpr std::size_t scanOver = std::size_t {1} << 63;

    Ahead(std::size_t capacity, const DecodeBudget& budget) : parts(capacity), budget(budget) {}
    ~Ahead() { stopAndJoin(); }
    Ahead(const Ahead&) = delete;
    Ahead& operator=(const Ahead&) = delete;

    void stopAndJoin()
    {
        stopAll.store(true, std::memory_order_relaxed);
        if (scanner.joinable())
            scanner.join();
        for (std::thread& thread : threads)
            if (thread.joinable())
                thread.join();
    }

    void scan(Scan& pass);

    // Parts are taken in order, as the decoding thread will want them, once
    // the scan has published them.
    void work(const TypedStreamReader& owner);

    // Room for as many items as the scanned bytes can hold.
    std::vector<AheadPart> parts;
    // How many parts the scan has published (and scanOver once it is over).
    std::atomic<std::size_t> published {0};
    // The budget as it stood when the parts were handed out, for the workers to copy.
    const DecodeBudget budget;
    // The place the decoding thread last looked for an item at.
    std::atomic<std::size_t> readAt {0};
    // The decoding thread's: how many of the scan's strings and classes it
    // found its own equal to, and whether it found one not.
    std::size_t checkedStrings = 0;
    std::size_t checkedClasses = 0;
    bool diverged = false;
    std::size_t heapShare = 0;
    std::function<bool()> asRead;
    // Whether the decoding thread waits at each item for the scan and a worker.
    bool waits = false;
    std::atomic<std::size_t> next {0};
    std::atomic<bool> stopAll {false};
    std::thread scanner;
    std::vector<std::thread> threads;
};

} // namespace tessarel
