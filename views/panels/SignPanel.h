#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QLineEdit;
class QSpinBox;

namespace tessarel {

// The fermata panel and the symbol panel: a palette of sign kinds (fermatas
// 0-7, or turns, mordents, bows, trills and the like 10-19), above or below,
// the distance in staff steps, the horizontal offset, a text for the kinds that
// carry one and, on the symbol panel, the accidental shown with an ornament.
// Each action hands plain values to its handler (the editor's fermata commands
// on the main score), then asks for the main window again.
class SignPanel : public QWidget {
    Q_OBJECT
public:
    enum class Family { Fermata, Symbol };

    struct Request {
        int32_t kind = 0;
        int32_t relativePos = 0;
        int32_t stepsFrom = 0;
        int32_t horOffset = 0;
        // The text field's string where the panel passes its field: always on
        // the fermata panel (the kind decides whether the sign takes it), for
        // kind 19 only on the symbol panel.
        std::optional<std::string> text;
        int32_t accidental = 0;
    };
    struct Handlers {
        std::function<void(const Request&)> add;
        std::function<void()> remove;
        // Relative position, steps and horizontal offset.
        std::function<void(int32_t, int32_t, int32_t)> changePosition;
        std::function<void()> refocus;
    };
    // The symbol that takes the symbol panel's text.
    static constexpr int32_t symbolTextKind = 19;

    SignPanel(Family family, Handlers handlers, QWidget* parent = nullptr);

    Family family() const { return m_family; }
    // fermAddWith / symbolAddWith.
    void addWith(int32_t kind);
    void removeImage();
    void changePosition();
    // The request the panel's controls give for a kind.
    Request requestFor(int32_t kind) const;

    QButtonGroup* aboveOutlet() const { return m_above; }
    QSpinBox* distOutlet() const { return m_distance; }
    QSpinBox* horOutlet() const { return m_horizontal; }
    QLineEdit* textOutlet() const { return m_text; }
    // The symbol panel's accidental (0 none, 1 double sharp ... 5 double flat);
    // nullptr on the fermata panel.
    QButtonGroup* accOutlet() const { return m_accidental; }

private:
    void refocus();

    Family m_family;
    Handlers m_handlers;
    QButtonGroup* m_above = nullptr;
    QSpinBox* m_distance = nullptr;
    QSpinBox* m_horizontal = nullptr;
    QLineEdit* m_text = nullptr;
    QButtonGroup* m_accidental = nullptr;
};

}  // namespace tessarel
