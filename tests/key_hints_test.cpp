#include "platform/input/Input.h"
#include "platform/video/DrawRecord.h"
#include "play/Result.h"
#include "resource/InputBindings.h"
#include "resource/KeyHints.h"
#include "resource/Pad.h"
#include "scene/IOnSceneChangedListener.h"
#include "scene/game/GameScene.h"
#include "scene/options/BindingView.h"
#include "scene/options/CalibrationView.h"
#include "scene/options/FolderView.h"
#include "scene/options/OptionsScene.h"
#include "scene/select/MusicSelectScene.h"
#include "scene/title/TitleScene.h"
#include "sharing/VideoExportJob.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using platform::KEY_INPUT_C;
using platform::KEY_INPUT_DELETE;
using platform::KEY_INPUT_LCONTROL;
using platform::KEY_INPUT_RETURN;
using platform::KEY_INPUT_X;
using platform::KEY_INPUT_Z;

// Every hint that names a key, by where it shows.
struct Hint {
    const char* where;
    std::string (*text)(const KeyHints&);
};
const Hint kHints[] = {
    {"title prompt", TitleScene::prompt},   {"title options", TitleScene::optionsHint},
    {"result prompt", Result::prompt},      {"watched result", Result::watchingPrompt},
    {"result keys", GameScene::resultHint}, {"empty wheel", MusicSelectScene::backHint},
    {"options list", OptionsScene::hint},   {"binding list", BindingView::hint},
    {"calibration", CalibrationView::hint}, {"folder list", FolderView::hint},
};

// The result panel's export key as its hint ends, in a build that can export.
std::string exportHint(const std::string& key)
{
    return VideoExportJob::available() ? "　" + key + "：動画に書き出す" : "";
}

// The bindings with some keys and buttons bound anew, as the options screen binds them.
InputBindings rebound()
{
    const int w = platform::KeyCodeNamed("W");
    const int s = platform::KeyCodeNamed("S");
    const int space = platform::KeyCodeNamed("Space");
    const int backspace = platform::KeyCodeNamed("Backspace");
    return InputBindings::defaults()
        .rebound(PadButton::up, w, false, nullptr)
        .rebound(PadButton::down, s, false, nullptr)
        .rebound(PadButton::decide, space, false, nullptr)
        .rebound(PadButton::x, KEY_INPUT_DELETE, false, nullptr)
        .rebound(PadButton::escape, backspace, false, nullptr)
        .rebound(PadButton::c, KEY_INPUT_Z, false, nullptr)
        .rebound(PadButton::decide, platform::PadBitNamed("PAD_R"), true, nullptr)
        .rebound(PadButton::x, platform::PadBitNamed("PAD_X"), true, nullptr);
}

TEST(KeyHints, EveryHintNamesTheBoundKeysAndWithAPadItsButtons)
{
    const InputBindings defaults = InputBindings::defaults();
    const InputBindings chosen = rebound();
    struct Case {
        const InputBindings* bindings;
        bool pad;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        // The texts the hints always had.
        {&defaults,
         false,
         {"Zキーを押してゲームを開始します", "C：設定", "Zキーを押すとタイトルに戻ります",
          "Zキーを押すと終了します", "Xキー：もう一度　Escキー：曲選択へ" + exportHint("Vキー"),
          "Escキーでタイトルに戻ります", "↑↓：選ぶ　←→：変える　Z：決定　Esc：保存して戻る",
          "↑↓：選ぶ　Z：割り当てを変える　Esc：戻る", "←→：5ms ずらす　Esc：戻る",
          "↑↓：選ぶ　Z：追加　Delete/X：外す　Esc：戻る"}},
        // A pad adds its buttons; the d-pad reads as the arrows, and the options key is its X.
        {&defaults,
         true,
         {"Zキー/Aボタンを押してゲームを開始します", "C/Xボタン：設定",
          "Zキー/Aボタンを押すとタイトルに戻ります", "Zキー/Aボタンを押すと終了します",
          "Xキー/Bボタン：もう一度　Escキー/Backボタン：曲選択へ" + exportHint("Vキー/Yボタン"),
          "Escキー/Backボタンでタイトルに戻ります",
          "↑↓：選ぶ　←→：変える　Z/Aボタン：決定　Esc/Backボタン：保存して戻る",
          "↑↓：選ぶ　Z/Aボタン：割り当てを変える　Esc/Backボタン：戻る",
          "←→：5ms ずらす　Esc/Backボタン：戻る",
          "↑↓：選ぶ　Z/Aボタン：追加　Delete/X/Bボタン：外す　Esc/Backボタン：戻る"}},
        // Keys bound anew (Delete, which the folder list reads as a key anyway, on x is named once).
        {&chosen,
         false,
         {"Spaceキーを押してゲームを開始します", "Z：設定", "Spaceキーを押すとタイトルに戻ります",
          "Spaceキーを押すと終了します",
          "Deleteキー：もう一度　Backspaceキー：曲選択へ" + exportHint("Vキー"),
          "Backspaceキーでタイトルに戻ります", "W・S：選ぶ　←→：変える　Space：決定　Backspace：保存して戻る",
          "W・S：選ぶ　Space：割り当てを変える　Backspace：戻る", "←→：5ms ずらす　Backspace：戻る",
          "W・S：選ぶ　Space：追加　Delete：外す　Backspace：戻る"}},
        // With X bound to a button, the options key has only c's own bit, which no controller button sets.
        {&chosen,
         true,
         {"Spaceキー/Rボタンを押してゲームを開始します", "Z/ボタン8：設定",
          "Spaceキー/Rボタンを押すとタイトルに戻ります", "Spaceキー/Rボタンを押すと終了します",
          "Deleteキー/Xボタン：もう一度　Backspaceキー/Backボタン：曲選択へ" + exportHint("Vキー/Yボタン"),
          "Backspaceキー/Backボタンでタイトルに戻ります",
          "W/↑・S/↓：選ぶ　←→：変える　Space/Rボタン：決定　Backspace/Backボタン：保存して戻る",
          "W/↑・S/↓：選ぶ　Space/Rボタン：割り当てを変える　Backspace/Backボタン：戻る",
          "←→：5ms ずらす　Backspace/Backボタン：戻る",
          "W/↑・S/↓：選ぶ　Space/Rボタン：追加　Delete/Xボタン：外す　Backspace/Backボタン：戻る"}},
    };
    for (const Case& c : cases) {
        const KeyHints keys(*c.bindings, c.pad);
        ASSERT_EQ(c.texts.size(), std::size(kHints));
        for (std::size_t i = 0; i < std::size(kHints); ++i)
            EXPECT_EQ(kHints[i].text(keys), c.texts[i])
                << kHints[i].where << (c.bindings == &defaults ? ", defaults" : ", rebound")
                << (c.pad ? ", pad" : "");
    }
}

