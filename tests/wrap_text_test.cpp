/*
 * Runs a table of texts through platform::WrapText and compares each result with the exact string
 * expected, newlines included.
 */
#include "platform/frame/WrapText.h"

#include <gtest/gtest.h>

namespace
{

TEST(WrapText, BreaksAtSpacesBetweenWideCharactersAndInsideAWordLongerThanALine)
{
    // The limit counts display columns, not bytes: "Müller" fills 6 columns although its ü takes
    // two bytes in UTF-8.
    struct Case {
        const char* what;
        const char* text;
        int columns;
        const char* wrapped;
    };
    // A wide character is never split across the limit: at 9 columns "が見つか" stops at 8, since one
    // more would need 10.
    const Case cases[] = {
        {"fits", "cannot watch the replay", 40, "cannot watch the replay"},
        {"words", "cannot watch the replay x.fdr: song missing", 16,
         "cannot watch the\nreplay x.fdr:\nsong missing"},
        {"a word exactly a line long", "abcd efgh", 4, "abcd\nefgh"},
        {"a run of spaces reads as one, dropped at a line's end", "a  b   c", 4, "a b\nc"},
        {"a path without spaces, after its slashes", "/home/player/Music/very-long-folder/song.mp3", 20,
         "/home/player/Music/\nvery-long-folder/\nsong.mp3"},
        {"a part with no slash cut where the line is full", "abcdefghijklmnopqrstuvwxyz", 10,
         "abcdefghij\nklmnopqrst\nuvwxyz"},
        {"Japanese, two columns a character", "曲が見つかりません", 8, "曲が見つ\nかりませ\nん"},
        {"Japanese beside words", "曲 song が見つからない", 9, "曲 song\nが見つか\nらない"},
        {"narrow characters of two bytes count once", "Müller Müller", 6, "Müller\nMüller"},
        {"line breaks in the text stay", "one two\nthree four", 9, "one two\nthree\nfour"},
        {"empty", "", 10, ""},
    };
    // EXPECT_EQ does not stop the loop on a mismatch, so the remaining cases still run, and what
    // names the failing one.
    for (const Case& c : cases)
        EXPECT_EQ(platform::WrapText(c.text, c.columns), c.wrapped) << c.what;
}

} // namespace
