// The MD5 digest against the published test vectors and the desktop's own
// example of a thumbnail's name.
#include "platform/Md5Digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {

TEST(Md5Digest, MatchesThePublishedVectors)
{
    struct Row {
        std::string text;
        std::string digest;
    };
    const std::vector<Row> rows {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
            "57edf4a22be3c955ac49da2e2107b67a"},
        // The thumbnail standard's example URI.
        {"file:///home/jens/photos/me.png", "c6ee772d9e49320e97ec29a7eb5b1697"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Md5Digest::hexOf(row.text), row.digest) << '"' << row.text << '"';
}

TEST(Md5Digest, PiecesGiveTheDigestOfTheWhole)
{
    // Split across the 64-byte blocks and the 56-byte padding boundary.
    const std::string text(130, 'x');
    for (std::size_t cut : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 129u}) {
        Md5Digest digest;
        digest.update(std::string_view(text).substr(0, cut));
        digest.update(std::string_view(text).substr(cut));
        Md5Digest whole;
        whole.update(text);
        EXPECT_EQ(digest.finish(), whole.finish()) << cut;
    }
}

}  // namespace
}  // namespace tessarel
