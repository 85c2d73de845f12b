// The place indicator: the player's runner's place among the racers by how far down the course
// each has come, written as "1st" to "5th", and kept once the runner has crossed the finish.

#include "content/hud/race_place.h"
#include "engine/core/engine.h"
#include "engine/ui/label.h"
#include "game/racer/player_controller.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

TEST(RacePlace, OrdinalsOfPlaces) {
    const std::pair<int, const char*> cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},
                                                 {5, "5th"},   {11, "11th"}, {12, "12th"},   {13, "13th"},
                                                 {21, "21st"}, {22, "22nd"}, {103, "103rd"}, {111, "111th"}};
    for (const auto& [place, text] : cases) {
        EXPECT_EQ(content::placeOrdinal(place), text) << place;
    }
}

TEST(RacePlace, ThePlaceCountsTheRivalsAhead) {
    struct Case {
        const char* name;
        float runner;
        std::vector<float> rivals;
        int place;
    };
    const Case cases[] = {
        {"ahead of all", 50, {10, 20, 30, 49.9f}, 1},
        {"behind all", 5, {10, 20, 30, 40}, 5},
        {"in the middle", 25, {10, 20, 30, 40}, 3},
        {"level with a rival keeps the place", 20, {20, 20, 30, 10}, 2},
        {"no rivals", 3, {}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(content::placeAmong(c.runner, c.rivals), c.place) << c.name;
    }
}

// Five racers standing on a line, as plain objects whose controllers do nothing of their own.
class RacePlaceScene : public testing::Test {
  protected:
    RacePlaceScene() {
        engine::SceneObject& labelObject = engine.createObject("PlaceText");
        label = &labelObject.addComponent<engine::Label>();
        place = &engine.createObject("Place").addComponent<content::RacePlace>();
        for (size_t i = 0; i < racers.size(); ++i) {
            engine::SceneObject& object = engine.createObject("Racer " + std::to_string(i));
            racers[i] = &object.addComponent<PlayerController>();
            racers[i]->setEnabled(false);
            place->Racers.emplace_back(racers[i]);
        }
        place->Player = *racers[0];
        place->Text = *label;
    }
    void standAt(std::array<float, 5> z) {
        for (size_t i = 0; i < racers.size(); ++i) {
            racers[i]->transform().setPosition({0, 0, z[i]});
        }
        engine.frame(1.0f / 60);
    }

    engine::Engine engine;
    engine::Label* label = nullptr;
    content::RacePlace* place = nullptr;
    std::array<PlayerController*, 5> racers{};
};

TEST_F(RacePlaceScene, TheLabelFollowsTheRaceAndStopsAtThePlayersFinish) {
    standAt({30, 10, 20, 40, 50});
    EXPECT_EQ(label->text(), "3rd");
    standAt({60, 10, 20, 40, 50});
    EXPECT_EQ(label->text(), "1st");
    // Across the line first; the rivals that come in later and run on past do not move it.
    racers[0]->IsLevelCompleted = true;
    standAt({62, 70, 80, 90, 100});
    EXPECT_EQ(label->text(), "1st");
    EXPECT_EQ(place->place(), 1);
}

TEST_F(RacePlaceScene, AGoneRivalIsLeftOut) {
    standAt({30, 10, 20, 40, 50});
    EXPECT_EQ(label->text(), "3rd");
    engine.destroy(racers[4]->sceneObject());
    engine.frame(1.0f / 60);
    EXPECT_EQ(label->text(), "2nd");
}

} // namespace
