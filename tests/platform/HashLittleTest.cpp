#include "platform/HashLittle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The values printed by the self-test driver published with lookup3.c.
TEST(HashLittle, PublishedValues)
{
    struct Case
    {
        const char* text;
        quint32 init;
        quint32 expected;
    };
    const Case cases[] = {
        {"", 0, 0xdeadbeefu},
        {"", 0xdeadbeefu, 0xbd5b7ddeu},
        {"Four score and seven years ago", 0, 0x17770551u},
        {"Four score and seven years ago", 1, 0xcd628161u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(uiHashLittle(c.text, std::strlen(c.text), c.init), c.expected) << '"' << c.text << "\" " << c.init;
}

// Every tail length and alignment hashes the same bytes to the same value,
// and the hash never looks past the given bytes (the sanitizer build checks
// that through the exactly sized buffers).
TEST(HashLittle, AlignmentAndTailsReadOnlyTheGivenBytes)
{
    const char* text = "Four score and seven years ago";
    const std::size_t n = std::strlen(text);
    for (std::size_t offset = 1; offset < 8; ++offset) {
        std::vector<char> shifted(offset + n);
        std::memcpy(shifted.data() + offset, text, n);
        EXPECT_EQ(uiHashLittle(shifted.data() + offset, n, 0), 0x17770551u) << offset;
    }
    quint32 previous = 0;
    for (std::size_t len = 1; len <= 25; ++len) {
        std::vector<char> exact(text, text + len);
        const quint32 h = uiHashLittle(exact.data(), len, 0);
        EXPECT_NE(h, previous) << len;
        previous = h;
    }
}

} // namespace
