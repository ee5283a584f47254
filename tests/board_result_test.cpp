/*
 * Draws the board panel and the result panel in a headless session and compares the recorded draw
 * calls with expected handles, texts, positions, angles and blending. A test sets the phase and
 * lives on the fixture's boss and player, draws through the recording helper, filters the calls
 * and compares them in drawing order. Expected text positions are worked out from widths and
 * heights measured with the same font handles the panels use. Boss and player live as long as one
 * test, so cases looped inside a test must set the values they depend on again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "platform/text/Text.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "play/Board.h"
#include "play/Result.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "support/HeadlessSession.h"

namespace
{

// Initialising this constant runs the install call during static initialisation, ahead of the test
// bodies that need fonts, images and a recorder.
const auto* const program = testsupport::ProgramSession::install();

using platform::DrawCall;

class PanelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
        // The manager and the fixture share one Boss, so a phase written through the fixture's
        // pointer is what the panels read through the manager.
        enemies.boss = boss;
        player = std::make_shared<Player>();
    }

    // Runs the draw between start and stop and hands back the calls as the caller's own vector.
    // The list is cleared before drawing, so calls from an earlier case cannot shift the indexes.
    // The draw runs before this returns, so lambdas may capture locals by reference.
    template <typename Draw> static std::vector<DrawCall> record(Draw draw)
    {
        platform::StartDrawRecording();
        platform::ClearRecordedDrawCalls();
        draw();
        platform::StopDrawRecording();
        return platform::RecordedDrawCalls();
    }

    // Keeps the calls whose operation name matches exactly, in their recorded order, so results
    // can be compared by index.
    static std::vector<DrawCall> only(const std::vector<DrawCall>& calls, std::string_view operation)
    {
        std::vector<DrawCall> picked;
        for (const DrawCall& call : calls) {
            if (call.operation == operation) {
                picked.push_back(call);
            }
        }
        return picked;
    }

    // Text is recognised by a non-empty string, whatever the operation is called; a call that
    // draws an empty string is not counted.
    static bool isText(const DrawCall& call) { return !call.text.empty(); }

    // The length passed on is in bytes, not characters: a Japanese character in these strings
    // takes three.
    static int width(std::string_view text, int font)
    {
        return platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font);
    }

    // Asks for the font's height alone and passes null for the values not wanted. The result stays
    // 0 if nothing is written.
    static int size(int font)
    {
        int value = 0;
        platform::GetFontStateToHandle(nullptr, &value, nullptr, font);
        return value;
    }

    EnemyManager enemies;
    std::shared_ptr<Boss> boss;
    std::shared_ptr<Player> player;
};

using BoardTest = PanelTest;

TEST_F(BoardTest, CountsPlayFrames)
{
    Board board;
    EXPECT_EQ(board.count, 0);
    // The counter moves by one per update and starts at 0; the next test writes it directly to
    // reach later frames without updating.
    board.update();
    board.update();
    EXPECT_EQ(board.count, 2);
}

TEST_F(BoardTest, GearsStandStillAndCirclesTurnHalfADegreePerFrame)
{
    const Image& images = Image::getInstance();
    // 360 frames at 0.008726646 radians come to about 3.1415926, half a turn. The product is taken
    // in float and then widened, so it carries float rounding; that is why the last check compares
    // it with pi within 1e-6.
    const double half = static_cast<double>(360.0f * 0.008726646f);
    struct Case {
        int count;
        double r;
    };
    // At half a degree per frame a full turn takes 720 frames, so the angle is expected back at 0
    // there, and frame 1080 must match frame 360.
    for (const Case c : {Case{0, 0.0}, Case{360, half}, Case{720, 0.0}, Case{1080, half}}) {
        Board board;
        board.count = c.count;
        boss->phase = 0;
        const std::vector<DrawCall> pictures =
            only(record([&] { board.draw(*player, enemies); }), "DrawRotaGraphF");
        // Stops the test on a wrong count, because the loop below indexes seven entries.
        ASSERT_EQ(pictures.size(), 7u);
        struct Expected {
            int handle;
            double x;
            double y;
            double angle;
        };
        // Listed in drawing order, the gears before the circles. The third gear has a fixed tilt
        // of about pi/16 at every count. The first and third circles turn against the second,
        // hence the opposite signs.
        const Expected expected[] = {
            {images.gear[3]->handle, 1320, 710, 0.0},
            {images.gear[1]->handle, 1230, 910, 0.0},
            {images.gear[1]->handle, 1380, 550, 0.19634954631328583},
            {images.gear[2]->handle, 1230, 550, 0.0},
            {images.magicCircle[3]->handle, 1230, 910, -c.r},
            {images.magicCircle[4]->handle, 1230, 910, c.r},
            {images.magicCircle[5]->handle, 1230, 550, -c.r},
        };
        for (int i = 0; i < 7; ++i) {
            const DrawCall& call = pictures[i];
            EXPECT_EQ(call.handle, expected[i].handle) << "count " << c.count << " piece " << i;
            EXPECT_EQ(call.args[0], expected[i].x) << i;
            EXPECT_EQ(call.args[1], expected[i].y) << i;
            EXPECT_EQ(call.args[2], 1.0) << i;
            // The arguments are x, y, scale and angle. When the turn is 0 the negated angle is
            // negative zero, which still compares equal to 0.0.
            EXPECT_DOUBLE_EQ(call.args[3], expected[i].angle) << "count " << c.count << " piece " << i;
            EXPECT_EQ(call.drawMode, platform::DX_DRAWMODE_BILINEAR);
        }
    }
    EXPECT_NEAR(half, std::numbers::pi, 1e-6);
}

TEST_F(BoardTest, LivesAndStageAreCentredUnderTheirGearsWithTheirLabels)
{
    struct Case {
        int lives;
        int phase;
        std::string livesText;
        std::string stageText;
    };
    const std::vector<int>& faces = Font::getInstance().faceHandles;
    ASSERT_GE(faces.size(), 3u);
    // The stage shown is the phase plus one: phase 0 reads 1 and phase 9 reads 10. Lives are shown
    // as they are, 0 included.
    for (const Case& c : {Case{4, 0, "4", "1"}, Case{0, 9, "0", "10"}}) {
        Board board;
        player->lives = c.lives;
        boss->phase = c.phase;
        std::vector<DrawCall> texts;
        for (const DrawCall& call : record([&] { board.draw(*player, enemies); })) {
            if (isText(call)) {
                texts.push_back(call);
            }
        }
        ASSERT_EQ(texts.size(), 4u);
        struct Expected {
            std::string text;
            int font;
            int centreY;
        };
        // In drawing order, a label and then its number for each gear. The last value is the
        // vertical centre of the text, not its top.
        const Expected expected[] = {
            {"L I F E", faces[0], 935},
            {c.livesText, faces[2], 900},
            {"STAGE", faces[0], 575},
            {c.stageText, faces[2], 540},
        };
        for (int i = 0; i < 4; ++i) {
            const DrawCall& call = texts[i];
            const Expected& e = expected[i];
            EXPECT_EQ(call.text, e.text);
            EXPECT_EQ(call.handle, e.font);
            const int w = width(e.text, e.font);
            // With a width of 0 the centring check below would hold without having measured
            // anything.
            ASSERT_GT(w, 0) << e.text;
            // The width is halved as an integer before the subtraction, so a width of 45 moves the
            // text left by 22, to x 1208.
            EXPECT_EQ(call.args[0], static_cast<int>(1230.0f - static_cast<float>(w / 2))) << e.text;
            EXPECT_EQ(call.args[1], e.centreY - size(e.font) / 2) << e.text;
            EXPECT_EQ(call.drawMode, platform::DX_DRAWMODE_BILINEAR);
        }
    }
}

using ResultTest = PanelTest;

TEST_F(ResultTest, PanelShowsTheLevelReachedAndTheCongratulationAfterTheTenthPhase)
{
    struct Case {
        int phase;
        int lives;
        std::string level;
        std::string congratulation;
        // The play set a new record: the panel says so under the congratulation's place.
        bool newRecord = false;
        // The play's record could not be kept: the panel says why in the same place, smaller.
        StoreFault fault = StoreFault::none;
        std::string notKept{};
    };
    const int font = Font::getInstance().sizeLadder[5];
    const std::string_view format = "到達ステージは Lv%d です";
    // A congratulation needs phase 10: four lives left give PERFECT, while three or one give
    // CONGRATULATIONS. Record and fault notes are tried both with and without a congratulation, as
    // neither may depend on it. No case sets both notes, since they share one row.
    for (const Case& c :
         {Case{0, 0, "到達ステージは Lv0 です", ""}, Case{3, 0, "到達ステージは Lv3 です", ""},
          Case{10, 4, "到達ステージは Lv10 です", "PERFECT！"},
          Case{10, 3, "到達ステージは Lv10 です", "CONGRATULATIONS！"},
          Case{10, 1, "到達ステージは Lv10 です", "CONGRATULATIONS！"},
          Case{3, 0, "到達ステージは Lv3 です", "", true},
          Case{10, 4, "到達ステージは Lv10 です", "PERFECT！", true},
          Case{3, 0, "到達ステージは Lv3 です", "", false, StoreFault::busy,
               "記録ファイルが他のプログラムに使われていて、保存できませんでした"},
          Case{10, 4, "到達ステージは Lv10 です", "PERFECT！", false, StoreFault::readOnly,
               "記録ファイルが読み取り専用のため、保存できませんでした"},
          Case{1, 0, "到達ステージは Lv1 です", "", false, StoreFault::full,
               "ディスクに空きがないため、記録を保存できませんでした"},
          Case{1, 0, "到達ステージは Lv1 です", "", false, StoreFault::unavailable,
               "記録ファイルを開けないため、記録は保存されませんでした"}}) {
        Result result;
        result.newRecord = c.newRecord;
        result.recordFault = c.fault;
        boss->phase = c.phase;
        player->lives = c.lives;
        const std::vector<DrawCall> calls = record([&] { result.draw(enemies, *player); });

        const std::vector<DrawCall> boxes = only(calls, "DrawBox");
        ASSERT_EQ(boxes.size(), 1u);
        // The first four arguments are the box's corners. The panel is 800 wide and centred on x
        // 640, the source of the 640 and 800 used in the text checks.
        EXPECT_EQ(std::vector<double>(boxes[0].args.begin(), boxes[0].args.begin() + 4),
                  (std::vector<double>{240, 280, 1040, 680}));
        EXPECT_EQ(boxes[0].blendMode, platform::DX_BLENDMODE_ALPHA);
        EXPECT_EQ(boxes[0].blendParam, 200);

        std::vector<DrawCall> texts;
        for (const DrawCall& call : calls) {
            if (isText(call)) {
                texts.push_back(call);
            }
        }
        // Lines, tops and widths are parallel lists in drawing order, so a line added to one must
        // be added to all three.
        std::vector<std::string> lines{"- Result -", c.level};
        std::vector<double> tops{380, 480};
        // The level line is measured by its unexpanded format, not by the text that is drawn; the
        // next test pins this down.
        std::vector<int> widths{width("- Result -", font), width(format, font)};
        if (!c.congratulation.empty()) {
            lines.push_back(c.congratulation);
            tops.push_back(530);
            widths.push_back(width(c.congratulation, font));
        }
        if (c.newRecord) {
            lines.push_back("新記録！");
            tops.push_back(580);
            widths.push_back(width(lines.back(), font));
        }
        if (!c.notKept.empty()) {
            lines.push_back(c.notKept);
            tops.push_back(580);
            // The fault note uses the smaller font of the prompt, so it must be measured with that
            // handle for its centring to match.
            widths.push_back(width(lines.back(), Font::getInstance().sizeLadder[4]));
            EXPECT_LE(widths.back(), 800) << "inside the panel";
        }
        lines.push_back("Zキーを押すとタイトルに戻ります");
        tops.push_back(630);
        widths.push_back(width(lines.back(), Font::getInstance().sizeLadder[4]));

        // Equal counts also show that no unexpected text was drawn, for example an empty
        // congratulation's neighbour, and keep the indexing below in range.
        ASSERT_EQ(texts.size(), lines.size()) << "phase " << c.phase;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(texts[i].text, lines[i]);
            EXPECT_EQ(texts[i].args[0], 640 - widths[i] / 2) << lines[i];
            EXPECT_EQ(texts[i].args[1], tops[i]) << lines[i];
        }
        EXPECT_EQ(texts.back().handle, Font::getInstance().sizeLadder[4]);
        EXPECT_EQ(texts[0].handle, font);
    }
}

TEST_F(ResultTest, LevelLineIsCentredByItsFormatNotByTheDrawnText)
{
    const int font = Font::getInstance().sizeLadder[5];
    Result result;
    boss->phase = 10;
    const std::vector<DrawCall> calls = record([&] { result.draw(enemies, *player); });
    const std::string_view format = "到達ステージは Lv%d です";
    // Nine Japanese characters of three bytes and six ASCII ones make 33, which confirms the
    // literal is UTF-8 with the placeholder still in it.
    ASSERT_EQ(format.size(), 33u);
    for (const DrawCall& call : calls) {
        if (call.text == "到達ステージは Lv10 です") {
            EXPECT_EQ(call.args[0], 640 - width(format, font) / 2);
            // Leaving at the first match means the failure below is reached just when the line was
            // never drawn.
            return;
        }
    }
    ADD_FAILURE() << "level line not drawn";
}

// The saved replay's line and its file name stand under the heading at full strength, then fade out over
// the last second of three, and the prompt stays the last thing drawn.
TEST_F(ResultTest, ASavedReplayIsNamedUnderTheHeadingForThreeSecondsFadingOutAtTheEnd)
{
    const int font = Font::getInstance().sizeLadder[3];
    const std::string name = "2026-12-13_23-59-07_Ferionda_Demo_-_Brass_Machinery.fdr";
    struct Case {
        int count;
        // The lines' alpha; 0: not drawn.
        int alpha;
    };
    // Alpha holds at 255 through frame 120, then falls over 60 frames: at 150 it is 255 * 30 / 60
    // = 127.5, cut to 127, and at 179 it is 4.25, cut to 4. From 180 on the lines are not drawn.
    for (const auto& [count, alpha] : {Case{0, 255}, Case{119, 255}, Case{120, 255}, Case{150, 127},
                                       Case{179, 4}, Case{180, 0}, Case{400, 0}}) {
        Result result;
        result.savedReplay = name;
        result.count = count;
        const std::vector<DrawCall> calls = record([&] { result.draw(enemies, *player); });
        std::vector<DrawCall> saved;
        for (const DrawCall& call : calls)
            if (call.text == "リプレイを保存しました" || call.text == name)
                saved.push_back(call);
        // Both lines appear together or not at all; the name and its caption may not outlive one
        // another.
        ASSERT_EQ(saved.size(), alpha > 0 ? 2u : 0u) << count;
        ASSERT_EQ(calls.back().text, "Zキーを押すとタイトルに戻ります") << count;
        // Once faded there are no saved lines to index.
        if (alpha == 0)
            continue;
        EXPECT_EQ(saved[0].text, "リプレイを保存しました");
        EXPECT_EQ(saved[1].text, name);
        for (const DrawCall& line : saved) {
            EXPECT_EQ(line.blendMode, platform::DX_BLENDMODE_ALPHA) << count;
            EXPECT_EQ(line.blendParam, alpha) << count;
            EXPECT_EQ(line.handle, font);
            EXPECT_EQ(line.args[0], 640 - width(line.text, font) / 2) << line.text;
            EXPECT_LE(width(line.text, font), 800) << "inside the panel";
        }
        // Between the heading (380, 32 high) and the level (480), one under the other.
        EXPECT_GE(saved[0].args[1], 380 + size(Font::getInstance().sizeLadder[5]));
        EXPECT_GE(saved[1].args[1], saved[0].args[1] + size(font));
        EXPECT_LE(saved[1].args[1] + size(font), 480);
    }
}

// Confirming a watched replay's result ends the run, and its prompt says so instead of the title's.
TEST_F(ResultTest, AWatchedReplaysPromptSaysZEndsTheRun)
{
    Result result;
    result.watching = true;
    const std::vector<DrawCall> calls = record([&] { result.draw(enemies, *player); });
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().text, "Zキーを押すと終了します");
    EXPECT_EQ(calls.back().args[1], 630);
    // Looks through all the calls, not just the prompt, so the title may not be mentioned
    // elsewhere on the panel either.
    for (const DrawCall& call : calls)
        EXPECT_EQ(call.text.find("タイトル"), std::string::npos) << call.text;
}

TEST_F(ResultTest, PromptPulsesFromHalfTransparencyWithAnEightyFramePeriod)
{
    Result result;
    std::vector<int> alphas;
    // One Result is drawn at 161 counts, so the comparison one period later can reach index 159.
    for (int count = 0; count <= 160; ++count) {
        result.count = count;
        const std::vector<DrawCall> calls = record([&] { result.draw(enemies, *player); });
        ASSERT_FALSE(calls.empty());
        const DrawCall& prompt = calls.back();
        ASSERT_EQ(prompt.text, "Zキーを押すとタイトルに戻ります");
        EXPECT_EQ(prompt.blendMode, platform::DX_BLENDMODE_ALPHA);
        alphas.push_back(prompt.blendParam);
    }
    // These three points fix the shape of the wave: the middle at frame 0, the crest a quarter
    // period later at 20 and the trough at 60.
    EXPECT_EQ(alphas[0], 128);
    EXPECT_EQ(alphas[20], 255);
    EXPECT_EQ(alphas[60], 0);
    for (int count = 0; count < 80; ++count) {
        // One step of difference is allowed, because truncation can land either side of a whole
        // number a period later.
        EXPECT_NEAR(alphas[count + 80], alphas[count], 1) << count;
        EXPECT_GE(alphas[count], 0);
        EXPECT_LE(alphas[count], 255);
    }
    // Strictly rising and falling between the crests, where truncation flattens a frame or two.
    for (int count = 1; count <= 19; ++count) {
        EXPECT_GT(alphas[count], alphas[count - 1]) << count;
    }
    // Starts at 22, so frame 21, next to the crest, may repeat the crest's value.
    for (int count = 22; count <= 59; ++count) {
        EXPECT_LT(alphas[count], alphas[count - 1]) << count;
    }
    // Frame 61, just after the trough, is likewise left out. Ending at 80 checks that the rise
    // carries on into the next period.
    for (int count = 62; count <= 80; ++count) {
        EXPECT_GT(alphas[count], alphas[count - 1]) << count;
    }
}

} // namespace
