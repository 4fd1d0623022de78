#pragma once

#include <cstdint>

namespace tessarel {

// The operation running while archived classes are written or read; they
// choose their form by it.
enum Activity : int {
    Idle = 0,
    CutCopyDelete = 1,
    InsertPaste = 2,
    ReadingScore = 3,
    SavingScore = 4,
    ExactPaste = 6,
    PageViewInsert = 7,
    UndoRedo = 8,
    Printing = 9,
    PartExtraction = 10,
    PictureExport = 13,
    WrappingMeasures = 14,
    WritingKeyedArchive = 15,
};

// The format version written by this program.
inline constexpr int currentFileVersion = 353;

// What an archived class needs to know about the operation running while it is
// written or read: the controller's activity code, the format version of the
// file being read and whether the keyed exchange archive is being read. The
// document sets it for the duration of an archive operation with
// ArchiveContextScope; outside any scope it describes an idle program writing
// the current version.
struct ArchiveContext {
    int32_t activity = 0;
    int32_t readVersion = 0;
    bool importFromIPad = false;

    // The context of the innermost scope on this thread.
    static const ArchiveContext& current();

    // A value group first written in firstVersion is read unless a score file
    // older than that is being read; every other reading takes the current form.
    bool carries(int32_t firstVersion) const;
    // Objects read during any activity but reading a score and exact paste drop
    // their links to other objects.
    bool keepsLinks() const;
};

// Makes a context current on this thread for its lifetime.
class ArchiveContextScope {
public:
    explicit ArchiveContextScope(const ArchiveContext& context);
    ~ArchiveContextScope();
    ArchiveContextScope(const ArchiveContextScope&) = delete;
    ArchiveContextScope& operator=(const ArchiveContextScope&) = delete;

private:
    const ArchiveContext* m_previous;
    ArchiveContext m_context;
};

}  // namespace tessarel
