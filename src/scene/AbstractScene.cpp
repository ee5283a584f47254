#include "app/AbstractScene.h"

AbstractScene::AbstractScene(IOnSceneChangedListener* listener) : listener(listener) {}
