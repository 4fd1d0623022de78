#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "views/panels/MeasureHost.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;

namespace tessarel {

class DeletePagesPane;
class Drawer;
class MNumView;

// The inspector's numbering pane: the measure numbers (where, which, style,
// format, distances, the places above or below the system or above chosen
// staves, numbered from 1) with their preview, the count restarted at the
// cursor's measure, the cursor's measure excluded from the count or
// included again; the page numbers (place, corner, first number, insets in
// the user's unit); and deleting pages at the end, after the alert. Values go
// to the main score's measures; `done` runs after each action.
class NumbersPane : public QWidget {
    Q_OBJECT
public:
    NumbersPane(MeasureHost& measures, Drawer& drawer, MeasureAsk ask, std::function<void()> done,
        QWidget* parent = nullptr);

    MeasureHost::MeasureNumberPane measureNumberValues() const;
    void doMeasureNumbers();
    void setMeasureNumberTo();
    void doPageNumbers();
    // The page counts shown again from the main score.
    void setDeletePage();
    void deleteLastPage();
    void deleteAllPages();

    QCheckBox* aboveSystemCell(int tag) const { return m_places[static_cast<std::size_t>(tag)]; }
    QComboBox* mNumWhichOutlet() const { return m_which; }
    QSpinBox* firstMeasureOutlet() const { return m_firstMeasure; }
    QSpinBox* deleteAllPagesOutlet() const;
    QLabel* lastPageOutlet() const;
    QDoubleSpinBox* insetLROutlet() const { return m_insetX; }
    QDoubleSpinBox* insetTBOutlet() const { return m_insetY; }
    QSpinBox* firstPageOutlet() const { return m_firstPage; }
    // What the preview and the score's first settings read: the choices'
    // tags (position, which measures, style, format) and the offset across.
    int mNumLocation() const;
    int mNumWhich() const;
    int mNumStyle() const;
    int mNumType() const;
    int horizontalOffset() const;
    // A stepper's value copied into the offset across or the distance; the
    // preview follows.
    void setMNumOffset(int value);
    void setMNumDistance(int value);
    // A choice made from outside the menus (the command router, a script):
    // the menu shows it and both previews follow. Indexes outside a menu's
    // choices change nothing.
    void setMNumLocation(int tag);
    void setMNumType(int tag);
    void setMNumWhich(int tag);
    void setMNumStyle(int tag);
    // The previews: numbers above the system or staves, and below the system.
    MNumView* mNumViewOutlet() const { return m_preview; }
    MNumView* mNumView2Outlet() const { return m_preview2; }
    // Whether the first measure of the score carries a number too.
    QCheckBox* showFirstOutlet() const { return m_showFirst; }

private:
    QWidget* buildMeasureNumbers();
    QWidget* buildPageNumbers();
    QWidget* buildPages();
    // A place cell clicked: the cells it excludes go off; the preview follows.
    void setMNumAbove(int tag);
    void drawMNumber();
    void finish();
    int unit() const;

    MeasureHost& m_measures;
    Drawer& m_drawer;
    MeasureAsk m_ask;
    std::function<void()> m_done;
    QComboBox* m_position = nullptr;
    QComboBox* m_which = nullptr;
    QComboBox* m_style = nullptr;
    QComboBox* m_format = nullptr;
    QSpinBox* m_distance = nullptr;
    QSpinBox* m_every = nullptr;
    QSpinBox* m_horizontal = nullptr;
    std::array<QCheckBox*, 5> m_places {};
    QSpinBox* m_above1 = nullptr;
    QSpinBox* m_above2 = nullptr;
    MNumView* m_preview = nullptr;
    MNumView* m_preview2 = nullptr;
    QCheckBox* m_showFirst = nullptr;
    QSpinBox* m_firstMeasure = nullptr;
    QComboBox* m_pageLocation = nullptr;
    QComboBox* m_pageCorner = nullptr;
    QSpinBox* m_firstPage = nullptr;
    QDoubleSpinBox* m_insetX = nullptr;
    QDoubleSpinBox* m_insetY = nullptr;
    DeletePagesPane* m_pages = nullptr;
};

}  // namespace tessarel
