#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/LMImage.h"

namespace tessarel {

template <class Owner>
class FieldTable;
struct DrawContext;
class LumoraRecordWriter;

// The brace set of one system: its left barline and the braces and brackets at
// its left edge. Braces that overlap earlier ones are drawn further left.
class LMSystemBrace : public LMImage {
public:
    using BraceList = std::vector<std::shared_ptr<LMBrace>>;
    static constexpr int32_t systemBraceCode = 5;

    LMSystemBrace() { setRoutineCode(systemBraceCode); }

    // The brace code of a command's brace kind 0-4: bracket, piano brace, thin
    // bracket, line, none; none for kinds outside the table.
    static int32_t braceConvert(int32_t kind);

    // The brace takes this owner and its point size and moves one step left for
    // every brace already in the list that it overlaps.
    void addBrace(std::shared_ptr<LMBrace> brace);
    const BraceList& braceList() const { return m_braceList; }
    void setBraceList(BraceList braces) { m_braceList = std::move(braces); }
    // The first brace covering the staff index, or nullptr.
    LMBrace* getBraceOnStaff(int32_t index) const;
    // Removes the last brace covering the index (a reversed brace covers only its
    // two ends).
    void removeBraceOnStaff(int32_t index);
    // The last brace covering the index takes the code of the kind.
    void changeBraceOnStaff(int32_t kind, int32_t index);

    void braceWithAbove(int32_t index);
    void braceWithBelow(int32_t index);
    void adjustBracesAfter(int32_t index);
    void deleteStaff(int32_t index);

    System* system() const { return m_system; }
    void setSystem(System* system) { m_system = system; }
    // The top of the system's first staff and the bottom of its last.
    float top() const;
    float bottom() const;
    // Where the left barline ends: the bottom of the lowest staff with lines.
    float leftBarlineBottom() const;
    // Whether the left barline is drawn: always with two or more staves; with one
    // only under a brace that is drawn.
    bool drawsLeftBarline() const;

    // The left barline (when drawsLeftBarline), then every brace
    // (drawing/score/LMSystemBraceDrawing.cpp).
    void drawLeftBarline(const DrawContext& context) const;
    // Every brace takes its place from this set's x1 and its staves.
    void placeBraces();

    // Around the left barline and every brace where it was last placed.
    Rect getEraseRect() const override;
    // The braces and, where the system has one, the barline joining its staves at
    // their start.
    void drawImage(const DrawContext& context) override;
    void linkObjects(Score* score, System* system);
    // (interchange/score/LMSystemBraceExport.cpp) The left barline's record from
    // the first staff's top to the last staff's bottom, then every brace's.
    void writeLMImage(LumoraRecordWriter& out) const;

    std::string_view archiveClassName() const override { return "LMSystemBrace"; }
    // A copy owns copies of the braces.
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // The archived fields, listed once for both archive forms and copying.
    static const FieldTable<LMSystemBrace>& archiveFields();
    void releaseReferences() override { m_braceList.clear(); }
    static void registerClass(ClassRegistry& registry);

private:
    BraceList m_braceList;
    System* m_system = nullptr;
};

}  // namespace tessarel
