#pragma once

#include <QWidget>

#include <memory>

namespace tessarel {

class ImageLibraryPanel;
class PictureImage;

// One slot of the image library: the slot's picture drawn at its natural size
// at the view's origin, a red frame around the visible part while the slot is
// the selected one. A click selects the slot (the first click already acts in
// an inactive panel) and then drags the picture inside its scroll view; image
// files dropped on it load into the slot, the last readable one staying.
class PDFImageView : public QWidget {
    Q_OBJECT
public:
    PDFImageView(int tag, QWidget* parent = nullptr);

    int tag() const { return m_tag; }
    void setImageController(ImageLibraryPanel* controller) { m_imageController = controller; }
    // The picture shown (the library's slot); the frame follows it.
    void setPicture(std::shared_ptr<const PictureImage> picture);
    const PictureImage* pdfRep() const { return m_picture.get(); }
    void makeSelected(bool selected);
    bool isSelected() const { return m_isSelected; }
    // Frame (0, 0, picture or at least 100 x 60), scrolled to show the picture's top.
    void calcFrame();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int m_tag;
    bool m_isSelected = false;
    ImageLibraryPanel* m_imageController = nullptr;
    std::shared_ptr<const PictureImage> m_picture;
};

}  // namespace tessarel
