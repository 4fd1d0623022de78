/*
 * Lets the user turn a picture into a notehead, adjust its size and offsets and put it into one of
 * the score's slots. The state being edited lives in m_editor; the controls write to it, and
 * showEditor copies it back with their signals blocked. The matrix icons are refreshed separately:
 * showCell draws one of them, updateFromScore redraws them all, and showEditor moves only the
 * check mark. The constructor does not read the score, so updateFromScore has to run before the
 * matrix shows its pictures.
 */
#include "views/panels/CustomNoteHeadPanel.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

#include "document/score/ScoreView.h"
#include "platform/qt/QtPictureReader.h"
#include "views/panels/NotationMainScore.h"
#include "views/panels/SignaturePreview.h"

namespace tessarel {

namespace {

// Decodes the picture's first representation and fits it into a square of the given side, keeping
// its proportions: 200 by 100 becomes 60 by 30 for a side of 60. A missing picture, or bytes that
// Qt cannot decode, gives a null pixmap, which callers use to clear their display.
QPixmap customHeadPixmap(const PictureImage* image, int side)
{
    if (image == nullptr || image->firstRepresentation() == nullptr)
        return {};
    const auto& bytes = image->firstRepresentation()->bytes;
    QImage decoded;
    if (!decoded.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
        return {};
    return QPixmap::fromImage(decoded.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QToolButton* customHeadArrow(Qt::ArrowType arrow, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setArrowType(arrow);
    return button;
}

}  // namespace

CustomNoteHeadPanel::CustomNoteHeadPanel(NotationMainScore& score, Drawer& drawer, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_score(score)
{
    setWindowTitle(QStringLiteral("Custom Noteheads"));
    setObjectName(QStringLiteral("CustomNoteHead"));
    // The preview gets a function that draws the editor's state as it is at the time of the call.
    // That is why a change to the editor needs no more than m_view->update() to appear.
    m_view = new SignaturePreview(
        drawer, [this](Drawer& drawing, Canvas& canvas, const Rect& bounds) { m_editor.draw(drawing, canvas, bounds); },
        QSize(340, 200), this);
    m_view->setObjectName(QStringLiteral("CustomNoteHeadView"));

    m_well = new QLabel(this);
    m_well->setObjectName(QStringLiteral("imageWell"));
    m_well->setFixedSize(64, 64);
    m_well->setFrameShape(QFrame::StyledPanel);
    m_well->setAlignment(Qt::AlignCenter);
    auto* open = new QPushButton(QStringLiteral("Open Picture..."), this);
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Notehead Picture"), QDir::homePath());
        QFile file(path);
        // A cancelled dialog returns an empty path and ends here, before any attempt to open the
        // file.
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        const QByteArray data = file.readAll();
        if (!takePicture({data.begin(), data.end()}))
            alert(QStringLiteral("The file holds no picture that can be drawn."));
    });
    auto* paste = new QPushButton(QStringLiteral("Paste"), this);
    connect(paste, &QPushButton::clicked, this, [this] { pastePicture(); });

    m_percentageSlider = new QSlider(Qt::Horizontal, this);
    // The slider works in whole percent and the field shows the same size as a factor, so the two
    // ranges correspond: 10 to 400 and 0.1 to 4.0.
    m_percentageSlider->setRange(10, 400);
    m_percentageField = new QDoubleSpinBox(this);
    m_percentageField->setRange(0.1, 4.0);
    m_percentageField->setSingleStep(0.05);
    // The field only displays; the size is changed with the slider.
    m_percentageField->setReadOnly(true);
    m_percentageField->setButtonSymbols(QAbstractSpinBox::NoButtons);
    connect(m_percentageSlider, &QSlider::valueChanged, this, [this](int value) { changePercentage(value); });

    // Builds one group of four arrows. It is called twice, with up choosing both the object names
    // and the method that a click runs.
    const auto arrows = [this](const QString& title, bool up) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        // Tags: 0 left, 1 up, 2 right, 3 down.
        const std::array<std::tuple<Qt::ArrowType, int, int>, 4> places {
            std::tuple {Qt::LeftArrow, 1, 0}, {Qt::UpArrow, 0, 1}, {Qt::RightArrow, 1, 2}, {Qt::DownArrow, 2, 1}};
        for (int tag = 0; tag < 4; ++tag) {
            // The tag is the index into places: tag 2 is the right arrow at row 1, column 2, so
            // the four form a cross around an empty middle.
            const auto [arrow, row, column] = places[static_cast<std::size_t>(tag)];
            auto* button = customHeadArrow(arrow, box);
            // Gives names such as shiftUpStem2 for the right arrow of the stem-up group.
            button->setObjectName(QStringLiteral("%1%2").arg(up ? QStringLiteral("shiftUpStem") : QStringLiteral("shiftDownStem")).arg(tag));
            grid->addWidget(button, row, column);
            // tag and up are captured by value, since both are gone when the button is clicked.
            connect(button, &QToolButton::clicked, this, [this, tag, up] { up ? shiftUpStem(tag) : shiftDownStem(tag); });
        }
        return box;
    };
    m_centreUp = new QCheckBox(QStringLiteral("Shift ledgers (stem down)"), this);
    m_centreDown = new QCheckBox(QStringLiteral("Shift ledgers (stem up)"), this);
    connect(m_centreUp, &QCheckBox::toggled, this, [this](bool on) {
        m_editor.setCentreUp(on);
        m_view->update();
    });
    connect(m_centreDown, &QCheckBox::toggled, this, [this](bool on) {
        m_editor.setCentreDown(on);
        m_view->update();
    });

    m_numberDisplay = new QLabel(QStringLiteral("1"), this);
    m_numberDisplay->setObjectName(QStringLiteral("numberDisplay"));
    m_numberSlider = new QSlider(Qt::Horizontal, this);
    // Slots are numbered from 1 on the controls and from 0 in the matrix and its array.
    m_numberSlider->setRange(1, CustomNoteHead::slotCount);
    connect(m_numberSlider, &QSlider::valueChanged, this, [this](int value) { chooseInput(value); });
    // The slot to write to, kept apart from the slot being shown, so a head can be taken from one
    // slot and set as another.
    m_saveWhich = new QSpinBox(this);
    m_saveWhich->setRange(1, CustomNoteHead::slotCount);
    m_saveWhich->setObjectName(QStringLiteral("saveWhichDisplay"));
    connect(m_saveWhich, &QSpinBox::valueChanged, this, [this](int value) { updateImageNumber(value); });
    auto* set = new QPushButton(QStringLiteral("Set in Score"), this);
    set->setObjectName(QStringLiteral("setInScore"));
    connect(set, &QPushButton::clicked, this, [this] { setInScore(); });
    auto* load = new QPushButton(QStringLiteral("Load..."), this);
    connect(load, &QPushButton::clicked, this, [this] { loadCustomNoteheads(); });
    auto* save = new QPushButton(QStringLiteral("Save..."), this);
    connect(save, &QPushButton::clicked, this, [this] { saveCustomNoteheads(); });

    auto* matrix = new QWidget(this);
    matrix->setObjectName(QStringLiteral("buttonMatrix"));
    m_currentMatrix = matrix;
    auto* cells = new QGridLayout(matrix);
    cells->setSpacing(1);
    cells->setContentsMargins(0, 0, 0, 0);
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot) {
        auto* cell = new QToolButton(matrix);
        cell->setFixedSize(22, 22);
        cell->setCheckable(true);
        cell->setIconSize(QSize(18, 18));
        cell->setToolTip(QString::number(slot + 1));
        // Lays the slots out row by row. The click handler passes row and column, which
        // changeNotehead turns back into a slot with slotAt, so both must use the same column
        // count.
        const int row = slot / CustomNoteHeadEditor::columns;
        const int column = slot % CustomNoteHeadEditor::columns;
        cells->addWidget(cell, row, column);
        connect(cell, &QToolButton::clicked, this, [this, row, column] { changeNotehead(row, column); });
        m_cells[static_cast<std::size_t>(slot)] = cell;
    }

