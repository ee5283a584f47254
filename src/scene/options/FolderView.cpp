/*
 * Edits the settings' list of music folders in place, in two modes: choosing a row, and typing a
 * path in the row after the last folder. While typing, update() hands every frame to
 * updateTyping(), which trims the text, checks that it names a folder and refuses one already
 * listed before adding it. Both ways out of typing, and the destructor, go through stopTyping(),
 * which turns the platform's text entry off again.
 */
#include "scene/options/FolderView.h"

#include "platform/input/Input.h"
#include "platform/system/Utf8Path.h"
#include "resource/KeyHints.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "scene/options/OptionsPanel.h"
#include "settings/XdgFolders.h"
#include "ui/MenuKeys.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace
{

constexpr std::string_view kAddRow = "フォルダを追加…";
constexpr std::string_view kPathLabel = "パス：";
constexpr std::string_view kTypingHint = "Enter：追加　Backspace：一字消す　Esc：やめる";
constexpr std::string_view kRemoved = "リストから外しました（曲のファイルはそのままです）";

// The path to keep for what was typed: "~/..." as typed (the settings file keeps it so), any other path
// made absolute; empty when it names no folder.
std::string folderToKeep(const std::string& typed)
{
    std::error_code error;
    const std::filesystem::path folder = xdg::expandHome(typed);
    // With the error code given, a path that cannot be examined counts as no folder instead of
    // throwing.
    if (!std::filesystem::is_directory(folder, error))
        return {};
    if (typed.starts_with("~"))
        return typed;
    // Makes "." and ".." vanish by text alone: "music/../songs" typed with /data as the working
    // directory is kept as /data/songs.
    return platform::Utf8FromPath(std::filesystem::absolute(folder, error).lexically_normal());
}

std::string trimmed(const std::string& text)
{
    // Text of nothing but blanks gives an empty string. For two spaces, "~/Music" and a tab, first
    // is 2 and the last kept index 8, so 8 - 2 + 1 = 7 bytes remain.
    const auto first = text.find_first_not_of(" \t");
    return first == std::string::npos ? std::string()
                                      : text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text without its last character (a whole UTF-8 sequence).
void eraseLast(std::string& text)
{
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Bytes of the form 10xxxxxx continue a character, so removal goes on to its lead byte:
        // for "曲" (E6 9B B2) three bytes go.
        if ((byte & 0xC0) != 0x80)
            return;
    }
}

} // namespace

std::string FolderView::hint(const KeyHints& keys)
{
    // Delete is read as a key beside x: named once when x has it.
    const std::string remove = keys.name(PadButton::x);
    return keys.pair(PadButton::up, PadButton::down) + "：選ぶ　" + keys.name(PadButton::decide) +
           "：追加　" + (remove.starts_with("Delete") ? remove : "Delete/" + remove) + "：外す　" +
           keys.name(PadButton::escape) + "：戻る";
}

FolderView::~FolderView()
{
    // A view closed in the middle of typing would otherwise leave text entry switched on.
    stopTyping();
}

void FolderView::stopTyping()
{
    if (typing_)
        platform::SetTextEntry(false);
    typing_ = false;
    typed_.clear();
}

bool FolderView::update(Settings& settings, Notice& notice)
{
    if (typing_) {
        updateTyping(settings, notice);
        return true;
    }
    const Pad& pad = Pad::getInstance();
    if (pad.get(PadButton::escape) == 1)
        return false;
    auto& folders = settings.musicFolders;
    const int rows = static_cast<int>(folders.size()) + 1;
    // The wrap on the next line needs a cursor within 0..rows-1, and the list passed in may be
    // shorter than the cursor expects.
    cursor_ = std::clamp(cursor_, 0, rows - 1);
    cursor_ = (cursor_ + menuKeys::vertical() + rows) % rows;
    const bool onFolder = cursor_ < static_cast<int>(folders.size());
    if (onFolder &&
        (Keyboard::getInstance().get(platform::KEY_INPUT_DELETE) == 1 || pad.get(PadButton::x) == 1)) {
        // The cursor keeps its number, so it lands on the folder that followed, or on the add row
        // when the last folder went.
        folders.erase(folders.begin() + cursor_);
        notice.show(std::string(kRemoved));
    } else if (!onFolder && pad.get(PadButton::decide) == 1) {
        // Typing starts with the next update(), when the press that opened it is no longer fresh;
        // an Enter bound to decide does not end it at once.
        typing_ = true;
        platform::SetTextEntry(true);
    }
    return true;
}

void FolderView::updateTyping(Settings& settings, Notice& notice)
{
    // Typing reads the keys themselves: letters bound to buttons are text here.
    const Keyboard& keyboard = Keyboard::getInstance();
    if (keyboard.get(platform::KEY_INPUT_ESCAPE) == 1) {
        stopTyping();
        return;
    }
    // Text of this frame is added before Backspace and Enter are looked at, so both act on it too.
    typed_ += platform::GetInputText();
    if (menuKeys::repeats(keyboard.get(platform::KEY_INPUT_BACK)))
        eraseLast(typed_);
    if (keyboard.get(platform::KEY_INPUT_RETURN) != 1)
        return;
    const std::string path = trimmed(typed_);
    // Enter with nothing typed leaves typing without a notice, as Esc does.
    if (path.empty()) {
        stopTyping();
        return;
    }
    const std::string kept = folderToKeep(path);
    auto& folders = settings.musicFolders;
    // A refused path leaves typing on and the text as it was, so it can be corrected.
    if (kept.empty()) {
        notice.show(std::string(kNoSuchFolder));
    } else if (std::find(folders.begin(), folders.end(), kept) != folders.end()) {
        notice.show(std::string(kAlreadyListed));
    } else {
        folders.push_back(kept);
        // The new size is the index of the add row: after a third folder the cursor is 3, ready to
        // add another.
        cursor_ = static_cast<int>(folders.size());
        stopTyping();
    }
}

void FolderView::draw(const Settings& settings, const Notice& notice) const
{
    optionsPanel::drawPage("曲フォルダ");
    const auto& folders = settings.musicFolders;
    const int rows = static_cast<int>(folders.size()) + 1;
    const int first = optionsPanel::firstShown(cursor_, rows);
    // row counts through the whole list, while row - first is the place on the page once the list
    // has scrolled.
    for (int row = first; row < std::min(rows, first + optionsPanel::kVisibleRows); ++row) {
        const bool chosen = row == cursor_;
        if (row < static_cast<int>(folders.size()))
            optionsPanel::drawRow(row - first, "", folders[static_cast<std::size_t>(row)], chosen, false);
        else if (typing_)
            optionsPanel::drawRow(row - first, "", std::string(kPathLabel) + typed_ + "_", chosen, false);
        else
            optionsPanel::drawRow(row - first, kAddRow, "", chosen, false);
    }
    // Typing reads Enter, Backspace and Esc as keys: their hint names them so.
    optionsPanel::drawFooter(notice.text(), typing_ ? std::string(kTypingHint) : hint(KeyHints::current()));
}
