#include "library/SearchFold.h"

#include <array>
#include <cstdint>

namespace searchFold
{

namespace
{

constexpr char32_t kCombiningVoiced = 0x3099;
constexpr char32_t kCombiningSemiVoiced = 0x309A;

// Half-width katakana U+FF61 .. U+FF9F in their full-width forms; the two marks become combining ones.
constexpr std::u32string_view kHalfWidth = U"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタ"
                                           U"チツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン"
                                           U"\u3099\u309A";

// Reads one code point at text[*at], moving past it; a byte that does not start valid UTF-8 is returned
// as itself with *valid false.
char32_t nextCodePoint(std::string_view text, std::size_t* at, bool* valid)
{
    const auto lead = static_cast<unsigned char>(text[*at]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    *valid = length > 0 && *at + static_cast<std::size_t>(length) <= text.size();
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; *valid && i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[*at + static_cast<std::size_t>(i)]);
        *valid = (next & 0xC0) == 0x80;
        point = (point << 6) | (next & 0x3F);
    }
    if (!*valid) {
        ++*at;
        return lead;
    }
    *at += static_cast<std::size_t>(length);
    return point;
}

void append(std::string& out, char32_t point)
{
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point < 0x800) {
        out += static_cast<char>(0xC0 | (point >> 6));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        out += static_cast<char>(0xE0 | (point >> 12));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (point >> 18));
        out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (point & 0x3F));
    }
}

// One code point in its folded form, before marks join.
char32_t foldOne(char32_t point)
{
    if (point >= 0xFF01 && point <= 0xFF5E)
        point -= 0xFEE0;
    else if (point == 0x3000)
        point = U' ';
    else if (point >= 0xFF61 && point <= 0xFF9F)
        point = kHalfWidth[point - 0xFF61];
    if (point >= U'A' && point <= U'Z')
        return point + 0x20;
    // Hiragana, and its iteration marks, to katakana.
    if ((point >= 0x3041 && point <= 0x3096) || point == 0x309D || point == 0x309E)
        return point + 0x60;
    return point;
}

// The kana `base` with a voiced (or semi-voiced) mark joined; 0 when it takes none.
char32_t joined(char32_t base, char32_t mark)
{
    const bool kaToTo = (base >= 0x30AB && base <= 0x30C2 && base % 2 == 1) ||
                        (base >= 0x30C4 && base <= 0x30C8 && base % 2 == 0);
    const bool haToHo = base >= 0x30CF && base <= 0x30DB && (base - 0x30CF) % 3 == 0;
    if (mark == kCombiningSemiVoiced)
        return haToHo ? base + 2 : 0;
    if (kaToTo || haToHo || base == 0x30FD)
        return base + 1;
    if (base == 0x30A6)
        return 0x30F4;
    if (base >= 0x30EF && base <= 0x30F2)
        return base + 8;
    return 0;
}

} // namespace

std::string fold(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    // The last kana written and where it starts in out, so that a mark after it can join it.
    char32_t last = 0;
    std::size_t lastAt = 0;
    for (std::size_t at = 0; at < text.size();) {
        bool valid = true;
        const char32_t point = nextCodePoint(text, &at, &valid);
        if (!valid) {
            out += static_cast<char>(point);
            last = 0;
            continue;
        }
        const char32_t folded = foldOne(point);
        if (folded == kCombiningVoiced || folded == kCombiningSemiVoiced) {
            if (const char32_t whole = joined(last, folded)) {
                out.resize(lastAt);
                append(out, whole);
                last = 0;
                continue;
            }
        }
        last = folded;
        lastAt = out.size();
        append(out, folded);
    }
    return out;
}

} // namespace searchFold