    auto* wellRow = new QHBoxLayout;
    wellRow->addWidget(m_well);
    auto* wellButtons = new QVBoxLayout;
    wellButtons->addWidget(open);
    wellButtons->addWidget(paste);
    wellRow->addLayout(wellButtons);
    wellRow->addStretch(1);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(QStringLiteral("Size:"), this));
    sizeRow->addWidget(m_percentageSlider, 1);
    sizeRow->addWidget(m_percentageField);
    auto* offsets = new QHBoxLayout;
    offsets->addWidget(arrows(QStringLiteral("Stem up"), true));
    offsets->addWidget(arrows(QStringLiteral("Stem down"), false));
    auto* slotRow = new QHBoxLayout;
    slotRow->addWidget(new QLabel(QStringLiteral("Slot:"), this));
    slotRow->addWidget(m_numberDisplay);
    slotRow->addWidget(m_numberSlider, 1);
    auto* setRow = new QHBoxLayout;
    setRow->addWidget(new QLabel(QStringLiteral("Set as:"), this));
    setRow->addWidget(m_saveWhich);
    setRow->addWidget(set);
    setRow->addStretch(1);
    setRow->addWidget(load);
    setRow->addWidget(save);

    auto* left = new QVBoxLayout;
    left->addWidget(m_view);
    left->addLayout(wellRow);
    left->addLayout(sizeRow);
    left->addLayout(offsets);
    left->addWidget(m_centreDown);
    left->addWidget(m_centreUp);
    left->addLayout(slotRow);
    left->addLayout(setRow);
    left->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(matrix, 0, Qt::AlignTop);
    // Runs last because it touches the controls and the matrix cells, which must exist by now.
    showEditor();
}

