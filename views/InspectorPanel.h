#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class QComboBox;
class QScrollArea;

namespace tessarel {

class BeamView;
class LMBeam;
class LMImage;

// The single-pane inspector: one of 36 panes at a time in a scroll area,
// chosen from two pop-ups of 18 panes each; the pop-up holding the current
// pane is set bold. Showing a pane prepares the ones that show the main
// score: the beam pane loads the first selected group into the beam editor,
// the beat-grouping pane the current measure's groups, the delete pane the
// last page and measure, the information pane steps to the first selected
// object, and the two time-signature panes reset their previews. A pane no
// item has filled yet shows its title.
class InspectorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int paneCount = 36;
    static constexpr int itemsPerMenu = 18;
    // The panes by number.
    static const std::array<std::string_view, paneCount>& paneNames();
    enum Pane {
        accidentalsPane = 0,
        articulationsPane = 1,
        barlinesPane = 2,
        beamsPane = 3,
        beatGroupingPane = 4,
        bracesPane = 5,
        insertClefPane = 6,
        deletePane = 7,
        editFilterPane = 8,
        fermataPane = 9,
        fillPane = 10,
        glissPane = 11,
        graphicsPane = 12,
        infoPane = 13,
        keySigPane = 14,
        lineTypesPane = 15,
        mapPitchesPane = 16,
        measurePane = 17,
        mNumPane = 18,
        mNum2Pane = 19,
        noteAttributesPane = 20,
        pageNumbersPane = 21,
        partialMeasurePane = 22,
        playbackPane = 23,
        shiftImagesPane = 24,
        staffAddPane = 25,
        staffAttributesPane = 26,
        staffHidePane = 27,
        staffSpacingPane = 28,
        symbolsPane = 29,
        systemsPane = 30,
        tiesPane = 31,
        timeSigPane = 32,
        mTimeSigPane = 33,
        transpositionPane = 34,
        tremoloPane = 35,
    };

    // What the panes reach of the program, each answering nothing without a
    // main score.
    struct Services {
        // The next selected first note's beam group after `after` (the first
        // for null), null at the end.
        std::function<LMBeam*(const LMBeam*)> nextBeam;
        // The selected object after `after` (the first for null), the first
        // again after the last; null for an empty selection.
        std::function<LMImage*(const LMImage*)> nextImage;
        BeamView* beamView = nullptr;
        std::function<void()> setBeatGroupView;
        std::function<void()> setDeletePage;
        std::function<void()> resetTSView;
        std::function<void()> resetMTSView;
        std::function<void()> activateMainWindow;
        // The object-information display of the object stepped to (null
        // when the selection is empty).
        std::function<void(LMImage*)> showImageData;
        // Around each press of a pane's button: what the press writes is
        // one step of undo, holding the layout its systems had, as a menu
        // item's is.
        std::function<void()> stepBegins;
        std::function<void()> stepEnds;
    };

    explicit InspectorPanel(Services services, QWidget* parent = nullptr);

    // The pane's content, owned by the panel from now on (replacing the title
    // shown before).
    void setPane(int number, QWidget* pane);
    // A pane made from a larger panel shows only the part its title names:
    // of the panel's own group boxes and tabs, those titled in `sections`
    // stay (the first such tab current); the rest, and loose buttons beside
    // them, are hidden. Answers the pane.
    static QWidget* keepSections(QWidget* pane, const QStringList& sections);
    QWidget* pane(int number) const;
    int currentPane() const { return m_current; }

    // ---- Actions ----
    // The pop-ups' action: the chosen item's pane.
    void updateInspector(int number);
    void showInspector(int number);
    void forceMenu(int number);
    void loadPanes();
    void getFirstBeam();
    void getFirstImage();
    void findNextImage();
    // The object-information display belongs to the application; the panel
    // only steps.
    void loadImageData(LMImage* image);

    LMImage* lastImage() const;
    QScrollArea* inspectorView() const { return m_inspectorView; }
    QComboBox* inspectorItems() const { return m_inspectorItems; }
    QComboBox* inspectorItems2() const { return m_inspectorItems2; }
    const QFont& boldFont() const { return m_boldFont; }
    const QFont& plainFont() const { return m_plainFont; }

protected:
    // Opened before any item was chosen, the panel shows the pane its first
    // pop-up names rather than an empty scroll area.
    void showEvent(QShowEvent* event) override;

private:
    Services m_services;
    QScrollArea* m_inspectorView = nullptr;
    QComboBox* m_inspectorItems = nullptr;
    QComboBox* m_inspectorItems2 = nullptr;
    std::vector<QWidget*> m_paneList;
    std::array<QWidget*, paneCount> m_panes {};
    QFont m_boldFont;
    QFont m_plainFont;
    std::weak_ptr<LMImage> m_lastImage;
    int m_current = -1;
};

}  // namespace tessarel
