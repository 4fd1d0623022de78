#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

class QButtonGroup;

namespace tessarel {

// The glissando panel: a palette of glissando types that joins the selected
// notes, the line shape new glissandi take, the type a change gives, removal,
// and buttons that move the lines' start or end by their units. Each action
// hands plain values to its handler (the editor on the main score), then asks
// for the main window again.
class GlissandoPanel : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // editorGlissNotes: glissando type, line shape.
        std::function<void(int32_t, int32_t)> glissNotes;
        std::function<void(int32_t)> changeGliss;
        std::function<void()> removeGliss;
        // Units the start or end moves (the button's tag).
        std::function<void(int32_t)> shiftStart;
        std::function<void(int32_t)> shiftEnd;
        std::function<void()> refocus;
    };
    // The glissando types the drawing knows (thin, medium, thick, wavy, wide
    // wavy, dotted, double dotted, fine dotted) and the line shapes.
    static constexpr int32_t typeCount = 8;
    static constexpr int32_t lineTypeCount = 4;
    // The shift buttons' units, each way.
    static constexpr int32_t shiftSteps[] {1, 5};

    explicit GlissandoPanel(Handlers handlers, QWidget* parent = nullptr);

    void doGlissWith(int32_t type);
    void changeGlissType();
    void removeGliss();
    // Negative units move the other way; the editor negates the start's.
    void shiftGlissStart(int32_t units);
    void shiftGlissEnd(int32_t units);

    QButtonGroup* glissLineTypeOutlet() const { return m_lineType; }
    QButtonGroup* glissTypeOutlet() const { return m_type; }

private:
    void refocus();

    Handlers m_handlers;
    QButtonGroup* m_lineType = nullptr;
    QButtonGroup* m_type = nullptr;
};

}  // namespace tessarel
