/*
 * Stores the listener through which derived scenes send their change requests.
 */
#include "scene/AbstractScene.h"

AbstractScene::AbstractScene(IOnSceneChangedListener* sceneListener) : listener(sceneListener) {}
