// The folding the song wheel's search compares names by.
#include "library/SearchFold.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Both sides are UTF-8 strings compared byte for byte, so a mark left unjoined or a damaged byte
// replaced fails its row.
TEST(SearchFold, TextsAPlayerCallsTheSameFoldAlike)
{
    struct Case {
        std::string what;
        std::string text;
        std::string folded;
    };
    const std::vector<Case> cases{
        {"ASCII letters lower case, the rest as it is", "Track 10 - ABC!", "track 10 - abc!"},
        {"full-width Latin, digits and signs", "ＡＢＣｄｅ０９！～", "abcde09!~"},
        {"the ideographic space", "あ　い", "ア イ"},
        {"hiragana to katakana, the long mark kept", "とーらす", "トーラス"},
        {"hiragana's small, voiced and iteration forms", "ぁっゔゝゞ", "ァッヴヽヾ"},
        {"half-width katakana, its voiced marks joined", "ｶﾞｯﾂ ﾊﾟﾋﾞｭｰﾝ", "ガッツ パビューン"},
        {"half-width voiced forms beyond ka to ho", "ｳﾞｧｲｵﾘﾝ ﾜﾞ ｦﾞ", "ヴァイオリン ヷ ヺ"},
        {"half-width signs", "｢ｱ｣｡､･", "「ア」。、・"},
        {"a decomposed name's combining marks join", "カ\u3099ハ\u309Aか\u3099", "ガパガ"},
        {"a mark after what takes none stays", "a\u3099ア\u309Aﾝﾞ", "a\u3099ア\u309Aン\u3099"},
        {"kanji, Latin-1 and emoji pass", "東方 Ça 🎵", "東方 Ça 🎵"},
        {"bytes that are not UTF-8 stay", "a\xff\xe3\x81 B", "a\xff\xe3\x81 b"},
        {"a sequence cut at the end", "Z\xe3\x83", "z\xe3\x83"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(searchFold::fold(c.text), c.folded);
    }
}

} // namespace
