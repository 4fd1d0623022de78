#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tessarel {

// A forward reader over a block of bytes from outside (an OSC packet). Every
// scan either reads at the position, moves past what it read and answers
// true, or answers false and leaves the position where it was; no scan reads
// past the end. An out-parameter may be null: the scan then only advances.
class PSYDataScanner {
public:
    // How the bytes of a string are turned into text. ASCII refuses bytes
    // above 127; UTF-8 refuses byte sequences that are not UTF-8.
    enum class StringEncoding { ascii, utf8 };

    // A scanner over a private copy of the bytes, at position 0.
    static std::unique_ptr<PSYDataScanner> scannerWithData(std::string_view data);
    explicit PSYDataScanner(std::string_view data);
    // A scanner needs its bytes.
    PSYDataScanner() = delete;

    bool scanInt8(uint8_t* value);
    bool scanLittleEndianInt16(uint16_t* value);
    bool scanLittleEndianInt32(uint32_t* value);
    bool scanLittleEndianInt64(uint64_t* value);
    bool scanBigEndianInt16(uint16_t* value);
    bool scanBigEndianInt32(uint32_t* value);
    bool scanBigEndianInt64(uint64_t* value);
    // IEEE numbers: little-endian, and "swapped" (big-endian, as OSC sends them).
    bool scanFloat(float* value);
    bool scanDouble(double* value);
    bool scanSwappedFloat(float* value);
    bool scanSwappedDouble(double* value);

    // The next `length` bytes.
    bool scanDataOfLength(std::string* data, int32_t length);
    // The pattern itself, when the next bytes are it (an empty pattern never is).
    bool scanDataIntoData(std::string_view pattern, std::string* data);
    // The bytes before the next occurrence of the pattern, which stays unread;
    // the rest of the bytes when the pattern is empty, longer than what is left
    // or absent. False only when no byte would be read.
    bool scanUpToDataIntoData(std::string_view pattern, std::string* data);
    // The bytes up to the next zero byte (or the end), decoded; the position
    // ends on the zero byte. With no out-parameter nothing moves.
    bool scanStringUsingEncoding(std::string* text, StringEncoding encoding);
    // The next `length` bytes decoded; a length of 0 reads nothing and succeeds.
    bool scanStringOfLengthUsingEncoding(std::string* text, int32_t length, StringEncoding encoding);

    int32_t scanLocation() const { return m_scanLocation; }
    // Positions outside the bytes are kept within them.
    void setScanLocation(int32_t location);
    int32_t dataLength() const { return m_dataLength; }
    bool isAtEnd() const { return m_scanLocation >= m_dataLength; }
    // The byte at the position, without reading it; -1 at the end.
    int peekByte() const;

    static bool decodes(std::string_view bytes, StringEncoding encoding);

private:
    int32_t remaining() const { return m_dataLength - m_scanLocation; }
    const unsigned char* at() const { return reinterpret_cast<const unsigned char*>(m_scannedData.data()) + m_scanLocation; }
    template <class T>
    bool scanLittle(T* value);
    template <class T>
    bool scanBig(T* value);

    std::string m_scannedData;
    int32_t m_dataLength = 0;
    int32_t m_scanLocation = 0;
};

} // namespace tessarel
