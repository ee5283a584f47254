#include "app/Looper.h"

#include "app/FramePacing.h"
#include "platform/frame/FatalError.h"
#include "platform/frame/Frame.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "play/Registries.h"
#include "replay/Playback.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "scene/game/GameScene.h"
#include "scene/options/OptionsScene.h"
#include "scene/select/MusicSelectScene.h"
#include "scene/title/TitleScene.h"
#include "settings/Settings.h"
#include "sharing/VideoExportJob.h"

Looper::Looper(std::shared_ptr<replay::Playback> watch)
{
    // Every registry loads its files now, so no frame stalls on a first use.
    loadRegistries();
    if (!watch) {
        sceneStack.push(std::make_shared<TitleScene>(this));
        return;
    }
    Parameter parameter;
    parameter.set("Stage", watch->recorded().stage);
    parameter.set("MusicNum", watch->musicNum());
    sceneStack.push(std::make_shared<GameScene>(this, parameter, std::move(watch)));
}

Looper::~Looper()
{
    frameTimes.clear();
    while (!sceneStack.empty())
        sceneStack.pop();
}

bool Looper::loop()
{
    Keyboard::getInstance().update();
    Pad& pad = Pad::getInstance();
    pad.update();
    pad.mergeKeyboard();
    // An export running beside the game is looked at once a frame, whichever scene shows.
    VideoExportJob::current().update();

    // A request may leave the stack empty; then there is nothing to run until a scene is pushed.
    if (AbstractScene* scene = topScene())
        scene->update();
    // A headless frame nobody looks at is not drawn at all: drawing never changes what a frame does, and
    // the software renderer would spend most of the frame's time on it.
    const bool shown = platform::FrameWillBeShown();
    // Looked up again: a scene pushed during the update is drawn before its first update.
    if (AbstractScene* scene = topScene()) {
        if (shown)
            scene->draw();
        else
            scene->keepDrawSettings();
    }

    if (shown && fps != 0.0f && Settings::current().showFrameRate) {
        platform::SetFontSize(16);
        platform::DrawFormatString(0, 0, platform::GetColor(255, 255, 255), "%04.1ffps",
                                   static_cast<double>(fps));
    }

    ++framesSinceMeasure;
    platform::Sleep(framePacing::waitMilliseconds(frameTimes, platform::GetNowCount()));
    framePacing::rememberFrameEnd(frameTimes, platform::GetNowCount());
    if (framesSinceMeasure == framePacing::kMeasureInterval) {
        fps = framePacing::measuredFps(frameTimes, fps);
        framesSinceMeasure = 0;
    }
    return !quitRequested;
}

void Looper::onSceneChanged(SceneId scene, const Parameter& parameter, int popCount, bool stackClear)
{
    if (stackClear) {
        while (!sceneStack.empty())
            sceneStack.pop();
    }
    for (int i = 0; i < popCount; ++i) {
        if (!sceneStack.empty())
            sceneStack.pop();
    }
    switch (scene) {
    case SceneId::none:
        return;
    case SceneId::title:
        sceneStack.push(std::make_shared<TitleScene>(this));
        return;
    case SceneId::game:
        sceneStack.push(std::make_shared<GameScene>(this, parameter));
        return;
    case SceneId::musicSelect:
        sceneStack.push(std::make_shared<MusicSelectScene>(this));
        return;
    case SceneId::options:
        sceneStack.push(std::make_shared<OptionsScene>(this));
        return;
    }
    // The reported line is fixed so the message reads the same in every build.
    fatalError("あるはずのないシーンが呼ばれました", "Looper::onSceneChanged", 82);
}

AbstractScene* Looper::topScene() const
{
    return sceneStack.empty() ? nullptr : sceneStack.top().get();
}
