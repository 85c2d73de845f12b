// A program that wins the last of ten levels once, saving into the store of the data folder
// given as its argument. The win test runs it to kill it at each of its disk syncs.
#include "engine/core/log.h"
#include "engine/store/file_store.h"
#include "engine/store/key_value_store.h"
#include "tests/game/level/race_scene.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: win_on_last_level DATA_FOLDER\n";
        return 2;
    }
    RaceScene scene({}, false);
    engine::setPrefs(engine::openKeyValueStore(argv[1]));
    if (!engine::prefs().persistent()) {
        return 3;
    }
    scene.load();
    scene.handler().OnStart();
    scene.frames(2);
    scene.handler().OnLevelCompleted();
    scene.frames(2);
    return 0;
}
