// A program that wins one level and plays its results screen to the end, saving into the store
// of the data folder given as its argument. The credit test runs it to kill it at each of its
// disk syncs.
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "tests/game/results/results_scene.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: win_with_results DATA_FOLDER\n";
        return 2;
    }
    engine::setPrefs(engine::openKeyValueStore(argv[1]));
    if (!engine::prefs().persistent()) {
        return 3;
    }
    ResultsScene scene({.stars = 3, .coinAddPerStar = 10, .seedStore = false});
    scene.handler().OnStart();
    scene.engine.runFrames(2, ResultsScene::kFrame);
    const double wonAt = scene.engine.time().gameTime;
    scene.handler().OnLevelCompleted();
    scene.runUntil(wonAt + 8);
    if (!scene.logged("continue shown")) {
        std::cerr << "the results screen did not reach its continue button\n";
        return 4;
    }
    return 0;
}
