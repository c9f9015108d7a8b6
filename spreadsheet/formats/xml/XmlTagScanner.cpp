/*
 * Finds the end of a comment or CDATA section, remembering for each end marker the earliest
 * position from which a search failed.
 */
#include "spreadsheet/formats/xml/XmlTagScanner.h"

#include <algorithm>
#include <cstring>

char* TgmXMLCommentMatcher::Match(char* p, char* end)
{
    const qsizetype remain = end - p;
    auto findEnd = [&](char* from, const char* marker, char*& noEndFrom) -> char* {
        // A marker not found from an earlier position cannot follow this one either, provided the
        // buffer is unchanged since the last Reset.
        if (noEndFrom && from >= noEndFrom)
            return nullptr;
        void* hit = memmem(from, size_t(end - from), marker, 3);
        if (!hit) {
            noEndFrom = noEndFrom ? std::min(noEndFrom, from) : from;
            return nullptr;
        }
        return static_cast<char*>(hit) + 3;
    };
    if (remain > 4 + 3 && std::memcmp(p, "<!--", 4) == 0)
        return findEnd(p + 4, "-->", FNoCommentEndFrom);
    if (remain > 9 + 3 && std::memcmp(p, "<![CDATA[", 9) == 0)
        return findEnd(p + 9, "]]>", FNoCDataEndFrom);
    return nullptr;
}
