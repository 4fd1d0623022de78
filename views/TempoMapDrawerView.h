#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QTabWidget;
class QTableWidget;

namespace tessarel {

class TempoMap;
class TempoMapTable;

// The tempo-map drawer: the "Use Tempo Map" switch and the map's 120 entries
// in three tabs of 40 rows (measure, beat, note value, tempo, and how the
// tempo travels into the next entry). The drawer edits the score's map in
// place, so the next performance plays what it shows.
class TempoMapDrawerView : public QWidget {
    Q_OBJECT
public:
    static constexpr int sections = 3;
    // Columns of a section's table.
    enum Column : int { MeasureColumn = 0, BeatColumn = 1, NoteValueColumn = 2, TempoColumn = 3, PathColumn = 4 };

    explicit TempoMapDrawerView(TempoMap& map, QWidget* parent = nullptr);
    ~TempoMapDrawerView() override;

    QCheckBox* useTempoMap() const { return m_use; }
    QTabWidget* sectionTabs() const { return m_tabs; }
    // tempoAllOutlet, tempoAll2Outlet and tempoAll3Outlet.
    QTableWidget* tempoAllOutlet(int section) const { return m_tables[static_cast<std::size_t>(section % sections)]; }
    // A cell's note-value or path pop-up.
    QComboBox* noteValuePopUp(int section, int row) const;
    QComboBox* pathPopUp(int section, int row) const;

    // Every cell shown again from the map (after the map changed elsewhere).
    void localTransferTempoData();

private:
    void cellEdited(int section, int row, int column);
    void sortTempoMap();
    void clearTempoMap();

    TempoMap& m_map;
    std::unique_ptr<TempoMapTable> m_table;
    QCheckBox* m_use = nullptr;
    QTabWidget* m_tabs = nullptr;
    std::array<QTableWidget*, sections> m_tables {};
    bool m_showing = false;
};

}  // namespace tessarel
