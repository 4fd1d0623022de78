/*
 * Shows an image library as a scrolling grid of picture slots and offers actions that use it on
 * the main score. The state lives in m_library; the panel changes that first and then redraws from
 * it, mostly through showSlots. m_imageArray keeps the slot views in the order of their tags and
 * grows when the library gains slots. Score actions hand the current main score to the library and
 * then bring the main window forward, the shifts only when the library answers true.
 */
#include "views/panels/ImageLibraryPanel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/QtPictureReader.h"
#include "views/panels/DraggableScrollView.h"
#include "views/panels/NotationMainScore.h"
#include "views/panels/PDFImageView.h"

namespace tessarel {

// The order matters: the grid must exist before addSlotView adds to it, and showSlots comes last
// because it writes to m_path as well as to the slot views.
ImageLibraryPanel::ImageLibraryPanel(NotationMainScore& mainScore, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_mainScore(mainScore)
{
    setObjectName(QStringLiteral("imageLibraryPanel"));
    setWindowTitle(QStringLiteral("Image Library"));
    auto* layout = new QVBoxLayout(this);

    m_slotArea = new QWidget;
    m_slots = new QGridLayout(m_slotArea);
    m_slots->setHorizontalSpacing(24);
    m_slots->setVerticalSpacing(1);
    m_imageScrollView = new DraggableScrollView;
    m_imageScrollView->setObjectName(QStringLiteral("imageScrollView"));
    m_imageScrollView->setWidget(m_slotArea);
    m_imageScrollView->setWidgetResizable(true);
    m_imageScrollView->setMinimumSize(300, 320);
    layout->addWidget(m_imageScrollView, 1);
    // Ties the tags to the library: the loop makes firstSlots views, and the build stops if the
    // two counts differ.
    static_assert(imageLib19 - imageLib0 + 1 == ImageLibraryController::firstSlots);
    for (int tag = imageLib0; tag <= imageLib19; ++tag)
        addSlotView(tag);

    m_path = new QLabel;
    m_path->setObjectName(QStringLiteral("imageLibraryPathDisplay"));
    layout->addWidget(m_path);

    auto* files = new QHBoxLayout;
    const auto button = [this](QBoxLayout* row, const QString& title, const QString& name, auto action) {
        auto* made = new QPushButton(title);
        made->setObjectName(name);
        connect(made, &QPushButton::clicked, this, action);
        row->addWidget(made);
        return made;
    };
    button(files, QStringLiteral("Load..."), QStringLiteral("loadImageLibrary"), [this] { loadImageLibrary(); });
    button(files, QStringLiteral("Save..."), QStringLiteral("saveImageLibrary"), [this] { saveImageLibrary(); });
    button(files, QStringLiteral("More Slots"), QStringLiteral("increaseImageLibrary"), [this] { increaseImageLibrary(); });
    layout->addLayout(files);

    auto* positions = new QHBoxLayout;
    m_position = new QButtonGroup(this);
    const QString titles[] = {QStringLiteral("On Staff"), QStringLiteral("Centred"), QStringLiteral("Below Staff")};
    for (int tag = 0; tag < 3; ++tag) {
        auto* choice = new QRadioButton(titles[tag]);
        choice->setObjectName(QStringLiteral("imagePos%1").arg(tag));
        m_position->addButton(choice, tag);
        positions->addWidget(choice);
    }
    // The group is exclusive, so with one button checked from the start, checkedId gives
    // insertImage 0, 1 or 2 and not the -1 of an empty choice.
    m_position->button(0)->setChecked(true);
    layout->addLayout(positions);

    auto* score = new QHBoxLayout;
    button(score, QStringLiteral("Insert"), QStringLiteral("insertImage"), [this] { insertImage(); });
    button(score, QStringLiteral("Add to Audio"), QStringLiteral("addImageToAudio"), [this] { addImageToAudio(); });
    button(score, QStringLiteral("\u2191"), QStringLiteral("shiftUp"), [this] { shiftImageVert(1); });
    button(score, QStringLiteral("\u2193"), QStringLiteral("shiftDown"), [this] { shiftImageVert(-1); });
    button(score, QStringLiteral("\u2190"), QStringLiteral("shiftLeft"), [this] { shiftImageHor(-1); });
    button(score, QStringLiteral("\u2192"), QStringLiteral("shiftRight"), [this] { shiftImageHor(1); });
    layout->addLayout(score);
    showSlots();
}

void ImageLibraryPanel::showImageLibraryPanel()
{
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
    activateWindow();
}

// Builds one cell, with a clear button beside a small scroller that holds the picture view. Tags
// fill two columns, so tag 5 goes to row 2, column 1. The widgets belong to their Qt parents and
// m_imageArray merely points to them. The view must be appended here, because the array's size
// serves as the next tag.
void ImageLibraryPanel::addSlotView(int tag)
{
    auto* cell = new QWidget;
    auto* cellLayout = new QHBoxLayout(cell);
    cellLayout->setContentsMargins(0, 0, 0, 0);
    auto* clear = new QPushButton(QStringLiteral("X"));
    clear->setObjectName(QStringLiteral("clearImage%1").arg(tag));
    clear->setFixedSize(20, 21);
    clear->setFont(QFont(QStringLiteral("Lucida Grande"), 11));
    connect(clear, &QPushButton::clicked, this, [this, tag] { clearImage(tag); });
    auto* scroller = new DraggableScrollView;
    scroller->setFixedSize(113, 74);
    auto* view = new PDFImageView(tag);
    view->setImageController(this);
    scroller->setWidget(view);
    cellLayout->addWidget(clear, 0, Qt::AlignTop);
    cellLayout->addWidget(scroller);
    m_slots->addWidget(cell, tag / 2, tag % 2);
    m_imageArray.push_back(view);
}

// Matches views to library slots by tag, not by position in the array. Call it after a change to
// the pictures or the path, since the views are not updated by the library itself.
void ImageLibraryPanel::showSlots()
{
    for (PDFImageView* view : m_imageArray) {
        view->setPicture(m_library.sharedSlotImage(view->tag()));
        view->makeSelected(view->tag() == m_library.selectedImage());
    }
    m_path->setText(QString::fromStdString(m_library.imageLibraryPathDisplay()));
}

void ImageLibraryPanel::changeSelectionTo(PDFImageView* view)
{
    if (view == nullptr || !m_library.changeSelectionTo(view->tag()))
        return;
    // A new selection changes neither pictures nor path, so just the marks are redone; this also
    // clears the mark on the slot selected before.
    for (PDFImageView* slot : m_imageArray)
        slot->makeSelected(slot->tag() == m_library.selectedImage());
}

void ImageLibraryPanel::clearImage(int tag)
{
    m_library.clearImage(tag);
    showSlots();
}

void ImageLibraryPanel::increaseImageLibrary()
{
    m_library.increaseImageLibrary();
    // The number of views is the next tag: with 20 views the new one gets tag 20, at row 10,
    // column 0. That needs tags that run from 0 without gaps. The views must come before
    // showSlots, which walks m_imageArray and would pass over a slot without a view.
    while (static_cast<int>(m_imageArray.size()) < m_library.slotCount())
        addSlotView(static_cast<int>(m_imageArray.size()));
    showSlots();
}

// A zero answer from the library ends the drop with the panel unchanged. Otherwise the panel
// redraws and comes to the front, as the window the files were dragged from may still be active.
void ImageLibraryPanel::dropFiles(int tag, const std::vector<std::filesystem::path>& files)
{
    if (m_library.concludeDragOperation(tag, files, &QtPictureReader::shared()) == 0)
        return;
    showSlots();
    raise();
    activateWindow();
}

// Reports a failed read itself, so callers need no message of their own. The alert waits for the
// user; after it the views are matched to the library just as after a successful read, and false
// is returned.
bool ImageLibraryPanel::readImageLibrary(const std::filesystem::path& path)
{
    std::string error;
    const bool read = m_library.readImageLibrary(path, &error);
    if (!read) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Alert"), QMessageBox::Ok, this);
        alert.setInformativeText(QString::fromStdString(error));
        alert.exec();
    }
    while (static_cast<int>(m_imageArray.size()) < m_library.slotCount())
        addSlotView(static_cast<int>(m_imageArray.size()));
    showSlots();
    return read;
}

void ImageLibraryPanel::loadImageLibrary()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Load Image Library"), QDir::homePath(), QStringLiteral("Image libraries (*.qi)"));
    // A cancelled dialog gives an empty path. The result of the read can be dropped here because a
    // failure has already been shown.
    if (!path.isEmpty())
        readImageLibrary(path.toStdString());
}