QToolButton* CustomNoteHeadPanel::matrixCell(int32_t slot) const
{
    // The range test lets callers pass any number; outside the slots they get null instead of a
    // read past the array.
    return slot >= 0 && slot < CustomNoteHead::slotCount ? m_cells[static_cast<std::size_t>(slot)] : nullptr;
}

// The common way in for opened and pasted pictures. Bytes that give no picture return false and
// leave the editor as it was.
bool CustomNoteHeadPanel::takePicture(const std::vector<std::uint8_t>& bytes)
{
    const std::optional<PictureImage> picture = PictureImage::fromBytes(bytes, &QtPictureReader::shared());
    if (!picture)
        return false;
    // The picture is a local, so the pointer is good only for the length of this call.
    m_editor.setImage(&*picture);
    showEditor();
    return true;
}

void CustomNoteHeadPanel::pastePicture()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // A clipboard without an image, such as one holding plain text, is left alone.
    if (data == nullptr || !data->hasImage())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The clipboard hands over a decoded image, while takePicture expects the bytes of a file, so
    // the image is encoded as PNG in memory first.
    qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG");
    takePicture({png.begin(), png.end()});
}

void CustomNoteHeadPanel::chooseInput(int value)
{
    // Changes the slot being shown; the score is passed along as it is now, and may be null.
    m_editor.chooseInput(m_score.mainScore(), value);
    showEditor();
}

void CustomNoteHeadPanel::updateImageNumber(int value)
{
    // The counterpart of chooseInput for the slot that setInScore will write to.
    m_editor.updateImageNumber(m_score.mainScore(), value);
    showEditor();
}

void CustomNoteHeadPanel::changePercentage(int value)
{
    // The editor keeps the size in percent: a slider value of 150 is stored as 150 and shown as
    // 1.5 in the field.
    m_editor.changePercentage(static_cast<float>(value));
    showEditor();
}

void CustomNoteHeadPanel::shiftUpStem(int tag)
{
    // No control displays the offsets, so redrawing the preview is enough and showEditor is not
    // needed.
    m_editor.shiftUpStem(tag);
    m_view->update();
}

void CustomNoteHeadPanel::shiftDownStem(int tag)
{
    m_editor.shiftDownStem(tag);
    m_view->update();
}

void CustomNoteHeadPanel::setInScore()
{
    // Read before the call, so that the icon redrawn is that of the slot chosen when the button
    // was pressed. Slot 3 on the control is index 2 here.
    const int32_t slot = m_editor.saveWhich() - 1;
    std::string error;
    if (m_editor.setInScore(m_score.mainScore(), &error))
        showCell(slot);
    else
        alert(QString::fromStdString(error));
}

void CustomNoteHeadPanel::changeNotehead(int row, int column)
{
    ScoreView* score = m_score.mainScore();
    if (score == nullptr)
        return;
    // The score is asked to redraw only if the change was made.
    if (CustomNoteHeadEditor::changeCustomNoteHeadTo(
            *score, m_score.editor(), CustomNoteHeadEditor::slotAt(row, column)))
        score->setNeedsDisplayInRect({});
    // A click toggles the cell; only the slot shown stays marked.
    showEditor();
}

