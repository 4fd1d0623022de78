#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "model/text/LMText.h"

namespace tessarel {

// The measure text (routine code 102): a text block that belongs to its measure
// and staff and follows re-spacing and staff moves at once. It can be made from
// RTF, RTFD or plain UTF-8 data (files, the pasteboard). It is the base of the
// tempo and Max texts, which share its GMN and MusicXML output.
class LMDimText : public LMText {
public:
    LMDimText();

    // Data beginning with "{\rtf" is read as RTF; anything else as UTF-8 text,
    // whose invalid bytes become U+FFFD. RTF that cannot be read gives its bytes
    // as text rather than nothing.
    void doInitFromData(std::span<const uint8_t> data);
    static std::shared_ptr<LMDimText> initFromData(std::span<const uint8_t> data);
    // Nothing when the package cannot be read.
    static std::shared_ptr<LMDimText> initFromRTFDData(std::span<const uint8_t> data);
    // The pasteboard's RTFD, else its RTF, else its plain string; nothing when
    // none of the three is there.
    static bool canInitWithPasteboard(bool hasRtfd, bool hasRtf, bool hasString)
    {
        return hasRtfd || hasRtf || hasString;
    }
    // A file: an "rtfd" package folder (its TXT.rtf and pictures), else the
    // file's bytes as for initFromData. A file that cannot be read gives an
    // empty text; nothing is read past maxFileBytes.
    static constexpr std::uintmax_t maxFileBytes = std::uintmax_t {64} << 20;
    static std::shared_ptr<LMDimText> initWithContentsOfFile(const std::filesystem::path& path);
    static std::shared_ptr<LMDimText> initWithPasteboard(
        std::span<const uint8_t> rtfd, std::span<const uint8_t> rtf, std::span<const uint8_t> string);
    // A text block of a document already read, typing on in its first style.
    static std::shared_ptr<LMDimText> initWithRichText(RichText text);

    void setx1(float x) override;
    void sety1(float y) override;
    void adjustToStaff() override;
    void adjustToSpine() override;

    void buildGuido(std::string& text) const override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMDimText"; }
    static void registerClass(ClassRegistry& registry);

private:
    void finishInit();
};

}  // namespace tessarel
