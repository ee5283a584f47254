#include "scene/select/MusicSelectScene.h"

#include "library/SongAnalysis.h"
#include "music/NewMusic.h"
#include "object/ObjectOrder.h"
#include "platform/audio/Sound.h"
#include "platform/movie/Movie.h"
#include "platform/system/System.h"
#include "platform/system/Utf8Path.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "records/Records.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "resource/KeyHints.h"
#include "resource/Pad.h"
#include "scene/Parameter.h"
#include "scene/select/BandTimelineView.h"
#include "scene/select/WheelJump.h"
#include "settings/PlayerSettings.h"
#include "sharing/VideoExportJob.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace
{

constexpr float kWheelCenterX = 1030.0f;
constexpr float kWheelCenterY = 480.0f;
constexpr float kWheelRadius = 750.0f;
constexpr int kGearX = 1280;
constexpr int kGearY = 480;
constexpr double kTopAngle = 0.625;
constexpr double kBottomAngle = 0.375;
constexpr double kSlot = 0.0625;
constexpr int kTurnFrames = 10;
constexpr double kTurnStep = 0.00625;
// A jump: the plates glide one slot in a quarter of a second while the gear spins four.
constexpr int kJumpFrames = 15;
constexpr double kJumpGearSlots = 4.0;
// The line saying why the centred song cannot be read: left-aligned in the free band above the lower
// magic line, in the plate's number size.
constexpr int kReasonX = 40;
constexpr int kReasonY = 870;
constexpr std::size_t kReasonFont = 4;
// The records' line: in the free band under the upper magic line, as the unreadable song's is above the
// lower one.
constexpr int kRecordsNoticeY = 60;
// With no song, the notice of where songs go: right of the placeholder plates' ends (x 600), its folders
// indented under its first line.
constexpr int kNoticeLeft = 620;
constexpr int kNoticeRight = 1270;
constexpr int kNoticePadding = 20;
constexpr int kNoticeIndent = 24;
// The centred song's band timeline: in the open space between the centred plate and the magic circle,
// level with the plate.
constexpr int kTimelineLeft = 566;
// The order in force and the analysis under way, small and right-aligned under the upper magic line; the
// keys that find a song over the lower one.
constexpr std::size_t kAidsFont = 3;
constexpr int kAidsRight = 1256;
constexpr int kOrderY = 52;
constexpr int kProgressY = 74;
constexpr int kHintY = 930;

// What the wheel says when the record store cannot keep plays, once in a run; empty when it can or the
// run was told already.
std::string recordsNoticeOnce()
{
    static bool told = false;
    const RecordStore& store = records::current();
    if (told || (store.working() && !store.readOnly()))
        return {};
    told = true;
    return store.working() ? "記録ファイルが読み取り専用のため、今回のプレイの記録は保存されません"
                           : "記録ファイルを開けないため、今回のプレイの記録は保存されません";
}

int selectMovie()
{
    return Image::getInstance().movie[1]->handle;
}

// Wraps a cursor that stepped one past either end of the song list.
int wrapCursor(int cursor, int songCount)
{
    if (cursor >= songCount)
        return 0;
    if (cursor < 0)
        return songCount - 1;
    return cursor;
}

} // namespace

MusicSelectScene::MusicSelectScene(IOnSceneChangedListener* sceneListener) : AbstractScene(sceneListener)
{
    // Whatever changed in the song folders while the wheel was not shown is in the list from the start.
    int unused = 0;
    NewMusic::getInstance().catchUp(&unused);
    auto& music = NewMusic::getInstance();
    int n = music.songCount;
    const Settings& settings = Settings::current();
    list.rebuild(music);
    if (settings.wheelOrder != 0)
        list.setOrder(static_cast<WheelOrder>(settings.wheelOrder), music);
    // The wheel opens on the song last centred, while it is there.
    const auto kept = std::find_if(music.musicList.begin(), music.musicList.end(),
                                   [&](const auto& song) { return song->path() == settings.wheelSong; });
    if (kept != music.musicList.end())
        place = std::max(list.placeOf(static_cast<int>(kept - music.musicList.begin())), 0);
    cursor = list.songAt(place);
    for (int k = -2; k <= 2; ++k) {
        double angle = 0.5 - kSlot * k;
        int song = list.songAt(place + k);
        selectPoints.push_back(
            std::make_shared<SelectPoint>(kWheelCenterX, kWheelCenterY, angle, kWheelRadius, song, n > 0));
    }
    gear = std::make_shared<Gear>(kGearX, kGearY);
    platform::PlayMovieToGraph(selectMovie(), platform::DX_PLAYTYPE_LOOP, false);
    recordsNotice = recordsNoticeOnce();
}

