#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "scene/IOnSceneChangedListener.h"
#include "scene/title/TitleScene.h"
#include "sharing/VideoExportJob.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using testsupport::HeadlessSession;

namespace
{

// The title's texts with the default bindings and no pad.
constexpr std::string_view kPrompt = "Zキーを押してゲームを開始します";
constexpr std::string_view kOptionsHint = "C：設定";

// Records the scene requests a scene makes.
class RecordingListener : public IOnSceneChangedListener
{
  public:
    struct Request {
        SceneId scene;
        int popCount;
        bool stackClear;
        bool emptyParameter;
    };
    void onSceneChanged(SceneId scene, const Parameter& parameter, int popCount, bool stackClear) override
    {
        // Reduces the parameter to a flag, true when both keys read back as -1, which stands here
        // for a key that was not set.
        requests.push_back(
            {scene, popCount, stackClear, parameter.get("MusicNum") == -1 && parameter.get("Stage") == -1});
    }
    std::vector<Request> requests;
};

// Runs the title for the frames of a script (the scene made at frame createdAt) and answers the frame of
// each request it made.
std::vector<int> requestFrames(const std::string& script, int frames, int createdAt,
                               RecordingListener& listener)
{
    {
        // Counters outlive a session: start from everything released.
        HeadlessSession release;
        // With no script there is no key down, so this single update brings the keyboard counters
        // back to zero. Otherwise a key held at the end of an earlier test would look like a
        // continued hold. The block ends this session before the scripted one starts.
        release.beginFrame();
        Keyboard::getInstance().update();
    }
    HeadlessSession session(script);
    std::unique_ptr<TitleScene> title;
    std::vector<int> at;
    for (int frame = 1; frame <= frames; ++frame) {
        session.beginFrame();
        Keyboard::getInstance().update();
        Pad::getInstance().update();
        Pad::getInstance().mergeKeyboard();
        // The scene is made after the input is sampled, so its first update already sees the keys
        // of frame createdAt, together with how long they have been held.
        if (frame == createdAt)
            title = std::make_unique<TitleScene>(&listener);
        // Frames before createdAt still sample input, which lets a key be held before the scene
        // exists.
        if (!title)
            continue;
        auto before = listener.requests.size();
        title->update();
        title->draw();
        // Records a frame once however many requests it made, so tests that need exactly one
        // request also check the listener's list.
        if (listener.requests.size() != before)
            at.push_back(frame);
    }
    return at;
}

TEST(TitleScene, AFreshZPressAsksForTheMusicSelect)
{
    RecordingListener listener;
    // Z goes down on frame 4 and stays down to 6. A single entry shows that the held frames 5 and
    // 6 do not ask again.
    EXPECT_EQ(requestFrames("4-6 Z", 8, 1, listener), (std::vector<int>{4}));
    ASSERT_EQ(listener.requests.size(), 1u);
    EXPECT_EQ(listener.requests[0].scene, SceneId::musicSelect);
    EXPECT_EQ(listener.requests[0].popCount, 0);
    EXPECT_FALSE(listener.requests[0].stackClear);
    EXPECT_TRUE(listener.requests[0].emptyParameter);
}

TEST(TitleScene, ZHeldIntoTheTitleDoesNotStartItUntilPressedAgain)
{
    RecordingListener listener;
    // The scene appears on frame 3, when Z has already been held for three frames, so frames 3 to
    // 5 must stay quiet. After the release on 6 and 7, the press on 8 counts as new.
    EXPECT_EQ(requestFrames("1-5 Z\n8 Z", 10, 3, listener), (std::vector<int>{8}));
}

TEST(TitleScene, DecideStartsTheGameAndCOrPadXOpensTheOptions)
{
    struct Case {
        const char* script;
        SceneId scene;
    };
    const Case cases[] = {
        {"3 ENTER", SceneId::musicSelect}, {"3 PAD_A", SceneId::musicSelect}, {"3 C", SceneId::options},
        {"3 PAD_X", SceneId::options},     {"3 LCTRL", SceneId::options},
    };
    for (const Case& c : cases) {
        // A fresh listener per case keeps the requests of one script out of the next.
        RecordingListener listener;
        EXPECT_EQ(requestFrames(c.script, 5, 1, listener), (std::vector<int>{3})) << c.script;
        ASSERT_EQ(listener.requests.size(), 1u) << c.script;
        EXPECT_EQ(listener.requests[0].scene, c.scene) << c.script;
        EXPECT_EQ(listener.requests[0].popCount, 0) << "the title stays beneath";
    }
    RecordingListener listener;
    // One unrelated button on each of four frames, so a request from any of them would make the
    // list non-empty.
    EXPECT_TRUE(requestFrames("1 X\n2 PAD_B\n3 PAD_START\n4 PAD_Y", 5, 1, listener).empty());
}

TEST(TitleScene, DrawsThePictureThenTheCentredPromptAtItsPulsingOpacity)
{
    {
        HeadlessSession release;
        release.beginFrame();
        Keyboard::getInstance().update();
    }
    HeadlessSession session("4 Z");
    RecordingListener listener;
    TitleScene title(&listener);
    platform::StartDrawRecording();
    std::vector<double> opacities;
    for (int frame = 1; frame <= 5; ++frame) {
        session.beginFrame();
        testsupport::sampleInput();
        title.update();
        platform::ClearRecordedDrawCalls();
        title.draw();
        const auto& calls = platform::RecordedDrawCalls();
        ASSERT_EQ(calls.size(), 3u);
        EXPECT_EQ(calls[0].operation, "DrawGraph");
        EXPECT_EQ(calls[0].handle, Image::getInstance().title->handle);
        EXPECT_EQ(calls[0].args, (std::vector<double>{0, 0, 1}));
        EXPECT_EQ(calls[0].blendMode, platform::DX_BLENDMODE_NOBLEND);
        EXPECT_EQ(calls[1].text, kOptionsHint);
        EXPECT_EQ(calls[2].operation, "DrawString");
        EXPECT_EQ(calls[2].text, kPrompt);
        EXPECT_EQ(calls[2].blendMode, platform::DX_BLENDMODE_ALPHA);
        opacities.push_back(calls[2].blendParam);
        // Centred on x = 640 at the size and type the title sets.
        int width = platform::GetDrawStringWidth(kPrompt, static_cast<int>(kPrompt.size()));
        EXPECT_GT(width, 0);
        EXPECT_EQ(calls[2].args, (std::vector<double>{static_cast<double>(640 - width / 2), 900}));
    }
    platform::StopDrawRecording();
    // The count stops on the frame Z is pressed.
    std::vector<double> expected;
    for (int count : {1, 2, 3, 3, 4})
        expected.push_back(TitleScene::promptAlpha(count));
    EXPECT_EQ(opacities, expected);
    // The blending is put back for whatever is drawn next.
    platform::StartDrawRecording();
    platform::DrawBox(0, 0, 1, 1, 0, true);
    EXPECT_EQ(platform::RecordedDrawCalls().back().blendMode, platform::DX_BLENDMODE_NOBLEND);
    platform::StopDrawRecording();
}

TEST(TitleScene, DrawsThePromptAtSize32EdgedInBlackLettersWithAWhiteEdge)
{
    HeadlessSession session;
    RecordingListener listener;
    TitleScene title(&listener);
    // Whatever was in force before, the title sets its own size and type.
    platform::SetFontSize(64);
    platform::ChangeFontType(platform::DX_FONTTYPE_ANTIALIASING_4X4);
    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    title.draw();
    const std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    platform::StopDrawRecording();
    ASSERT_EQ(calls.size(), 3u);
    const platform::DrawCall& prompt = calls[2];
    EXPECT_EQ(prompt.text, kPrompt);
    EXPECT_EQ(prompt.handle, -1);
    EXPECT_EQ(prompt.fontSize, 32);
    EXPECT_EQ(prompt.fontType, platform::DX_FONTTYPE_EDGE);
    EXPECT_EQ(prompt.colour, platform::GetColor(0, 0, 0));
    EXPECT_EQ(prompt.edgeColour, platform::GetColor(255, 255, 255));
    // The options hint: steady, in the same black and white, beneath the prompt and still on the screen.
    const platform::DrawCall& hint = calls[1];
    EXPECT_EQ(hint.text, kOptionsHint);
    EXPECT_EQ(hint.blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(hint.colour, platform::GetColor(0, 0, 0));
    EXPECT_EQ(hint.edgeColour, platform::GetColor(255, 255, 255));
    ASSERT_EQ(hint.args.size(), 2u);
    EXPECT_GE(hint.args[1], 900 + prompt.fontSize);
    EXPECT_LE(hint.args[1] + hint.fontSize, 960);
}

TEST(TitleScene, PromptPulsesFromHalfOpacityOverA180FramePeriod)
{
    EXPECT_EQ(TitleScene::promptAlpha(0), 128);
    EXPECT_EQ(TitleScene::promptAlpha(45), 256);
    EXPECT_EQ(TitleScene::promptAlpha(135), 0);
    // The sine of a single-precision pi is a hair below zero.
    EXPECT_EQ(TitleScene::promptAlpha(90), 127);
    // Covers two whole periods, so the repeat is checked from both the first and the second. The
    // tolerance of 1 leaves room for rounding, as seen at the midpoint, which reads 128 at count 0
    // but 127 at 90.
    for (int count = 0; count < 360; ++count) {
        int alpha = TitleScene::promptAlpha(count);
        EXPECT_GE(alpha, 0);
        EXPECT_LE(alpha, 256);
        EXPECT_NEAR(alpha, TitleScene::promptAlpha(count + 180), 1) << count;
        // Rising over the first and last quarter of the period, falling between.
        int phase = count % 180;
        // Phases 44, 45, 134 and 135 are left unchecked, as the direction turns there, at the peak
        // of 45 and the trough of 135. Phase 179 is compared with the start of the next period.
        if (phase < 44 || phase >= 136) {
            EXPECT_LE(alpha, TitleScene::promptAlpha(count + 1)) << count;
        } else if (phase >= 46 && phase < 134) {
            EXPECT_GE(alpha, TitleScene::promptAlpha(count + 1)) << count;
        }
    }
}

// The options hint keeps its size 16 where the picture is shown whole or larger, and grows in the smaller
// windows so that it is never shown under 14 pixels (size 16 in a 640 x 480 window would be 8).
TEST(TitleScene, TheOptionsHintStaysReadableAtEveryWindowSize)
{
    const std::pair<double, int> cases[] = {{1.0, 16}, {1.125, 16}, {0.8, 18}, {0.5, 28}};
    for (const auto& [scale, size] : cases) {
        EXPECT_EQ(TitleScene::optionsHintSize(scale), size) << "shown at " << scale;
        EXPECT_GE(TitleScene::optionsHintSize(scale) * scale, 14.0) << "shown at " << scale;
    }
}

// A program that never ends, standing for an export under way.
class EndlessChild : public platform::ChildProcess
{
  public:
    std::optional<int> poll() override { return std::nullopt; }
};

// While a video is exported the title shows it small at the upper right corner, over the picture and
// under nothing else; with none, nothing is drawn there.
TEST(TitleScene, ShowsAnExportUnderWayAtTheUpperRightCorner)
{
    if (!VideoExportJob::available())
        GTEST_SKIP() << "this build has no video export";
    HeadlessSession session;
    RecordingListener listener;
    TitleScene title(&listener);
    VideoExportJob job("/opt/ferionda", [](const std::vector<std::string>&, const std::string&,
                                           std::string*) { return std::make_unique<EndlessChild>(); });
    VideoExportJob::setCurrent(&job);
    const auto marks = [&] {
        platform::StartDrawRecording();
        platform::ClearRecordedDrawCalls();
        title.draw();
        platform::StopDrawRecording();
        std::vector<platform::DrawCall> found;
        for (const platform::DrawCall& call : platform::RecordedDrawCalls())
            if (call.text == "動画を書き出し中…")
                found.push_back(call);
        return found;
    };
    EXPECT_TRUE(marks().empty());
    ASSERT_EQ(job.start("/data/replays/a.fdr"), VideoExportJob::Start::started);
    const auto shown = marks();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].operation, "DrawStringToHandle");
    const int width = platform::GetDrawStringWidthToHandle(
        shown[0].text, static_cast<int>(shown[0].text.size()), shown[0].handle);
    ASSERT_GE(shown[0].args.size(), 2u);
    EXPECT_EQ(shown[0].args[0] + width, 1270) << "right-aligned at the corner";
    EXPECT_EQ(shown[0].args[1], 8);
    VideoExportJob::setCurrent(nullptr);
}

} // namespace
