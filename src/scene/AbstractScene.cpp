#include "scene/AbstractScene.h"

AbstractScene::AbstractScene(IOnSceneChangedListener* listener) : listener(listener) {}