void MusicSelectScene::update()
{
    auto& music = NewMusic::getInstance();
    if (decided) {
        // Back from a play: one that could not start (the song would not decode), or one left for the wheel.
        decided = false;
        platform::PlayMovieToGraph(selectMovie(), platform::DX_PLAYTYPE_LOOP, false);
        // Back from a play left for the wheel: its song is auditioned again.
        if (state == WheelState::waiting && !music.unreadable(cursor))
            state = WheelState::audition;
    }
    int followed = cursor;
    if (music.refresh(&followed))
        followLibrary(followed);
    // The line takes every key while it is open, Esc and decide among them, in the frame it closes too.
    const bool searching = search.isOpen();
    if (searching)
        searchStep();
    switch (state) {
    case WheelState::waiting:
        if (searching) {
            turnStep();
            break;
        }
        if (Pad::getInstance().get(PadButton::escape) == 1) {
            keepWheelSettings();
            platform::StopMusic();
            platform::PauseMovieToGraph(selectMovie(), false);
            // Clearing the stack destroys this scene inside the call: nothing may follow it.
            listener->onSceneChanged(SceneId::title, Parameter{}, 0, true);
            return;
        }
        inputStep();
        break;
    case WheelState::turning:
        if (scrollCounter < scrollFrames) {
            gear->runOrders();
            ++scrollCounter;
        } else {
            gear->drawAngle = 0.0;
            gear->orders.clear();
            state = WheelState::audition;
            scrollCounter = 0;
        }
        break;
    case WheelState::audition:
        if (music.songCount > 0 && !music.musicList[cursor]->playPreview(music.loudnessGain(cursor)))
            music.markUnreadable(cursor, SongAnalysis::kUndecodable);
        state = WheelState::waiting;
        break;
    }
    for (auto& plate : selectPoints)
        plate->update();
}

void MusicSelectScene::inputStep()
{
    auto& pad = Pad::getInstance();
    int songCount = NewMusic::getInstance().songCount;
    if (pad.get(PadButton::decide) == 1 && songCount > 0 && !NewMusic::getInstance().unreadable(cursor)) {
        decided = true;
        recordsNotice.clear();
        keepWheelSettings();
        platform::StopMusic();
        platform::PauseMovieToGraph(selectMovie(), false);
        Parameter parameter;
        parameter.set("MusicNum", cursor);
        parameter.set("Stage", 0);
        // The game scene is pushed on top; this scene stays beneath it unchanged.
        listener->onSceneChanged(SceneId::game, parameter, 0, false);
        return;
    }
    if (!turnStep())
        findStep(wheelKeys::pressed());
}

bool MusicSelectScene::turnStep()
{
    auto& pad = Pad::getInstance();
    const int songCount = list.size();
    // With no song the place steps all the same, and the cursor with it.
    const auto step = [&](int by) {
        place = wrapCursor(place + by, songCount);
        cursor = songCount > 0 ? list.songAt(place) : place;
    };
    if (pad.get(PadButton::down) == 1) {
        step(-1);
        startTurn(Turn::towardsBottom, kTurnFrames, kTurnStep, kSlot);
        addPlate(Turn::towardsBottom);
        selectPoints.pop_back();
        return true;
    }
    if (pad.get(PadButton::up) == 1) {
        step(1);
        startTurn(Turn::towardsTop, kTurnFrames, kTurnStep, kSlot);
        addPlate(Turn::towardsTop);
        selectPoints.pop_front();
        return true;
    }
    return false;
}

void MusicSelectScene::findStep(WheelAction action)
{
    auto& music = NewMusic::getInstance();
    switch (action) {
    case WheelAction::none:
        break;
    case WheelAction::search:
        search.open(list.query());
        found_ = list.size();
        centredWhileSearching_ = false;
        break;
    case WheelAction::previousInitial:
    case WheelAction::nextInitial:
        jumpTo(wheelJump::byInitial(list, place, action == WheelAction::nextInitial));
        break;
    case WheelAction::first:
        jumpTo(0);
        break;
    case WheelAction::last:
        jumpTo(list.size() - 1);
        break;
    case WheelAction::random:
        jumpTo(wheelJump::randomPlace(
            list, place, [&](int song) { return music.unreadable(song); }, random_));
        break;
    case WheelAction::sort:
        list.setOrder(wheelOrder::next(list.order()), music);
        place = std::max(list.placeOf(cursor), 0);
        layPlates();
        break;
    }
}

void MusicSelectScene::searchStep()
{
    const WheelSearch::Outcome outcome = search.update();
    if (outcome == WheelSearch::Outcome::none)
        return;
    if (outcome == WheelSearch::Outcome::changed)
        found_ = list.search(search.text());
    else if (outcome == WheelSearch::Outcome::cleared)
        list.search("");
    if (found_ > 0 || outcome != WheelSearch::Outcome::changed) {
        // The centred song stays while it is found; otherwise the first song found takes its place.
        place = list.placeOf(cursor);
        if (place < 0) {
            place = 0;
            cursor = list.songAt(0);
            centredWhileSearching_ = true;
        }
        layPlates();
    }
    if (search.isOpen())
        return;
    if (centredWhileSearching_ && state == WheelState::waiting && list.size() > 0)
        state = WheelState::audition;
    centredWhileSearching_ = false;
}

