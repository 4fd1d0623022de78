/*
 * Keeps a fixed array of panes and moves one at a time into a scroll area. A choice in either
 * pop-up goes through updateInspector(), which shows the pane, marks the pop-up and hands over to
 * the main window; showInspector() does the swap and then runs the preparation that pane needs.
 * m_panes holds the current widget of each number, and m_paneList is a copy of it, filled on first
 * use, that the swap reads. Stepping through selected objects remembers the last one by weak
 * pointer. Services that are not set are skipped.
 */
#include "views/InspectorPanel.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "interaction/panels/BeamView.h"
#include "model/core/LMImage.h"

namespace tessarel {

namespace {

// The pop-ups name each pane as a musician would, by its number.
QString inspectorPaneTitle(int number)
{
    // The order must follow the Pane numbers, as the number is the index. It is not checked here,
    // so callers pass 0 to paneCount - 1.
    static constexpr std::array<const char*, InspectorPanel::paneCount> titles {"Accidentals", "Articulations",
        "Barlines", "Beams", "Beat Grouping", "Braces", "Insert Clef", "Delete Pages", "Selection Filter", "Fermatas",
        "Fill", "Glissandi", "Graphics", "Object Info", "Key Signature", "Line Types", "Map Pitches", "Measures",
        "Measure Numbers", "Numbering", "Note Attributes", "Page Numbers", "Partial Measure", "Playback",
        "Shift in Time", "Add Staff", "Staff Attributes", "Hide Staves", "Staff Spacing", "Symbols", "Systems", "Ties",
        "Time Signature", "Displayed Meter", "Transposition", "Tremolo"};
    return QString::fromLatin1(titles[static_cast<std::size_t>(number)]);
}

}  // namespace

const std::array<std::string_view, InspectorPanel::paneCount>& InspectorPanel::paneNames()
{
    // Indexed by the same numbers as the Pane enumeration: a name inserted in one place must be
    // inserted in the other and in the titles above.
    static constexpr std::array<std::string_view, paneCount> names {"accidentalsPane", "articulationsPane",
        "barlinesPane", "beamsPane", "beatGroupingPane", "bracesPane", "insertClefPane", "deletePane",
        "editFilterPane", "fermataPane", "fillPane", "glissPane", "graphicsPane", "infoPane", "keySigPane",
        "lineTypesPane", "mapPitchesPane", "measurePane", "mNumPane", "mNum2Pane", "noteAttributesPane",
        "pageNumbersPane", "partialMeasurePane", "playbackPane", "shiftImagesPane", "staffAddPane",
        "staffAttributesPane", "staffHidePane", "staffSpacingPane", "symbolsPane", "systemsPane", "tiesPane",
        "timeSigPane", "mTimeSigPane", "transpositionPane", "tremoloPane"};
    return names;
}

InspectorPanel::InspectorPanel(Services services, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_services(std::move(services))
{
    setWindowTitle(tr("Inspector"));
    setObjectName(QStringLiteral("inspectorPanel"));
    auto* column = new QVBoxLayout(this);
    auto* menus = new QHBoxLayout;
    m_inspectorItems = new QComboBox(this);
    m_inspectorItems->setObjectName(QStringLiteral("inspectorItems"));
    m_inspectorItems2 = new QComboBox(this);
    m_inspectorItems2->setObjectName(QStringLiteral("inspectorItems2"));
    for (int number = 0; number < paneCount; ++number) {
        QComboBox* menu = number < itemsPerMenu ? m_inspectorItems : m_inspectorItems2;
        // The pane number travels as item data because the second pop-up's indexes start again at
        // 0: pane 20 is its index 2.
        menu->addItem(inspectorPaneTitle(number), number);
    }
    for (QComboBox* menu : {m_inspectorItems, m_inspectorItems2}) {
        // The activated signal comes from a user's choice and not from setCurrentIndex(), so
        // showInspector() can set the pop-up without calling itself again. It also comes when the
        // current item is picked once more.
        connect(menu, &QComboBox::activated, this,
            [this, menu](int index) { updateInspector(menu->itemData(index).toInt()); });
        menus->addWidget(menu);
    }
    column->addLayout(menus);
    m_inspectorView = new QScrollArea(this);
    m_inspectorView->setWidgetResizable(true);
    m_inspectorView->setMinimumSize(390, 260);
    column->addWidget(m_inspectorView, 1);
    for (int number = 0; number < paneCount; ++number) {
        // Each number starts with a hidden title label, so a lookup finds a widget even for a pane
        // that setPane() has not filled.
        auto* placeholder = new QLabel(inspectorPaneTitle(number), this);
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->hide();
        m_panes[static_cast<std::size_t>(number)] = placeholder;
    }
    // Tall enough for most panes to show whole.
    resize(440, 600);
}

void InspectorPanel::setPane(int number, QWidget* pane)
{
    if (number < 0 || number >= paneCount || pane == nullptr)
        return;
    QWidget*& slot = m_panes[static_cast<std::size_t>(number)];
    if (slot == pane)
        return;
    const bool shown = m_current == number;
    // Taken out before it is deleted, so that the scroll area is empty when the new pane goes in
    // below.
    if (shown)
        m_inspectorView->takeWidget();
    delete slot;
    slot = pane;
    pane->setParent(this);
    pane->hide();
    // A button's own action is connected as the pane was built; `pressed`
    // comes before it and a `clicked` connected now after it. A button of a
    // group acts through the group, whose signals follow the button's own.
    const auto begins = [this] {
        if (m_services.stepBegins)
            m_services.stepBegins();
    };
    const auto ends = [this] {
        if (m_services.stepEnds)
            m_services.stepEnds();
    };
    for (QAbstractButton* button : pane->findChildren<QAbstractButton*>()) {
        connect(button, &QAbstractButton::pressed, this, begins);
        if (button->group() == nullptr)
            connect(button, &QAbstractButton::clicked, this, ends);
    }
    for (QButtonGroup* group : pane->findChildren<QButtonGroup*>())
        connect(group, &QButtonGroup::buttonClicked, this, ends);
    // A pane keeps its own height at the top of the scroll area rather than
    // spreading its rows over the whole window.
    pane->setSizePolicy(pane->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    // Wide enough for every pane: a pane is read top to bottom, never scrolled sideways.
    const int width = pane->minimumSizeHint().width() + m_inspectorView->verticalScrollBar()->sizeHint().width()
        + 2 * m_inspectorView->frameWidth();
    // The minimum grows and does not shrink here, so the widest pane set so far decides it.
    if (width > m_inspectorView->minimumWidth())
        m_inspectorView->setMinimumWidth(width);
    // Once loadPanes() has made the copy, it still points at the widget deleted above; without
    // this the next showInspector() would use a dead pointer. An empty list needs nothing, since
    // it will be copied from m_panes later.
    if (!m_paneList.empty())
        m_paneList[static_cast<std::size_t>(number)] = pane;
    if (shown) {
        m_inspectorView->setWidget(pane);
        pane->show();
    }
}

QWidget* InspectorPanel::pane(int number) const
{
    return number >= 0 && number < paneCount ? m_panes[static_cast<std::size_t>(number)] : nullptr;
}

void InspectorPanel::loadPanes()
{
    // The two fonts share one size and differ in weight.
    m_boldFont = font();
    m_boldFont.setPointSize(12);
    m_boldFont.setBold(true);
    m_plainFont = font();
    m_plainFont.setPointSize(12);
    m_plainFont.setBold(false);
    m_paneList.assign(m_panes.begin(), m_panes.end());
}

void InspectorPanel::updateInspector(int number)
{
    if (number < 0 || number >= paneCount)
        return;
    if (m_paneList.empty())
        loadPanes();
    // The pane is in place and prepared before the main window is activated, so that activation
    // comes after the changes made here.
    showInspector(number);
    forceMenu(number);
    m_inspectorView->update();
    if (m_services.activateMainWindow)
        m_services.activateMainWindow();
}

void InspectorPanel::showInspector(int number)
{
    if (number < 0 || number >= paneCount)
        return;
    if (m_paneList.empty())
        loadPanes();
    // Only the swap depends on a new number. The pop-up and the preparation below run for the
    // current pane too, so choosing it again refreshes it.
    if (number != m_current) {
        // The scroll area would free the pane it lets go of: take it back first.
        if (QWidget* previous = m_inspectorView->takeWidget()) {
            // takeWidget() leaves the pane without a parent; the panel owns it again from here,
            // and it stays hidden until its next turn.
            previous->setParent(this);
            previous->hide();
        }
        QWidget* shown = m_paneList[static_cast<std::size_t>(number)];
        m_inspectorView->setWidget(shown);
        // A widget given to a scroll area that is already visible does not appear until it is
        // shown itself.
        shown->show();
        m_current = number;
    }
    QComboBox* menu = number < itemsPerMenu ? m_inspectorItems : m_inspectorItems2;
    // Turns the number back into an index of its own pop-up: 20 is found at index 2 of the second
    // one.
    menu->setCurrentIndex(menu->findData(number));
    const auto run = [](const std::function<void()>& preparation) {
        if (preparation)
            preparation();
    };
    switch (number) {
    case beamsPane:
        getFirstBeam();
        break;
    case beatGroupingPane:
        run(m_services.setBeatGroupView);
        break;
    case deletePane:
        run(m_services.setDeletePage);
        break;
    case infoPane:
        getFirstImage();
        break;
    case timeSigPane:
        run(m_services.resetTSView);
        break;
    case mTimeSigPane:
        run(m_services.resetMTSView);
        break;
    default:
        break;
    }
}

void InspectorPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // True until a pane has been shown; later openings keep the pane they had. This path calls
    // showInspector() rather than updateInspector(), so opening the panel does not activate the
    // main window.
    if (m_current < 0) {
        const int first = m_inspectorItems->currentData().isValid() ? m_inspectorItems->currentData().toInt() : 0;
        showInspector(first);
        forceMenu(first);
    }
}

void InspectorPanel::forceMenu(int number)
{
    // The fonts are set in loadPanes(), so it must have run before they are handed out.
    if (m_paneList.empty())
        loadPanes();
    // Pane 17 is the last of the first pop-up, and 18 the first of the second.
    const bool second = number >= itemsPerMenu;
    m_inspectorItems->setFont(second ? m_plainFont : m_boldFont);
    m_inspectorItems2->setFont(second ? m_boldFont : m_plainFont);
}

void InspectorPanel::getFirstBeam()
{
    LMBeam* first = m_services.nextBeam ? m_services.nextBeam(nullptr) : nullptr;
    if (BeamView* editor = m_services.beamView) {
        // The editor is emptied even when no beam is selected; it is then filled from null.
        editor->clear();
        editor->fillArrayFrom(first);
    }
}

LMImage* InspectorPanel::lastImage() const
{
    // Null once the object is gone. The shared pointer ends with this line, so the answer does not
    // keep the object alive and should not be stored.
    return m_lastImage.lock().get();
}

void InspectorPanel::getFirstImage()
{
    LMImage* first = m_services.nextImage ? m_services.nextImage(nullptr) : nullptr;
    // A weak pointer lets the object be deleted while the panel still remembers it.
    m_lastImage = first != nullptr ? first->weak_from_this() : std::weak_ptr<LMImage> {};
    loadImageData(first);
}

void InspectorPanel::findNextImage()
{
    // When nothing is remembered or the remembered object has been deleted, lastImage() is null
    // and the stepping starts again at the first selected object.
    LMImage* next = m_services.nextImage ? m_services.nextImage(lastImage()) : nullptr;
    m_lastImage = next != nullptr ? next->weak_from_this() : std::weak_ptr<LMImage> {};
    loadImageData(next);
}

void InspectorPanel::loadImageData(LMImage* image)
{
    if (m_services.showImageData)
        m_services.showImageData(image);
}

QWidget* InspectorPanel::keepSections(QWidget* pane, const QStringList& sections)
{
    if (pane == nullptr)
        return nullptr;
    bool kept = false;
    // Direct children only: boxes and buttons nested inside a section that stays are left as they
    // are.
    for (QWidget* child : pane->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* tabs = qobject_cast<QTabWidget*>(child)) {
            int first = -1;
            for (int index = 0; index < tabs->count(); ++index) {
                // Compared with the visible tab text, so a section name must match it exactly,
                // letter case included.
                const bool wanted = sections.contains(tabs->tabText(index));
                tabs->setTabVisible(index, wanted);
                if (wanted && first < 0)
                    first = index;
            }
            if (first >= 0) {
                tabs->setCurrentIndex(first);
                kept = true;
            } else {
                // With none of its tabs wanted, the whole tab widget goes, rather than leaving an
                // empty frame.
                child->hide();
            }
        } else if (auto* box = qobject_cast<QGroupBox*>(child)) {
            const bool wanted = sections.contains(box->title());
            box->setVisible(wanted);
            kept = kept || wanted;
        } else if (qobject_cast<QAbstractButton*>(child) != nullptr) {
            child->hide();
        }
    }
    // What stays keeps its natural height at the top of the scroll area.
    if (auto* column = qobject_cast<QBoxLayout*>(pane->layout()); column != nullptr && kept)
        column->addStretch(1);
    return pane;
}

}  // namespace tessarel
