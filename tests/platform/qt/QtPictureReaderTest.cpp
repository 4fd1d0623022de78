/*
 * Feeds encoded pictures, damaged bytes and oversized headers to the shared picture reader and
 * checks that each gives either an image of the right size or a refusal with a reason. Most inputs
 * are made at run time by encoding a small sample with Qt, and the huge PNG is such a sample with
 * its header patched. Two tests look at why a read was refused, through the error text and through
 * Qt's own warnings. The last one sends images back out through pngOf and reads them again.
 */
#include "platform/qt/QtPictureReader.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DecodeBudget.h"

namespace tessarel {
namespace {

std::vector<std::uint8_t> pictureReaderEncoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return {bytes.begin(), bytes.end()};
}

// The single red corner makes the picture uneven, so a mirrored or shifted copy would not compare
// equal to it.
QImage pictureReaderSample(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    return image;
}

// The CRC a PNG chunk ends with (over its type and data).
std::uint32_t pictureReaderCrc(const std::uint8_t* bytes, std::size_t count)
{
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // The mask 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// A PNG whose header claims a size its few bytes could never hold: 60000 x
// 60000 pixels, its header otherwise sound.
std::vector<std::uint8_t> pictureReaderHugePng()
{
    std::vector<std::uint8_t> png = pictureReaderEncoded(pictureReaderSample(2, 2), "PNG");
    // The IHDR width and height follow the signature, the chunk length and its type.
    for (std::size_t at : {std::size_t {16}, std::size_t {20}}) {
        // PNG stores numbers with the high byte first: 0x0000ea60 is 234 * 256 + 96 = 60000.
        png[at] = 0x00;
        png[at + 1] = 0x00;
        png[at + 2] = 0xea;
        png[at + 3] = 0x60;
    }
    // The signature and the chunk length take 12 bytes, so the chunk type starts at 12. Type and
    // data are 4 + 13 = 17 bytes, which puts the stored CRC at 29. It has to be computed after the
    // size is patched, or the header would be rejected for a bad checksum and the size never
    // judged.
    const std::uint32_t crc = pictureReaderCrc(png.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        png[29 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

TEST(QtPictureReader, ReadsEachFormOrRefusesWithAReason)
{
    const QtPictureReader& reader = QtPictureReader::shared();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int width;  // 0: refused
        int height;
    };
    const std::vector<std::uint8_t> png = pictureReaderEncoded(pictureReaderSample(7, 3), "PNG");
    // The PNG cut to 30 bytes ends one byte into the header's CRC, so even its first chunk is
    // incomplete.
    const Case cases[] = {
        {"PNG", png, 7, 3},
        {"TIFF", pictureReaderEncoded(pictureReaderSample(5, 4), "TIFF"), 5, 4},
        {"JPEG", pictureReaderEncoded(pictureReaderSample(9, 2), "JPEG"), 9, 2},
        {"BMP", pictureReaderEncoded(pictureReaderSample(3, 3), "BMP"), 3, 3},
        {"cut short", std::vector<std::uint8_t>(png.begin(), png.begin() + 30), 0, 0},
        {"text", {'h', 'e', 'l', 'l', 'o'}, 0, 0},
        {"nothing", {}, 0, 0},
        // The header alone would have the decoder take 60000 x 60000 pixels.
        {"a size its bytes cannot hold", pictureReaderHugePng(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto image = reader.readBitmap(c.bytes, &error);
        // A refusal must show in both ways, with no image and with a text saying why.
        if (c.width == 0) {
            EXPECT_FALSE(image.has_value());
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(image.has_value()) << error;
        EXPECT_EQ(image->width(), c.width);
        EXPECT_EQ(image->height(), c.height);
        // bitmapSize is asked separately from the same bytes and must agree with the decoded
        // image.
        EXPECT_EQ(reader.bitmapSize(c.bytes), (Size {static_cast<double>(c.width), static_cast<double>(c.height)}));
    }
}

TEST(QtPictureReader, TheDecodeBudgetRefusesBeforeTheDecoderAllocates)
{
    std::string error;
    EXPECT_FALSE(QtPictureReader::shared().readBitmap(pictureReaderHugePng(), &error).has_value());
    // The budget's own refusal, not a failure of the decoder afterwards.
    EXPECT_NE(error.find("pixels"), std::string::npos) << error;
    EXPECT_NE(error.find("decoded size"), std::string::npos) << error;
}

// A GIF of one pixel on a logical screen of 64,257 by 256, 41 bytes: Qt's
// decoder allocates the whole screen (64 MB) unless the budget's limit holds it.
std::vector<std::uint8_t> pictureReaderWideScreenGif()
{
    return { 0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0xfb, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x26,
        0x26, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x54, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
        0x00, 0x00, 0x02, 0x02, 0x44 };
}

// Qt takes a plain function as message handler, which cannot capture a local, so the running test
// passes its list through this pointer. It is null outside that test.
std::vector<std::string>* pictureReaderWarnings = nullptr;

void pictureReaderNoteWarning(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (pictureReaderWarnings != nullptr)
        pictureReaderWarnings->push_back(message.toStdString());
}

TEST(QtPictureReader, WhatTheDecoderAllocatesIsHeldToTheBudget)
{
    // Qt keeps this limit for the whole process, so a value left changed by the reader would
    // affect later decoding elsewhere.
    const int processLimit = QImageReader::allocationLimit();
    std::vector<std::string> warnings;
    pictureReaderWarnings = &warnings;
    const QtMessageHandler before = qInstallMessageHandler(pictureReaderNoteWarning);
    std::string error;
    const auto image = QtPictureReader::shared().readBitmap(pictureReaderWideScreenGif(), &error);
    // The earlier handler goes back and the pointer is cleared before the checks, so no later
    // message is written to a list that has gone out of scope.
    qInstallMessageHandler(before);
    pictureReaderWarnings = nullptr;
    EXPECT_FALSE(image.has_value());
    EXPECT_FALSE(error.empty());
    // A missing image alone would not tell the reason, since the decoder might fail after taking
    // the memory. The warning shows that Qt's limit stopped the allocation.
    const bool limited = std::any_of(warnings.begin(), warnings.end(),
        [](const std::string& warning) { return warning.find("allocation limit") != std::string::npos; });
    EXPECT_TRUE(limited) << "the decoder allocated the GIF's whole screen";
    EXPECT_EQ(QImageReader::allocationLimit(), processLimit) << "the process's own limit is given back";
    // A picture inside its budget still reads.
    EXPECT_TRUE(
        QtPictureReader::shared().readBitmap(pictureReaderEncoded(pictureReaderSample(300, 200), "PNG"), &error))
        << error;
}

TEST(QtPictureReader, PNGIsDrawnAtTheSizeAsked)
{
    const QtPictureReader& reader = QtPictureReader::shared();
    const auto image = reader.readBitmap(pictureReaderEncoded(pictureReaderSample(4, 2), "PNG"), nullptr);
    ASSERT_TRUE(image.has_value());
    // PNG is lossless, so drawing at the image's own size and reading back must give equal pixels.
    const auto same = reader.readBitmap(reader.pngOf(*image, 4, 2), nullptr);
    ASSERT_TRUE(same.has_value());
    EXPECT_EQ(*same, *image);
    // 12 by 5 does not keep the 2 to 1 shape of the source: width and height are followed
    // independently.
    const auto larger = reader.readBitmap(reader.pngOf(*image, 12, 5), nullptr);
    ASSERT_TRUE(larger.has_value());
    EXPECT_EQ(larger->width(), 12);
    EXPECT_EQ(larger->height(), 5);
    // A zero side or an empty image yields no bytes at all.
    EXPECT_TRUE(reader.pngOf(*image, 0, 5).empty());
    EXPECT_TRUE(reader.pngOf(RasterImage(), 4, 4).empty());
}

}  // namespace
}  // namespace tessarel