void CustomNoteHeadPanel::updateFromScore()
{
    // Must come first, because showCell takes its pictures from the editor's cells and would
    // otherwise draw the earlier ones.
    m_editor.updateFromScore(m_score.mainScore());
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot)
        showCell(slot);
    showEditor();
}

void CustomNoteHeadPanel::loadCustomNoteheads()
{
    // Checked before the dialog opens, so the user does not pick a file that has nowhere to go.
    if (m_score.mainScore() == nullptr) {
        alert(QString::fromUtf8(CustomNoteHeadEditor::noScoreToLoad));
        return;
    }
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Load Custom Noteheads"), QDir::homePath(), QStringLiteral("Custom noteheads (*.qch)"));
    if (!path.isEmpty())
        readNoteheadFile(path);
}

bool CustomNoteHeadPanel::readNoteheadFile(const QString& path)
{
    std::string error;
    const bool read = m_editor.readNoteheadFile(m_score.mainScore(), path.toStdString(), &error);
    if (!read)
        alert(QString::fromStdString(error));
    // Runs after a failed reading too, so the matrix shows what the score holds whatever the
    // outcome.
    updateFromScore();
    return read;
}

void CustomNoteHeadPanel::saveCustomNoteheads()
{
    const ScoreView* score = m_score.mainScore();
    if (score == nullptr) {
        alert(QString::fromUtf8(CustomNoteHeadEditor::noScoreToSave));
        return;
    }
    m_score.setActivity(4);
    QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Tessarel Save Custom Noteheads"), QDir::homePath(), QStringLiteral("Custom noteheads (*.qch)"));
    // Reset as soon as the dialog closes and before the early return, so a cancelled save does not
    // leave the activity at 4.
    m_score.setActivity(0);
    if (path.isEmpty())
        return;
    // "heads" becomes "heads.qch", while a name that already ends in the extension is kept.
    if (!path.endsWith(QStringLiteral(".qch")))
        path += QStringLiteral(".qch");
    std::string error;
    // What gets written comes from the score; a head still being edited and not yet set there is
    // not included.
    if (!CustomNoteHeadEditor::saveCustomNoteheads(*score, path.toStdString(), &error))
        alert(QString::fromStdString(error));
}

void CustomNoteHeadPanel::showEditor()
{
    {
        // Without these, setting a control would run its handler, which writes to the editor and,
        // for the sliders and the spin box, calls showEditor again.
        const QSignalBlocker quietSlider(m_percentageSlider);
        const QSignalBlocker quietNumber(m_numberSlider);
        const QSignalBlocker quietSave(m_saveWhich);
        const QSignalBlocker quietUp(m_centreUp);
        const QSignalBlocker quietDown(m_centreDown);
        // The cast drops any fraction: 87.5 percent puts the slider at 87. With signals blocked,
        // the rounded value does not return to the editor.
        m_percentageSlider->setValue(static_cast<int>(m_editor.percentage()));
        m_percentageField->setValue(m_editor.percentage() / 100.0);
        m_numberSlider->setValue(m_editor.number());
        m_numberDisplay->setText(QString::number(m_editor.number()));
        m_saveWhich->setValue(m_editor.saveWhich());
        m_centreUp->setChecked(m_editor.centreUp());
        m_centreDown->setChecked(m_editor.centreDown());
    }
    // A picture of 60 fits the 64 by 64 well with room for its frame; without a picture the null
    // pixmap empties the well.
    m_well->setPixmap(customHeadPixmap(m_editor.image(), 60));
    // Marks just the cell of the slot shown: number 5 checks index 4. No blockers are needed, as
    // the cells are connected to clicked, which setChecked does not emit.
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot)
        m_cells[static_cast<std::size_t>(slot)]->setChecked(slot == m_editor.number() - 1);
    m_view->update();
}

void CustomNoteHeadPanel::showCell(int32_t slot)
{
    QToolButton* cell = matrixCell(slot);
    if (cell == nullptr)
        return;
    const QPixmap pixmap = customHeadPixmap(m_editor.cell(slot), 18);
    // An empty icon removes the earlier picture when the slot no longer holds one.
    cell->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void CustomNoteHeadPanel::alert(const QString& message)
{
    // Blocks until the user closes it, so code after a call to alert runs only then.
    QMessageBox::warning(this, QStringLiteral("Alert"), message);
}

}  // namespace tessarel