void MusicSelectScene::jumpTo(int target)
{
    if (list.size() == 0 || target < 0 || target == place)
        return;
    const Turn turn = target > place ? Turn::towardsTop : Turn::towardsBottom;
    place = target;
    cursor = list.songAt(place);
    startTurn(turn, kJumpFrames, kSlot / kJumpFrames, kJumpGearSlots * kSlot);
    addPlate(turn);
    if (turn == Turn::towardsTop)
        selectPoints.pop_front();
    else
        selectPoints.pop_back();
    layPlates();
}

void MusicSelectScene::layPlates()
{
    const int n = list.size();
    // The plates run from two before the centred place to two after it, mid-turn as well.
    for (int i = 0; i < static_cast<int>(selectPoints.size()); ++i) {
        selectPoints[static_cast<std::size_t>(i)]->songNumber = n > 0 ? list.songAt(place + i - 2) : 0;
        selectPoints[static_cast<std::size_t>(i)]->hasSong = n > 0;
    }
}

MusicSelectScene::~MusicSelectScene()
{
    keepWheelSettings();
}

void MusicSelectScene::keepWheelSettings() const
{
    const auto& music = NewMusic::getInstance();
    Settings settings = Settings::current();
    settings.wheelOrder = static_cast<int>(list.order());
    if (cursor >= 0 && cursor < music.songCount)
        settings.wheelSong = music.musicList[static_cast<std::size_t>(cursor)]->path();
    PlayerSettings::change(settings);
}

void MusicSelectScene::followLibrary(int followed)
{
    auto& music = NewMusic::getInstance();
    int n = music.songCount;
    list.rebuild(music);
    if (followed >= 0)
        cursor = followed;
    else
        cursor = n > 0 ? std::min(std::max(cursor, 0), n - 1) : 0;
    place = list.placeOf(cursor);
    if (place < 0) {
        place = 0;
        cursor = list.songAt(0);
        followed = -1;
    }
    // The centred song is gone: the one now in its place is auditioned as after a turn.
    if (followed < 0 && state == WheelState::waiting && n > 0)
        state = WheelState::audition;
    layPlates();
}

void MusicSelectScene::startTurn(Turn turn, int frames, double plateStep, double gearTurn)
{
    scrollFrames = frames;
    state = WheelState::turning;
    double step = turn == Turn::towardsTop ? plateStep : -plateStep;
    for (auto& plate : selectPoints)
        plate->startMove(frames, step);
    ObjectOrder& entry = appendOrder(*gear);
    entry.setJudgeNone();
    entry.setOrderPhyRota(gear->drawAngle + (turn == Turn::towardsTop ? gearTurn : -gearTurn), gear);
}

void MusicSelectScene::addPlate(Turn turn)
{
    int n = list.size();
    float centerX = gear->x - 250.0f;
    float centerY = gear->y;
    if (turn == Turn::towardsTop) {
        int song = n > 0 ? list.songAt(place + 2) : 0;
        selectPoints.push_back(
            std::make_shared<SelectPoint>(centerX, centerY, kBottomAngle, kWheelRadius, song, n > 0));
    } else {
        int song = n > 0 ? list.songAt(place - 2) : 0;
        selectPoints.push_front(
            std::make_shared<SelectPoint>(centerX, centerY, kTopAngle, kWheelRadius, song, n > 0));
    }
}

void MusicSelectScene::draw()
{
    auto& image = Image::getInstance();
    platform::DrawGraph(0, 0, selectMovie(), false);
    platform::DrawRotaGraphF(gear->x, gear->y, 1.0, gear->drawAngle * static_cast<double>(kTwoPi),
                             image.gear[0]->handle, true, false);
    for (const auto& plate : selectPoints)
        plate->draw();
    for (int i = 0; i < 3; ++i)
        platform::DrawRotaGraph(1280, 480, 1.0, 0.0, image.magicCircle[i]->handle, true, false);
    platform::DrawGraph(0, -118, image.magicLine->handle, true);
    platform::DrawGraph(0, 907, image.magicLine->handle, true);
    drawRecordsNotice();
    drawUnreadableReason();
    drawWhereSongsGo();
    drawBandTimeline();
    drawFindingAids();
    drawVideoExportMark(VideoExportJob::current());
}

