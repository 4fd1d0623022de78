#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/files/ScoreViewArchiveSupport.h"
#include "model/core/ArchiveContext.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;
class ScoreView;

// The root object of the score file and of the exchange file, archived as
// "ScoreView": writes a score document's fields, then its nested objects, in
// the fixed order of the format (typed form) or under their field names (keyed
// form), and reads a new document back, older versions widened or defaulted.
// Each nested object reads the version of the file through the archive context
// this object sets for the time of the reading.
class ScoreViewArchive final : public Archivable {
public:
    // For reading: the document is made while reading.
    ScoreViewArchive();
    // For writing a document the caller keeps.
    explicit ScoreViewArchive(ScoreView& score);
    ~ScoreViewArchive() override;

    static constexpr int32_t oldestReadableVersion = 150;

    std::string_view archiveClassName() const override { return "ScoreView"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;
    static void registerClass(ClassRegistry& registry);

    // The document read, its objects linked to the document and to each other
    // now (see finishReadingScore) rather than as the reading ends, so that a
    // reader can let go of what only the reading needed beside the linking;
    // null before reading or after it was taken.
    std::unique_ptr<ScoreView> takeScore();

private:
    void encodeTyped(Coder& coder, ScoreView& score);
    void decodeTyped(Coder& coder, ScoreView& score, int32_t version);
    void encodeKeyed(Coder& coder, ScoreView& score);
    void decodeKeyed(Coder& coder, ScoreView& score, int32_t version);

    ScoreView* m_writing = nullptr;
    std::unique_ptr<ScoreView> m_read;
    // The context the document was read in, which its linking reads too.
    ArchiveContext m_readContext;
    ScoreArchiveItem m_item;
};

// The common ending of both readers, once the reading is done: old
// sound-message values repaired, the nested objects linked to the document and
// to each other, the document clean.
void finishReadingScore(ScoreView& score, int32_t version);

// Checks a version read from a file; ArchiveError when it is not one this
// program reads.
void checkScoreVersion(int32_t version);

}  // namespace tessarel
