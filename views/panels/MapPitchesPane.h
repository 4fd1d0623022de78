#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "editing/commands/Transposer.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace tessarel {

// The inspector's pitch-map pane: two pitch-class lists (C = 0, "a"/"t" for
// 10, "b"/"e" for 11), entry i of the first moved to entry i of the second,
// each pair upward or downward. Shortest Ways fills the directions with the
// shorter way for every pair; Map moves the main score's selected notes (one
// undo step). A refused list shows why and changes nothing.
class MapPitchesPane : public QWidget {
    Q_OBJECT
public:
    using DirectionRow = Transposer::DirectionRow;
    struct Handlers {
        // Both answer false with the reason in `message` when refused.
        std::function<bool(const std::string& from, const std::string& to, DirectionRow& row, std::string& message)>
            directions;
        std::function<bool(const std::string& from, const std::string& to, const DirectionRow& row, std::string& message)>
            map;
    };

    explicit MapPitchesPane(Handlers handlers, QWidget* parent = nullptr);

    void calcTransDirection();
    void mapPitches();

    QLineEdit* mPFromOutlet() const { return m_from; }
    QLineEdit* mPToOutlet() const { return m_to; }
    // Checked: the pair moves downward.
    QCheckBox* mPDirOutlet(std::size_t pair) const { return pair < m_down.size() ? m_down[pair] : nullptr; }
    QLabel* messageOutlet() const { return m_message; }

private:
    DirectionRow row() const;
    void showRow(const DirectionRow& row);

    Handlers m_handlers;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
    std::array<QCheckBox*, Transposer::mapSize> m_down {};
    QLabel* m_message = nullptr;
};

}  // namespace tessarel
