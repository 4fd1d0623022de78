/*
 * Edits the entries of a text library in a tool window. The spin box selects an entry in the
 * library, showEntry decodes its bytes into the text view, and text edits are encoded straight
 * back into that entry, with no separate step to accept them. While the panel fills its own
 * controls, m_showing makes the text and placement handlers ignore the changes.
 */
#include "views/panels/TextLibraryPanel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include "platform/text/RtfCodec.h"
#include "views/panels/LibraryTexts.h"
#include "views/panels/QtRichText.h"

namespace tessarel {

TextLibraryPanel::TextLibraryPanel(LibraryTexts& library, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_library(library)
{
    setObjectName(QStringLiteral("TextLibraryPanel"));
    setWindowTitle(QStringLiteral("Text Library"));
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Entry")));
    m_which = new QSpinBox;
    m_which->setObjectName(QStringLiteral("whichTextLibrary"));
    m_which->setRange(1, static_cast<int>(TextLibrary::entryCount));
    top->addWidget(m_which);
    m_below = new QCheckBox(QStringLiteral("Below the staff"));
    m_below->setObjectName(QStringLiteral("aboveOrBelow"));
    top->addWidget(m_below);
    top->addStretch();
    layout->addLayout(top);

    m_text = new QTextEdit;
    m_text->setObjectName(QStringLiteral("textOutlet"));
    m_text->setAcceptRichText(true);
    layout->addWidget(m_text);

    m_path = new QLabel;
    m_path->setObjectName(QStringLiteral("textLibraryPathDisplay"));
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_path);

    auto* buttons = new QHBoxLayout;
    auto* enter = new QPushButton(QStringLiteral("Enter"));
    enter->setObjectName(QStringLiteral("enterText"));
    auto* load = new QPushButton(QStringLiteral("Load..."));
    auto* save = new QPushButton(QStringLiteral("Save..."));
    buttons->addWidget(enter);
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    // Entries are numbered from 1 on screen and from 0 in the library. The index is set first
    // because showEntry reads it back from there.
    connect(m_which, &QSpinBox::valueChanged, this, [this](int entry) {
        m_library.setWhichTextLibrary(entry - 1);
        showEntry();
    });
    connect(m_below, &QCheckBox::toggled, this, [this](bool below) {
        if (m_showing)
            return;
        const int index = m_library.whichTextLibrary();
        if (index >= 0 && index < static_cast<int>(TextLibrary::entryCount))
            m_library.textLibrary().placements[static_cast<std::size_t>(index)] =
                below ? TextLibrary::below : TextLibrary::above;
    });
    connect(m_text, &QTextEdit::textChanged, this, [this] { entryEdited(); });
    connect(enter, &QPushButton::clicked, this, [this] { m_library.enterText(); });
    connect(load, &QPushButton::clicked, this, [this] { m_library.loadLibrary(); });
    connect(save, &QPushButton::clicked, this, [this] { m_library.saveLibrary(); });
    showLibrary();
    resize(420, 300);
}

// m_showing does not hold back the spin box: a changed number runs its handler, which sets the
// same index and shows the entry. The showEntry at the end is needed for when the number was
// already right and no signal came, as after loading another library.
void TextLibraryPanel::showLibrary()
{
    const int index = m_library.whichTextLibrary();
    m_showing = true;
    if (index >= 0 && index < static_cast<int>(TextLibrary::entryCount))
        m_which->setValue(index + 1);
    m_path->setText(QString::fromStdString(m_library.textLibraryPathDisplay()));
    m_showing = false;
    showEntry();
}

void TextLibraryPanel::showEntry()
{
    const int index = m_library.whichTextLibrary();
    if (index < 0 || index >= static_cast<int>(TextLibrary::entryCount))
        return;
    const auto slot = static_cast<std::size_t>(index);
    const std::vector<uint8_t>& entry = m_library.textLibrary().entries[slot];
    // An empty entry, or one the codec cannot read, leaves this empty and clears the view. The
    // stored bytes stay untouched until the text is edited.
    RichText text;
    if (!entry.empty()) {
        if (std::optional<RichText> read = RtfCodec::looksLikeRtfd(entry)
                ? RtfCodec::readRtfd(entry)
                : RtfCodec::readRtf(std::string_view(reinterpret_cast<const char*>(entry.data()), entry.size())))
            text = std::move(*read);
    }
    m_showing = true;
    // Kept for entryEdited, which needs the pictures beside the document to read the text back.
    m_pictures = text.images();
    QtRichText::fill(*m_text->document(), text);
    // A placement other than `above` shows as below.
    m_below->setChecked(m_library.textLibrary().placements[slot] != TextLibrary::above);
    m_showing = false;
}

void TextLibraryPanel::entryEdited()
{
    // Filling the document emits textChanged too; without this test, merely showing an entry would
    // encode and store it again.
    if (m_showing)
        return;
    const int index = m_library.whichTextLibrary();
    if (index < 0 || index >= static_cast<int>(TextLibrary::entryCount))
        return;
    // The entry is written as RTFD even if it was read as plain RTF, and showEntry tells the two
    // apart by the bytes.
    const RichText text = QtRichText::read(*m_text->document(), m_pictures);
    // An entry emptied is stored empty, as an empty text view saves it.
    m_library.textLibrary().entries[static_cast<std::size_t>(index)] =
        text.empty() ? std::vector<uint8_t>() : RtfCodec::writeRtfd(text);
}

}  // namespace tessarel
