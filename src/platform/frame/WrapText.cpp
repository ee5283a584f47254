#include "platform/frame/WrapText.h"

#include <algorithm>

namespace platform
{

namespace
{

// The length in bytes of the UTF-8 sequence that starts with this byte.
std::size_t sequenceLength(unsigned char lead)
{
    return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The code point of the sequence at text[at] (one of sequenceLength bytes).
char32_t codePoint(std::string_view text, std::size_t at, std::size_t length)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    char32_t point = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
        point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return point;
}

// The characters of a text (its narrow characters' columns).
int characters(std::string_view text)
{
    int count = 0;
    for (char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

// The bytes of the first `columns` characters of a text of narrow characters.
std::size_t prefixOfColumns(std::string_view text, int columns)
{
    std::size_t at = 0;
    for (int column = 0; column < columns && at < text.size(); ++column)
        at += sequenceLength(static_cast<unsigned char>(text[at]));
    return std::min(at, text.size());
}

// East Asian wide and full-width characters: kana, kanji, hangul, full-width forms.
bool isWide(char32_t point)
{
    return (point >= 0x1100 && point <= 0x115F) || (point >= 0x2E80 && point <= 0xA4CF) ||
           (point >= 0xAC00 && point <= 0xD7A3) || (point >= 0xF900 && point <= 0xFAFF) ||
           (point >= 0xFE30 && point <= 0xFE4F) || (point >= 0xFF00 && point <= 0xFF60) ||
           (point >= 0xFFE0 && point <= 0xFFE6) || point >= 0x20000;
}

// One paragraph (no line breaks in it) wrapped into lines.
class Wrapper
{
  public:
    Wrapper(std::string& out, int columns) : out_(out), columns_(columns) {}

    // A word of narrow characters, with its width in columns.
    void word(std::string_view text, int width)
    {
        if (lineWidth_ > 0 && lineWidth_ + (space_ ? 1 : 0) + width > columns_)
            newLine();
        // Too long for a line of its own: cut it, after a '/' where one fits.
        while (width > columns_) {
            std::size_t cut = prefixOfColumns(text, columns_);
            const std::size_t slash = text.substr(0, cut).find_last_of('/');
            if (slash != std::string_view::npos && slash > 0)
                cut = slash + 1;
            const int cutWidth = characters(text.substr(0, cut));
            add(text.substr(0, cut), cutWidth);
            text.remove_prefix(cut);
            width -= cutWidth;
            newLine();
        }
        if (width > 0)
            add(text, width);
    }

    // One wide character: a line may end before it.
    void wide(std::string_view text)
    {
        if (lineWidth_ > 0 && lineWidth_ + (space_ ? 1 : 0) + 2 > columns_)
            newLine();
        add(text, 2);
    }

    void space() { space_ = lineWidth_ > 0; }

  private:
    void add(std::string_view text, int width)
    {
        if (space_ && lineWidth_ > 0) {
            out_ += ' ';
            ++lineWidth_;
        }
        out_ += text;
        lineWidth_ += width;
        space_ = false;
    }
    void newLine()
    {
        out_ += '\n';
        lineWidth_ = 0;
        space_ = false;
    }

    std::string& out_;
    int columns_;
    int lineWidth_ = 0;
    bool space_ = false;
};

void wrapParagraph(std::string_view paragraph, int columns, std::string& out)
{
    Wrapper wrapper(out, columns);
    std::size_t wordStart = 0;
    int wordWidth = 0;
    const auto endWord = [&](std::size_t at) {
        if (wordWidth > 0)
            wrapper.word(paragraph.substr(wordStart, at - wordStart), wordWidth);
        wordWidth = 0;
    };
    for (std::size_t at = 0; at < paragraph.size();) {
        const std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(paragraph[at])), paragraph.size() - at);
        const char32_t point = codePoint(paragraph, at, length);
        if (point == U' ') {
            endWord(at);
            wrapper.space();
        } else if (isWide(point)) {
            endWord(at);
            wrapper.wide(paragraph.substr(at, length));
        } else {
            if (wordWidth == 0)
                wordStart = at;
            ++wordWidth;
        }
        at += length;
    }
    endWord(paragraph.size());
}

} // namespace

std::string WrapText(std::string_view text, int columns)
{
    columns = std::max(columns, 2);
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        wrapParagraph(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), columns,
            out);
        if (end == std::string_view::npos)
            return out;
        out += '\n';
        start = end + 1;
    }
}

} // namespace platform