void MusicSelectScene::drawFindingAids() const
{
    const auto& music = NewMusic::getInstance();
    const int font = Font::ladder(kAidsFont);
    const unsigned int pale = platform::GetColor(255, 224, 148);
    // Right-aligned at kAidsRight.
    const auto drawRight = [&](const std::string& text, int y, unsigned int colour) {
        const int width =
            platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
        platform::DrawStringToHandle(kAidsRight - width, y, text, colour, font, 0, false);
    };
    std::string order = std::string("並び順: ") + wheelOrder::label(list.order());
    if (!list.query().empty() && !search.isOpen())
        order += "　検索: " + list.query() + " (" + std::to_string(list.size()) + "曲)";
    drawRight(order, kOrderY, pale);
    const SongFactsFeed::Progress progress = music.analysisProgress();
    if (progress.total > 0)
        drawRight("解析中 " + std::to_string(progress.done) + "/" + std::to_string(progress.total),
                  kProgressY, pale);
    if (music.songCount > 0) {
        const std::string& hint = wheelKeys::hint();
        const int width =
            platform::GetDrawStringWidthToHandle(hint, static_cast<int>(hint.size()), font, false);
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 170);
        platform::DrawBox(kAidsRight - width - 8, kHintY - 4, kAidsRight + 8, kHintY + 20,
                          platform::GetColor(7, 8, 19), true);
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
        platform::DrawStringToHandle(kAidsRight - width, kHintY, hint, platform::GetColor(255, 255, 255),
                                     font, 0, false);
    }
    if (search.isOpen())
        search.draw(found_, music.songCount);
}

void MusicSelectScene::drawWhereSongsGo() const
{
    const auto& music = NewMusic::getInstance();
    if (music.songCount > 0)
        return;
    const int font = Font::ladder(kReasonFont);
    // The player puts songs there with a file manager: a folder read relative to the game's working folder
    // is shown as the whole path.
    std::vector<std::string> folders;
    for (const std::string& folder : music.folders()) {
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(platform::PathFromUtf8(folder), error);
        folders.push_back(error ? folder : platform::Utf8FromPath(whole.lexically_normal()));
    }
    const std::string heading = "曲がありません。次のフォルダに曲を入れてください：";
    const std::string back = backHint(KeyHints::current());
    const auto width = [font](const std::string& text) {
        return platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font);
    };
    int widest = std::max(width(heading), width(back));
    for (const std::string& folder : folders)
        widest = std::max(widest, kNoticeIndent + width(folder));
    // Beside the placeholder plates, right of their ends, never over them.
    const int lines = static_cast<int>(folders.size()) + 3;
    constexpr int kLineGap = 36;
    const int top = 480 - lines * kLineGap / 2;
    const int left = kNoticeLeft + kNoticePadding;
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 200);
    platform::DrawBox(kNoticeLeft, top - 20, std::min(kNoticeRight, left + widest + kNoticePadding),
                      top + lines * kLineGap + 10, platform::GetColor(7, 8, 19), true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    const unsigned int white = platform::GetColor(255, 255, 255);
    int y = top;
    platform::DrawStringToHandle(left, y, heading, white, font, 0, false);
    for (const std::string& folder : folders) {
        y += kLineGap;
        platform::DrawStringToHandle(left + kNoticeIndent, y, folder, platform::GetColor(255, 224, 148), font,
                                     0, false);
    }
    y += kLineGap * 2;
    platform::DrawStringToHandle(left, y, back, white, font, 0, false);
}

std::string MusicSelectScene::backHint(const KeyHints& keys)
{
    return keys.name(PadButton::escape, "キー") + "でタイトルに戻ります";
}

void MusicSelectScene::drawBandTimeline() const
{
    if (state == WheelState::turning)
        return;
    const SongFacts* facts = NewMusic::getInstance().facts(cursor);
    if (facts == nullptr || !facts->readable || facts->bandFirings[0].empty())
        return;
    BandTimelineView::draw(facts->bandFirings, kTimelineLeft,
                           static_cast<int>(kWheelCenterY) - BandTimelineView::height() / 2);
}

void MusicSelectScene::drawRecordsNotice() const
{
    if (recordsNotice.empty())
        return;
    platform::DrawStringToHandle(kReasonX, kRecordsNoticeY, recordsNotice, platform::GetColor(255, 160, 160),
                                 Font::ladder(kReasonFont), 0, false);
}

void MusicSelectScene::drawUnreadableReason() const
{
    const SongFacts* facts = NewMusic::getInstance().facts(cursor);
    if (facts == nullptr || (facts->readable && facts->damage.empty()))
        return;
    const int font = Font::ladder(kReasonFont);
    platform::DrawFormatStringToHandle(kReasonX, kReasonY, platform::GetColor(255, 160, 160), font, "%s",
                                       facts->readable ? facts->damage.c_str()
                                                       : facts->unreadableReason.c_str());
}
