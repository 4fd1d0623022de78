#pragma once

#include <QWidget>

#include <filesystem>
#include <vector>

#include "interaction/panels/ImageLibraryController.h"

class QButtonGroup;
class QGridLayout;
class QLabel;

namespace tessarel {

class DraggableScrollView;
class PDFImageView;
class NotationMainScore;

// The image library panel ("imageLibraryPanel"): the library's slots two to
// a row, each a PDFImageView in a draggable scroll view with its "X" clear
// button; the path of the library read or saved last; Load, Save and the
// button that adds a row; the position matrix (on the staff, centred on it,
// below it); Insert, Add to Audio and the four nudge buttons, which work on
// the main score.
class ImageLibraryPanel : public QWidget {
    Q_OBJECT
public:
    // The slots the panel is made with, first and last; rows added later
    // follow them.
    enum MadeSlot : int { imageLib0 = 0, imageLib19 = 19 };

    explicit ImageLibraryPanel(NotationMainScore& mainScore, QWidget* parent = nullptr);

    // Hides the panel when it is shown, otherwise shows it in front.
    void showImageLibraryPanel();

    ImageLibraryController& imageLibraryController() { return m_library; }
    const std::vector<PDFImageView*>& imageArray() const { return m_imageArray; }
    QLabel* imageLibraryPathDisplay() const { return m_path; }
    QButtonGroup* imagePosOutlet() const { return m_position; }

    void changeSelectionTo(PDFImageView* view);
    void clearImage(int tag);
    void increaseImageLibrary();
    // Files dropped on a slot; the panel comes forward when one loaded.
    void dropFiles(int tag, const std::vector<std::filesystem::path>& files);
    // Reads a library file; an alert names what went wrong.
    bool readImageLibrary(const std::filesystem::path& path);
    void loadImageLibrary();
    void saveImageLibrary();
    void insertImage();
    void addImageToAudio();
    void shiftImageVert(int tag);
    void shiftImageHor(int tag);

private:
    void addSlotView(int tag);
    // The slots show the library's pictures again.
    void showSlots();
    void bringMainWindowForward();

    NotationMainScore& m_mainScore;
    ImageLibraryController m_library;
    std::vector<PDFImageView*> m_imageArray;
    QGridLayout* m_slots = nullptr;
    QWidget* m_slotArea = nullptr;
    DraggableScrollView* m_imageScrollView = nullptr;
    QLabel* m_path = nullptr;
    QButtonGroup* m_position = nullptr;
};

}  // namespace tessarel
