// Huge-page advice for a whole exported document's buffer: taken for a large
// buffer at any alignment, refused for small ones, and the memory keeps what
// was written before.
#include "platform/LargeBuffer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <sys/mman.h>

namespace tessarel {
namespace {
namespace large_buffer_test {

bool hugePagesOnAdvice()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

TEST(LargeBuffer, AdviceIsTakenForLargeBuffersAtAnyAlignmentAndKeepsTheirBytes)
{
    if (!hugePagesOnAdvice())
        GTEST_SKIP() << "this system offers no transparent huge pages on advice";
    constexpr std::size_t size = std::size_t {24} << 20;
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* bytes = static_cast<char*>(mapped);
    bytes[5] = 'a';
    bytes[size - 1] = 'z';
    // A string's buffer starts anywhere inside its first page.
    EXPECT_TRUE(adviseLargeBuffer(bytes + 3, size - 3));
    EXPECT_TRUE(adviseLargeBuffer(bytes, size));
    EXPECT_EQ(bytes[5], 'a');
    EXPECT_EQ(bytes[size - 1], 'z');
    bytes[size / 2] = 'm';
    EXPECT_EQ(bytes[size / 2], 'm');
    munmap(mapped, size);
}

TEST(LargeBuffer, SmallBuffersAndNoBufferAreLeftAlone)
{
    std::string small(4096, 'x');
    EXPECT_FALSE(adviseLargeBuffer(small.data(), small.size()));
    EXPECT_FALSE(adviseLargeBuffer(nullptr, std::size_t {64} << 20));
    EXPECT_EQ(small, std::string(4096, 'x'));
}

} // namespace large_buffer_test
} // namespace
} // namespace tessarel
