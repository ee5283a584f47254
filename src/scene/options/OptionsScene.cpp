/*
 * Runs the options list one frame at a time. Each update edits a copy of the current settings,
 * through the open sub-screen or the row under the cursor, and puts the copy in force only if it
 * differs. Drawing reads the settings in force, not the copy. An open sub-screen takes over both
 * input and drawing until its update returns false; leaving from the list itself saves first.
 */
#include "scene/options/OptionsScene.h"

#include "library/SongFolders.h"
#include "music/NewMusic.h"
#include "resource/KeyHints.h"
#include "resource/Pad.h"
#include "scene/options/BindingView.h"
#include "scene/options/CalibrationView.h"
#include "scene/options/FolderView.h"
#include "scene/options/OptionRows.h"
#include "scene/options/OptionsPanel.h"
#include "settings/PlayerSettings.h"
#include "ui/MenuKeys.h"

namespace
{

std::unique_ptr<OptionsSubScreen> screenFor(OptionScreen screen)
{
    switch (screen) {
    case OptionScreen::keys:
        return std::make_unique<BindingView>(false);
    case OptionScreen::pad:
        return std::make_unique<BindingView>(true);
    case OptionScreen::calibration:
        return std::make_unique<CalibrationView>();
    case OptionScreen::folders:
        return std::make_unique<FolderView>();
    case OptionScreen::none:
        break;
    }
    return nullptr;
}

} // namespace

std::string OptionsScene::hint(const KeyHints& keys)
{
    return keys.pair(PadButton::up, PadButton::down) + "：選ぶ　" +
           keys.pair(PadButton::left, PadButton::right) + "：変える　" + keys.name(PadButton::decide) +
           "：決定　" + keys.name(PadButton::escape) + "：保存して戻る";
}

// The snapshot is what leave() later compares with, for saving and for the music folders.
OptionsScene::OptionsScene(IOnSceneChangedListener* sceneListener)
    : AbstractScene(sceneListener), entered_(Settings::current())
{
}

OptionsScene::~OptionsScene() = default;

void OptionsScene::update()
{
    notice_.tick();
    Settings settings = Settings::current();
    if (subScreen_) {
        // Destroyed only after its update has returned. The list reads no input in this frame, so
        // the press that closed the sub-screen cannot also leave the list.
        if (!subScreen_->update(settings, notice_))
            subScreen_.reset();
    } else if (Pad::getInstance().get(PadButton::escape) == 1) {
        // Leaving destroys this scene inside the call: nothing may follow it.
        if (leave())
            return;
    } else {
        updateList(settings);
    }
    // Comes after the sub-screen may have closed, so edits from its last frame still count. A step
    // stopped at a limit leaves the copy equal and does nothing.
    if (!(settings == Settings::current()))
        PlayerSettings::putInForce(settings);
}

void OptionsScene::updateList(Settings& settings)
{
    const auto rows = optionRows();
    const int count = static_cast<int>(rows.size());
    // Adding count keeps the remainder from going negative: a step of -1 from row 0 of 11 gives
    // 10, the last row.
    cursor_ = (cursor_ + menuKeys::vertical() + count) % count;
    const OptionRow& row = rows[static_cast<std::size_t>(cursor_)];
    const Pad& pad = Pad::getInstance();
    const int direction = menuKeys::horizontal();
    const PadButton arrow = direction < 0 ? PadButton::left : PadButton::right;
    // An on/off row flips once a press, not on and off again while held.
    if (row.step && direction != 0 && (!row.onOff || pad.get(arrow) == 1))
        row.step(settings, direction);
    // A row with neither a switch nor a screen gets null from screenFor, so decide leaves the list
    // as it is.
    if (pad.get(PadButton::decide) == 1) {
        if (row.onOff)
            row.step(settings, 1);
        else
            subScreen_ = screenFor(row.screen);
    }
}

bool OptionsScene::leave()
{
    const Settings& now = Settings::current();
    const auto saved = PlayerSettings::save(entered_);
    // The first failure keeps the list open with the notice. The flag then stays set, so the next
    // escape tries to save again and leaves whatever the result.
    if (saved != SettingsStore::SaveResult::saved && !toldNotSaved_) {
        notice_.show(std::string(saved == SettingsStore::SaveResult::readOnly ? kReadOnly : kNotSaved));
        toldNotSaved_ = true;
        return false;
    }
    // The wheel reads the new folders when it is shown next.
    if (now.musicFolders != entered_.musicFolders)
        NewMusic::getInstance().useFolders(SongFolders::list(now.musicFolders));
    // Must stay last: the call destroys this scene, and entered_ with it.
    listener->onSceneChanged(SceneId::none, Parameter{}, 1, false);
    return true;
}

void OptionsScene::draw()
{
    const Settings& settings = Settings::current();
    if (subScreen_) {
        subScreen_->draw(settings, notice_);
        return;
    }
    optionsPanel::drawPage(kHeading);
    const auto rows = optionRows();
    // Rows are drawn without scrolling, which works because the table's 11 rows equal
    // optionsPanel::kVisibleRows; a longer table would need firstShown.
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const OptionRow& row = rows[static_cast<std::size_t>(i)];
        optionsPanel::drawRow(i, row.label, row.value ? row.value(settings) : std::string(), i == cursor_,
                              row.step != nullptr);
    }
    optionsPanel::drawFooter(notice_.text(), hint(KeyHints::current()));
}
