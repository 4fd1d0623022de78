#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace tessarel {

class LMImage;
class PageDisplay;
class PictureReader;
class ScoreView;

// What a drag brings to a page, read from the toolkit's drag data by the view.
struct DropOffer {
    // Files, in the order the drag lists them.
    std::vector<std::filesystem::path> files;
    // Texts, each when offered: rich text as a package, rich text, plain UTF-8.
    std::optional<std::vector<std::uint8_t>> rtfd;
    std::optional<std::vector<std::uint8_t>> rtf;
    std::optional<std::vector<std::uint8_t>> plainText;
    // Picture data of another program (PDF, EPS or any bitmap), first form first.
    std::vector<std::vector<std::uint8_t>> pictures;
    // A colour (colours go to the selection, which pages do not take yet).
    bool colour = false;

    bool offersText() const { return rtfd || rtf || plainText; }
};

// Drops on the pages of a score: files become pictures, break-point functions
// or text blocks at the drop point, all of them at that one point; text from another program becomes
// a text block; picture data a picture. Each object placed gets an "Image
// Added" record of its own, so one Undo takes away one dropped object. Files
// that give no object are named, with the reason, in the drop's message.
class ScoreDrops {
public:
    enum class Operation { None = 0, Copy = 1, Generic = 4 };
    enum class FileKind { Picture, Sound, BreakPoints, Text, Unknown };

    struct Outcome {
        std::vector<std::shared_ptr<LMImage>> placed;
        // One line per file that gave nothing: its name and why.
        std::vector<std::string> refused;
        // The window comes forward when a file or picture placed something.
        bool bringsForward = false;
        // What to tell the user; empty when every file gave its object.
        std::string message() const;
    };

    ScoreDrops(ScoreView& score, PageDisplay* display, const PictureReader* reader);

    // The operation shown while a drag is over a page: copy for files and
    // texts, generic for a colour while something is selected, copy for
    // picture data the reader knows, else none.
    Operation dragOperationForDraggingInfo(const DropOffer& offer, bool selectionEmpty) const;
    // The drop at a page point: the page becomes current first when it is not.
    Outcome concludeDragOperation(const DropOffer& offer, int32_t page, Point point);

    // What a file is taken for: a picture when its extension names a form the
    // picture reader or the page reads (PDF, EPS), a sound by the sound
    // extensions, break-point functions by "bpf" exactly, a text by "rtf",
    // "rtfd", "txt" or "TXT" or, without such an extension, by UTF-8 content.
    FileKind fileKind(const std::filesystem::path& path) const;
    // The three tests by name: a picture's extension (PDF, EPS or one the
    // reader reads, any case), a sound extension (exactly), "bpf" exactly.
    static bool isNSImageFile(const std::filesystem::path& path, const PictureReader* reader);
    static bool isNSSoundFile(const std::filesystem::path& path);
    static bool isBPFFile(const std::filesystem::path& path);

private:
    // The object of one file, placed at the point; null with the reason in why.
    std::shared_ptr<LMImage> createGraphicForDraggedFileWithIconAt(
        const std::filesystem::path& path, Point point, std::string& why);
    std::shared_ptr<LMImage> pasteForeignDataFromPasteboardAt(const DropOffer& offer, Point point);
    void record(const std::shared_ptr<LMImage>& image, Outcome& outcome);

    ScoreView& m_score;
    PageDisplay* m_display;
    const PictureReader* m_reader;
};

}  // namespace tessarel