// The export key gives way to a binding of the panel's own buttons, key and pad button apart.
TEST(KeyHints, TheResultPanelsExportKeyIsLeftOutWhereThePanelsButtonsHoldIt)
{
    if (!VideoExportJob::available())
        GTEST_SKIP() << "this build has no video export";
    const InputBindings defaults = InputBindings::defaults();
    const InputBindings vTaken = defaults.rebound(PadButton::x, platform::KEY_INPUT_V, false, nullptr);
    const InputBindings bothTaken =
        vTaken.rebound(PadButton::escape, platform::PadBitNamed("PAD_Y"), true, nullptr);
    // V on slow, which the panel does not read, leaves the key as it is.
    const InputBindings elsewhere = defaults.rebound(PadButton::slow, platform::KEY_INPUT_V, false, nullptr);
    EXPECT_EQ(GameScene::resultHint(KeyHints(vTaken, true)),
              "Vキー/Bボタン：もう一度　Escキー/Backボタン：曲選択へ　Yボタン：動画に書き出す");
    EXPECT_EQ(GameScene::resultHint(KeyHints(bothTaken, true)),
              "Vキー/Bボタン：もう一度　Escキー/Yボタン：曲選択へ");
    EXPECT_EQ(GameScene::resultHint(KeyHints(elsewhere, false)),
              "Xキー：もう一度　Escキー：曲選択へ　Vキー：動画に書き出す");
}

TEST(KeyHints, AButtonIsNamedByItsShortestKeyOrItsPadButtonWhenItHasNoKey)
{
    InputBindings bindings = InputBindings::defaults();
    bindings.keys[static_cast<std::size_t>(PadButton::decide)] = {KEY_INPUT_RETURN, KEY_INPUT_X};
    bindings.keys[static_cast<std::size_t>(PadButton::c)] = {KEY_INPUT_LCONTROL};
    bindings.keys[static_cast<std::size_t>(PadButton::slow)] = {};
    const KeyHints keys(bindings, false);
    EXPECT_EQ(keys.name(PadButton::decide), "X") << "the shorter of Enter and X, wherever it stands";
    EXPECT_EQ(keys.options(), "Left Ctrl");
    EXPECT_EQ(keys.name(PadButton::slow), "Lボタン") << "no key: the pad's button even without a pad";
}

// Headless, a script holding joypad inputs plays as with a pad connected, and the title draws the pad's
// buttons beside the keys; the bindings the pad follows are the ones named.
TEST(KeyHints, TheTitleNamesThePadsButtonsWhenTheRunHasAPad)
{
    struct NoListener : IOnSceneChangedListener {
        void onSceneChanged(SceneId, const Parameter&, int, bool) override {}
    } listener;
    struct Case {
        const char* script;
        int pads;
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"3 Z", 0, {"C：設定", "Zキーを押してゲームを開始します"}},
        {"3 PAD_Y", 1, {"C/Xボタン：設定", "Zキー/Aボタンを押してゲームを開始します"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        testsupport::HeadlessSession session(c.script);
        EXPECT_EQ(platform::GetJoypadNum(), c.pads);
        TitleScene title(&listener);
        platform::StartDrawRecording();
        platform::ClearRecordedDrawCalls();
        title.draw();
        std::vector<std::string> texts;
        for (const platform::DrawCall& call : platform::RecordedDrawCalls()) {
            if (!call.text.empty())
                texts.push_back(call.text);
        }
        platform::StopDrawRecording();
        EXPECT_EQ(texts, c.texts);
    }
    testsupport::HeadlessSession session;
    Pad::getInstance().setBindings(
        InputBindings::defaults().rebound(PadButton::decide, KEY_INPUT_C, false, nullptr));
    EXPECT_EQ(TitleScene::prompt(KeyHints::current()), "Cキーを押してゲームを開始します");
    EXPECT_EQ(TitleScene::optionsHint(KeyHints::current()), "Left Ctrl：設定");
    Pad::getInstance().setBindings(InputBindings::defaults());
}

} // namespace
