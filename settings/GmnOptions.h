#pragma once

#include <array>
#include <cstdint>

namespace tessarel {

// The options of the GMN interchange: the export level (0 notes and rests
// only, 1 basic, 2 advanced), the export check boxes, the graphics box, the
// import's beaming box and the two writer switches of the same panel. They
// live for the run only, starting at the panel's own choices; nothing is
// saved. The GMN writer and the score objects' GMN output ask the queries;
// the level gates every box, so levels 0 and 1 write no layout, spacing, beam
// or slur data whatever the boxes say. The options panel (views) edits one of
// these; the controller owns it.
class GmnOptions {
public:
    // Rows of the export matrix.
    enum class ExportRow : int32_t { pageLayout = 0, systemLayout, staffLayout, spacing, beamData, slurData, fontData };
    static constexpr int32_t exportRowCount = 7;
    static constexpr int32_t highestLevel = 2;

    // The comment line the export writes near the top of a file for a level;
    // levels outside 0-2 take level 0's.
    static const char* levelComment(int32_t level);

    // 0, 1 or 2; a level outside that range is clamped.
    int32_t guidoLevel() const { return m_level; }
    void setGuidoLevel(int32_t level);

    bool exportRow(ExportRow row) const { return m_exportRows[index(row)]; }
    void setExportRow(ExportRow row, bool on) { m_exportRows[index(row)] = on; }
    bool includeGraphicsBox() const { return m_graphicsBox; }
    void setIncludeGraphicsBox(bool on) { m_graphicsBox = on; }
    // Row 0 of the import matrix; read by no reader yet.
    void setImportBeamNotes(bool on) { m_importBeamNotes = on; }

    // ---- The writer's and reader's questions ----
    bool gdImportBeamNotes() const { return m_importBeamNotes; }
    bool shouldIncludeGraphics() const { return m_level != 0 && m_graphicsBox; }
    bool includeGuidoPageLayout() const { return advanced(ExportRow::pageLayout); }
    bool includeGuidoSystemLayout() const { return advanced(ExportRow::systemLayout); }
    bool includeGuidoStaffLayout() const { return advanced(ExportRow::staffLayout); }
    bool isGuidoSpacingOn() const { return advanced(ExportRow::spacing); }
    bool includeGuidoBeamData() const { return advanced(ExportRow::beamData); }
    bool includeGuidoSlurData() const { return advanced(ExportRow::slurData); }
    bool includeGuidoFontData() const { return advanced(ExportRow::fontData); }

    // The writer's data type choice (the selected tag) and whether each GMN
    // note goes on its own line.
    int32_t guidoDataType() const { return m_dataType; }
    void setGuidoDataType(int32_t type) { m_dataType = type; }
    bool gdShouldUseCR() const { return m_useCR; }
    void setGdShouldUseCR(bool onOwnLines) { m_useCR = onOwnLines; }

private:
    static std::size_t index(ExportRow row) { return static_cast<std::size_t>(row); }
    bool advanced(ExportRow row) const { return m_level >= highestLevel && exportRow(row); }

    int32_t m_level = 0;
    std::array<bool, exportRowCount> m_exportRows {};
    bool m_graphicsBox = false;
    bool m_importBeamNotes = false;
    int32_t m_dataType = 0;
    bool m_useCR = false;
};

}  // namespace tessarel
