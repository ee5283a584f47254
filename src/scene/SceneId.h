#pragma once

// The scenes a scene can ask for.
enum class SceneId : int {
    none = -1,
    title = 0,
    game = 1,
    musicSelect = 2,
    options = 3,
};
