// side-file FILE
//
// Reads a side file the way the program reads it and prints it one entry a
// line: a follower-monitor recording (.asd) as its text listing, a custom key
// signature (.qks) as its seven entries, "pitch type" a line (-1 -1000 for an
// empty one), a custom staff (.qst) as its 19 line flags (the lowest position
// first) and its line and background colours (red, green, blue, alpha), an
// image library (.qi) as one line per slot ("slot N KIND WIDTH HEIGHT" or "slot
// N empty"), a custom notehead set (.qch) as one line per filled slot ("slot N
// percentage P up H V down H V ledgers U D picture KIND WIDTH HEIGHT"). A file that
// does not read prints "error: REASON (at byte N)" on standard error and exits
// 1; an unknown kind of file or a usage fault exits 2.
//
// Each kind of file is one row of the reader table below: its extension and a
// function from the file's bytes to its lines or an error.

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "interaction/panels/CustomKeySigEditor.h"
#include "interaction/panels/CustomNoteHeadEditor.h"
#include "interaction/panels/ImageLibraryController.h"
#include "interaction/panels/CustomStaffEditor.h"
#include "network/MonitorRecording.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace tessarel;

struct SideFileResult {
    bool read = false;
    std::string text;
    std::string error;
    std::size_t offset = 0;
};

SideFileResult readMonitorRecording(std::span<const std::uint8_t> bytes)
{
    MonitorRecording recording([] { return 0.0; });
    MonitorRecording::ReadError error;
    if (!recording.readData(bytes, &error))
        return {false, {}, error.message, error.offset};
    return {true, recording.listing(), {}, 0};
}

SideFileResult readCustomKeySig(std::span<const std::uint8_t> bytes)
{
    CustomKeySig::AccArray entries {};
    std::string error;
    std::size_t offset = 0;
    if (!CustomKeySigEditor::decode(bytes, entries, &error, &offset))
        return {false, {}, error, offset};
    std::string text;
    for (const CustomKeySig::Entry& entry : entries)
        text += std::to_string(entry.accPitch) + " " + std::to_string(entry.accType) + "\n";
    return {true, text, {}, 0};
}

std::string sideFileColour(const char* name, const Colour& colour)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s %g %g %g %g\n", name, static_cast<double>(colour.red()),
        static_cast<double>(colour.green()), static_cast<double>(colour.blue()), static_cast<double>(colour.alpha()));
    return line;
}

SideFileResult readCustomStaff(std::span<const std::uint8_t> bytes)
{
    CustomStaffEditor::FileContents contents;
    std::string error;
    std::size_t offset = 0;
    if (!CustomStaffEditor::decode(bytes, contents, &error, &offset))
        return {false, {}, error, offset};
    std::string text = "flags";
    for (const auto flag : contents.flags)
        text += flag != 0 ? " 1" : " 0";
    text += "\n";
    text += sideFileColour("lineColor", contents.lineColor);
    text += sideFileColour("backgroundColor", contents.backgroundColor);
    return {true, text, {}, 0};
}

const char* sideFilePictureKind(const PictureImage* image)
{
    const std::optional<PictureKind> kind = image != nullptr ? image->firstKind() : std::nullopt;
    if (!kind)
        return "none";
    switch (*kind) {
    case PictureKind::PDF: return "pdf";
    case PictureKind::PICT: return "pict";
    case PictureKind::EPS: return "eps";
    case PictureKind::Bitmap: return "bitmap";
    }
    return "none";
}

std::string sideFilePicture(const PictureImage* image)
{
    char line[96];
    std::snprintf(line, sizeof line, "%s %g %g", sideFilePictureKind(image), image->size().width, image->size().height);
    return line;
}

SideFileResult readImageLibrary(std::span<const std::uint8_t> bytes)
{
    ImageLibraryController library;
    std::string error;
    if (!library.readImageLibraryData(bytes, &error))
        return {false, {}, error, 0};
    std::string text;
    for (int32_t slot = 0; slot < library.slotCount(); ++slot) {
        const PictureImage* image = library.slotImage(slot);
        text += "slot " + std::to_string(slot) + " " + (image != nullptr ? sideFilePicture(image) : "empty") + "\n";
    }
    return {true, text, {}, 0};
}

SideFileResult readCustomNoteheads(std::span<const std::uint8_t> bytes)
{
    // The set is read into a score as the panel reads it.
    Controller controller;
    ScoreView score(&controller);
    std::string error;
    if (!CustomNoteHeadEditor::decodeNoteheads(score, {bytes.begin(), bytes.end()}, &error))
        return {false, {}, error, 0};
    std::string text;
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot) {
        const std::shared_ptr<CustomNoteHead> head = score.getNoteHeadAt(slot);
        if (!head)
            continue;
        char line[256];
        std::snprintf(line, sizeof line, "slot %d percentage %g up %d %d down %d %d ledgers %d %d picture ", slot + 1,
            static_cast<double>(head->percentage()), head->upStem().horizontal, head->upStem().vertical,
            head->downStem().horizontal, head->downStem().vertical, head->upLedgerShift() ? 1 : 0,
            head->downLedgerShift() ? 1 : 0);
        text += line;
        text += head->headImage() != nullptr ? sideFilePicture(head->headImage()) : std::string("none");
        text += "\n";
    }
    return {true, text, {}, 0};
}

struct SideFileReader {
    std::string_view extension;
    std::string_view kind;
    SideFileResult (*read)(std::span<const std::uint8_t>);
};

constexpr SideFileReader sideFileReaders[] = {
    {".asd", "follower-monitor recording", readMonitorRecording},
    {".qks", "custom key signature", readCustomKeySig},
    {".qst", "custom staff", readCustomStaff},
    {".qi", "image library", readImageLibrary},
    {".qch", "custom notehead set", readCustomNoteheads},
};

constexpr std::uintmax_t largestSideFile = std::uintmax_t {64} << 20;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: side-file FILE\n");
        return 2;
    }
    const fs::path path = argv[1];
    const SideFileReader* reader = nullptr;
    for (const SideFileReader& candidate : sideFileReaders) {
        if (path.extension() == candidate.extension)
            reader = &candidate;
    }
    if (reader == nullptr) {
        std::fprintf(stderr, "side-file: %s: not a kind of side file this tool reads (", path.c_str());
        for (const SideFileReader& known : sideFileReaders)
            std::fprintf(stderr, "%s%.*s", &known == sideFileReaders ? "" : ", ",
                static_cast<int>(known.extension.size()), known.extension.data());
        std::fprintf(stderr, ")\n");
        return 2;
    }
    std::error_code failure;
    const std::uintmax_t size = fs::file_size(path, failure);
    if (failure || size > largestSideFile) {
        std::fprintf(stderr, "error: %s %s (at byte 0)\n", path.c_str(),
            failure ? "cannot be read" : "is larger than 64 MB");
        return 1;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "error: %s cannot be read (at byte 0)\n", path.c_str());
        return 1;
    }
    const SideFileResult result = reader->read(bytes);
    if (!result.read) {
        std::fprintf(stderr, "error: %s (at byte %zu)\n", result.error.c_str(), result.offset);
        return 1;
    }
    std::fwrite(result.text.data(), 1, result.text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
