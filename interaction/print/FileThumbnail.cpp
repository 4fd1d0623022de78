/*
 * Makes the thumbnail of a saved score and works out where the desktop's cache keeps it. The
 * caching path picks and prepares the folder, names the picture after the file's URI and passes on
 * to the general write, which checks its input, gathers the text entries and hands a drawing
 * callback to the bitmap writer. Nothing is stored between calls, but the print canvas passed in
 * is left set to its first page. Failures come back as false, with the reason in the error string
 * if one was given.
 */
#include "interaction/print/FileThumbnail.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "interaction/print/PrintCanvas.h"
#include "platform/Md5Digest.h"

namespace tessarel {

// Expects an absolute path, since the path is put straight after the prefix.
std::string FileThumbnail::fileURI(const std::filesystem::path& file)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : file.string()) {
        // Made unsigned so that bytes from 0x80 up give digit indexes of 0 to 15 and not negative
        // ones. A space becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                                || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_'
                                || byte == '~' || byte == '/';
        if (unreserved) {
            uri.push_back(c);
        } else {
            uri.push_back('%');
            uri.push_back(digits[byte >> 4u]);
            uri.push_back(digits[byte & 0xfu]);
        }
    }
    return uri;
}

std::filesystem::path FileThumbnail::normalFolderFrom(const char* cacheHome, const char* home)
{
    // As the freedesktop folders go, a relative cache folder counts as unset.
    if (cacheHome != nullptr && cacheHome[0] == '/')
        return std::filesystem::path(cacheHome) / "thumbnails" / "normal";
    if (home != nullptr && home[0] == '/')
        return std::filesystem::path(home) / ".cache" / "thumbnails" / "normal";
    return {};
}

std::filesystem::path FileThumbnail::normalFolder()
{
    return normalFolderFrom(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
}

// Any difference in the URI's spelling gives another name, so the path has to be made absolute and
// normal the same way here and in the Thumb::URI entry.
std::string FileThumbnail::cacheName(std::string_view uri)
{
    return Md5Digest::hexOf(uri) + ".png";
}

std::optional<std::string> FileThumbnail::modificationTime(const std::filesystem::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return std::nullopt;
    return std::to_string(static_cast<long long>(status.st_mtime));
}

int32_t FileThumbnail::stampFor(const std::filesystem::path& file)
{
    // The comparison is case-sensitive: an extension in capitals gets 1.
    return file.extension() == ".qvp" ? 2 : 1;
}

double FileThumbnail::pixelsPerPoint(Size page, int size)
{
    const double longer = std::max(page.width, page.height);
    // Written as a negation so that a NaN side is refused as well as zero and negative ones.
    if (!(longer > 0.0))
        return 0.0;
    // Bitmaps round their sides up: the longer side must not come out a
    // pixel over by a rounding error.
    double scale = static_cast<double>(size) / longer;
    // Lowers the scale by the smallest possible step until the product no longer exceeds the size.
    while (longer * scale > static_cast<double>(size))
        scale = std::nextafter(scale, 0.0);
    return scale;
}

// A page of 612 x 792 points at size 128 gives 99 x 128: the shorter side is 98.9 and rounds up.
Size FileThumbnail::pixelSize(Size page, int size)
{
    const double scale = pixelsPerPoint(page, size);
    return {std::ceil(page.width * scale), std::ceil(page.height * scale)};
}

bool FileThumbnail::draw(PrintCanvas& canvas, Canvas& target, int32_t stamp)
{
    // Chosen before the bounds are asked for, as they are the bounds of the printing page.
    canvas.setPrintingPage(0);
    const Rect bounds = canvas.pageBounds();
    if (bounds.width <= 0.0)
        return false;
    canvas.setShowIcon(stamp);
    canvas.drawRect(target, bounds);
    // The canvas belongs to the caller, so later drawing with it must not carry the stamp.
    canvas.setShowIcon(0);
    return true;
}

namespace {

// Always false, so that a caller can set the reason and return in one statement.
bool fileThumbnailFail(std::string* error, std::string message)
{
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

}  // namespace

bool FileThumbnail::write(PrintCanvas& canvas, const std::filesystem::path& source, int size,
    const std::filesystem::path& out, const BitmapWriter& writer, std::string* error)
{
    if (size < smallestSize || size > largestSize)
        return fileThumbnailFail(error, "a thumbnail is " + std::to_string(smallestSize) + " to "
                                            + std::to_string(largestSize) + " pixels, not " + std::to_string(size));
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(source, failed);
    // A path that cannot be made absolute and a file that cannot be examined end in the same
    // message.
    const std::optional<std::string> mtime = failed ? std::nullopt : modificationTime(absolute);
    if (!mtime)
        return fileThumbnailFail(error, source.string() + ": the file cannot be looked at");
    canvas.setPrintingPage(0);
    const Rect bounds = canvas.pageBounds();
    if (bounds.width <= 0.0 || bounds.height <= 0.0)
        return fileThumbnailFail(error, source.string() + ": the score has no page to show");
    // Calling an empty std::function would throw.
    if (!writer)
        return fileThumbnailFail(error, "no picture writer is available");
    const Size page {bounds.width, bounds.height};
    const Texts texts {{"Thumb::URI", fileURI(absolute.lexically_normal())}, {"Thumb::MTime", *mtime},
        {"Software", "TessarelPro"}};
    const int32_t stamp = stampFor(source);
    // The callback holds the canvas by reference, so the writer has to use it before this call
    // returns.
    return writer(page, pixelsPerPoint(page, size),
        [&canvas, stamp](Canvas& target) { return draw(canvas, target, stamp); }, texts, out, error);
}

bool FileThumbnail::writeToCache(PrintCanvas& canvas, const std::filesystem::path& source, const BitmapWriter& writer,
    std::string* error, std::filesystem::path* written)
{
    const std::filesystem::path folder = normalFolder();
    if (folder.empty())
        return fileThumbnailFail(error, "neither XDG_CACHE_HOME nor HOME names a folder for thumbnails");
    std::error_code failed;
    // Folders that already exist are not an error.
    std::filesystem::create_directories(folder, failed);
    if (failed)
        return fileThumbnailFail(error, "could not make " + folder.string() + ": " + failed.message());
    // Other users may not see which files were opened.
    for (const std::filesystem::path& private_ : {folder.parent_path(), folder})
        std::filesystem::permissions(private_, std::filesystem::perms::owner_all, failed);
    // An error here is not checked, because write resolves the source again and reports the
    // failure itself.
    const std::filesystem::path absolute = std::filesystem::absolute(source, failed).lexically_normal();
    const std::filesystem::path out = folder / cacheName(fileURI(absolute));
    // Set before the picture is written, so it names the intended file even when write then fails.
    if (written != nullptr)
        *written = out;
    return write(canvas, source, normalSize, out, writer, error);
}

}  // namespace tessarel