void ImageLibraryPanel::saveImageLibrary()
{
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Tessarel Save Image Library"), QDir::homePath(), QStringLiteral("Image libraries (*.qi)"));
    if (path.isEmpty())
        return;
    // A name typed as "themes" becomes "themes.qi", so the load dialog's filter will list the
    // file.
    if (!path.endsWith(QStringLiteral(".qi")))
        path += QStringLiteral(".qi");
    std::string error;
    if (!m_library.saveImageLibrary(path.toStdString(), &error))
        QMessageBox::warning(this, QStringLiteral("Alert"), QString::fromStdString(error));
    // Brings the path label up to date with the library, after a failed save as well.
    showSlots();
}

void ImageLibraryPanel::bringMainWindowForward()
{
    m_mainScore.activateMainWindow();
}

// The checked button's id is passed as the position. The main window comes forward whatever the
// library did with the picture.
void ImageLibraryPanel::insertImage()
{
    m_library.insertImage(m_mainScore.mainScore(), m_position->checkedId());
    bringMainWindowForward();
}

void ImageLibraryPanel::addImageToAudio()
{
    // Without a main score the click does nothing, and the main window isn't brought forward.
    if (m_mainScore.mainScore() == nullptr)
        return;
    m_library.addImageToAudio(m_mainScore.mainScore());
    bringMainWindowForward();
}

// The tag is the direction, 1 for up and -1 for down. The Shift key is read when the click is
// handled and passed on as a flag. If the library answers false, the panel stays in front.
void ImageLibraryPanel::shiftImageVert(int tag)
{
    const bool shift = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    if (m_library.shiftImageVert(m_mainScore.mainScore(), tag, shift))
        bringMainWindowForward();
}

// Works like shiftImageVert, with -1 for left and 1 for right.
void ImageLibraryPanel::shiftImageHor(int tag)
{
    const bool shift = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    if (m_library.shiftImageHor(m_mainScore.mainScore(), tag, shift))
        bringMainWindowForward();
}

}  // namespace tessarel
