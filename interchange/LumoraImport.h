#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "model/lumora/LumoraImage.h"

namespace tessarel {

class LMImage;
class LMLumoraImage;
class LMLumoraText;
class LMLumoraMultiBeam;
class LMStaff;
class ScoreView;

// Turns the records of a Lumora file into the Lumora objects of a score read
// into one measure per page: each record's type chooses the object, its
// fields set the object's, and the object joins the first voice of its staff
// in its page's measure at the beat of its x. Sub-beams join the multi-beam
// last read, across page breaks too. Records of kinds this reader does not
// make yet are counted, not made; summaryLine() names them.
class LumoraImport {
public:
    // The page height (points) turns the file's y, measured down, into page y.
    LumoraImport(ScoreView& score, float pageHeight);

    // One converted record of page p (words already in host order).
    void importLumoraOnPage(const LumoraImage& record, int32_t page);
    // A text record with its style and characters.
    void newImportLumoraTextOnPage(const LumoraImage& record, const LumoraImage& style, const std::string& text, int32_t page);

    // The objects made, and the records skipped by type.
    int32_t madeCount() const { return m_made; }
    const std::map<int32_t, int32_t>& skipped() const { return m_skipped; }
    // "skipped 3 records of kinds not read yet (types 20 x2, 77)", or empty.
    std::string summaryLine() const;
    LMLumoraMultiBeam* lastBeam() const { return m_lastBeam; }

    // The operations of the dispatch, one per kind of object.
    void createLMStaffOnPage(const LumoraImage& record, int32_t page);
    void createLMRestOnPage(const LumoraImage& record, int32_t page);
    void createLMNoteOnPage(const LumoraImage& record, int32_t page);
    void createLMBeamOnPage(const LumoraImage& record, int32_t page);
    void createLMMultiBeamOnPage(const LumoraImage& record, int32_t page);
    void createLMSubBeamOnPage(const LumoraImage& record, int32_t page);
    void createLMBarlineOnPage(const LumoraImage& record, int32_t page);
    void createLMClefOnPage(const LumoraImage& record, int32_t page);
    void createLMAccOnPage(const LumoraImage& record, int32_t page);
    void createLMDynamicsOnPage(const LumoraImage& record, int32_t page);
    void createLMOrnamentOnPage(const LumoraImage& record, int32_t page);
    void createLMTimeSigOnPage(const LumoraImage& record, int32_t page);
    void createLMGraphicsOnPage(const LumoraImage& record, int32_t page);
    void createLMSlurOnPage(const LumoraImage& record, int32_t page);
    void createLMCurveOnPage(const LumoraImage& record, int32_t page);
    void createLMOldTextOnPage(const LumoraImage& record, int32_t page);
    void skipRecord(const LumoraImage& record, int32_t page);

private:
    float xOf(int16_t h) const;
    float yOf(int16_t v) const;
    LMStaff* staffNear(float y, int32_t page) const;
    LMStaff* topStaffOf(int32_t page) const;
    // Score, id, steps and the measure of page p at the beat of x1.
    // Erasers go one voice up from their staff's first.
    void place(const std::shared_ptr<LMImage>& image, int32_t page, int32_t voiceOffset = 0);
    // Score, id, page, staff near staffY, voice, size, colour, the score's text
    // list and the measure of page p at the beat of x.
    void placeText(const std::shared_ptr<LMLumoraText>& text, const LumoraImage& record, float staffY, float x, int32_t page);
    // The first point of the record, the staff near it, the record kept.
    void setUpSign(LMLumoraImage& image, const LumoraImage& record, int32_t page) const;

    ScoreView& m_score;
    float m_pageHeight;
    LMLumoraMultiBeam* m_lastBeam = nullptr;
    int32_t m_made = 0;
    std::map<int32_t, int32_t> m_skipped;
};

}  // namespace tessarel
