// Item unlocks: stored progress per item name, the display built at run time (a black silhouette
// filling white from the bottom, title, percentage), and the event at 100 %.
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "utilities/item_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ORLAMO::Item;
using ORLAMO::ItemManager;

constexpr float kFrame = 1.0f / 60;

class ItemTest : public testing::Test {
  protected:
    // The manager's fields are filled while the creation batch is open, so they are in place by
    // the time it closes at the end of SetUp. The tests count on stored progress starting at zero:
    // adding 40 must leave exactly 40.
    void SetUp() override {
        engine::setPrefs(nullptr);
        engine::Engine::CreationBatch batch(engine);
        manager = &engine.createObject("Items").addComponent<ItemManager>();
        manager->_items = {
            Item{"Skate", "Skateboard", engine::Picture::filled(64, 128, engine::Color::white()), false},
            Item{"Wire", "", engine::Picture::filled(32, 32, engine::Color::white()), false}};
        manager->_autoCreateItem = true;
        subscription =
            ItemManager::OnItemUnlocked.subscribe([this](const Item& item) { raised.push_back(item._name); });
    }
    // OnItemUnlocked is static and outlives the fixture, while the handler captures this. Left
    // subscribed, it would write to a destroyed fixture when a later test unlocks an item.
    void TearDown() override { ItemManager::OnItemUnlocked.unsubscribe(subscription); }

    void run(double seconds) { engine.runFor(seconds, kFrame); }

    engine::Engine engine;
    ItemManager* manager = nullptr;
    // Names in the order the event was raised. Comparing the whole vector also catches an event
    // raised twice.
    std::vector<std::string> raised;
    int subscription = 0;
};

// The stored number changes at once while the slider takes time to follow. After 0.5 s it must be
// strictly between 0 and 40, and after 1.1 s in total it must have arrived, so the animation's
// length has to lie between those two times.
TEST_F(ItemTest, ProgressIsStoredAnimatedAndUnlocksAtExactlyOneHundred) {
    manager->UnlockItem("Skate", 40);
    EXPECT_EQ(engine::prefs().getInt("Skate"), 40);
    run(0.5);
    EXPECT_GT(manager->_itemSlider->value(), 0);
    EXPECT_LT(manager->_itemSlider->value(), 40);
    run(0.6);
    EXPECT_FLOAT_EQ(manager->_itemSlider->value(), 40);
    EXPECT_EQ(manager->_progressText->text(), "PROGRESS : 40%");
    EXPECT_FALSE(manager->_titleText->sceneObject().activeSelf());
    EXPECT_TRUE(raised.empty());

    // The second amount is added to the first: 40 + 60 = 100, which is stored before a single
    // frame has run. The title and the event are checked once the slider has had time to arrive.
    manager->UnlockItem("Skate", 60);
    EXPECT_EQ(engine::prefs().getInt("Skate"), 100);
    run(1.1);
    EXPECT_EQ(manager->_progressText->text(), "PROGRESS : 100%");
    EXPECT_TRUE(manager->_titleText->sceneObject().activeSelf());
    EXPECT_EQ(manager->_titleText->text(), "NEW ITEM UNLOCKED");
    EXPECT_EQ(raised, std::vector<std::string>{"Skate"});
    // The display is punched and settles back.
    run(0.3);
    EXPECT_FALSE(manager->_itemSlider->transform().localScale() == engine::Vec3::one());
    run(1.0);
    EXPECT_TRUE(manager->_itemSlider->transform().localScale() == engine::Vec3::one());

    engine::LogCapture log;
    // At exactly 100 a further unlock is refused with an error, and the stored value stays 100
    // instead of becoming 110.
    manager->UnlockItem("Skate", 10);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "Skate is already unlocked."));
    EXPECT_EQ(engine::prefs().getInt("Skate"), 100);
    EXPECT_TRUE(manager->currentItemToUnlock->_isUnlocked);
}

// Progress is stored without a cap, 90 + 20 = 110, while the slider stops at 100 and the event is
// still raised. Only a stored value of exactly 100 counts as already unlocked, so one more point
// is accepted and gives 111.
TEST_F(ItemTest, PastOneHundredTheDisplayStopsAtItsMaximumAndTheItemRunsAgain) {
    engine::prefs().setInt("Wire", 90);
    manager->_useItemNameAsTitle = true;
    manager->UnlockItem("Wire", 20);
    EXPECT_EQ(engine::prefs().getInt("Wire"), 110);
    // The title's text is set by the call itself, before any frame runs. With _useItemNameAsTitle
    // on, it is the item's name in capitals.
    EXPECT_EQ(manager->_titleText->text(), "WIRE UNLOCKED");
    run(1.1);
    EXPECT_FLOAT_EQ(manager->_itemSlider->value(), 100);
    EXPECT_EQ(raised, std::vector<std::string>{"Wire"});
    manager->UnlockItem("Wire", 1); // 110 is not exactly 100
    EXPECT_EQ(engine::prefs().getInt("Wire"), 111);
}

// The name is looked up before anything is changed, so a miss leaves no current item, no stored
// key and no display.
TEST_F(ItemTest, UnknownNamesAreReportedAndChangeNothing) {
    engine::LogCapture log;
    manager->UnlockItem("skate", 40); // letter case counts
    EXPECT_TRUE(
        log.contains(engine::LogLevel::Error, "No item of name skate found. Please check your item list."));
    EXPECT_FALSE(manager->currentItemToUnlock.has_value());
    EXPECT_FALSE(engine::prefs().hasKey("skate"));
    EXPECT_FALSE(manager->_itemSlider);
}

TEST_F(ItemTest, TheBuiltDisplayIsASilhouetteFillingWhiteFromTheBottom) {
    manager->UnlockItem("Skate", 25);
    // No canvas in the scene: one is made at the reference resolution, with an event system.
    engine::SceneObject* canvas = engine.findObject("Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getComponent<engine::CanvasScaler>()->referenceResolution(),
              (engine::Vec2{1080, 1920}));
    EXPECT_NE(engine.findObject("EventSystem"), nullptr);

    // This reference to the first display is kept because _itemSlider is pointed at another one by
    // the second unlock at the end of the test.
    engine::SceneObject& item = manager->_itemSlider->sceneObject();
    EXPECT_EQ(item.name(), "NewItem");
    EXPECT_EQ(item.parent(), canvas);
    // The display takes its size from the item's picture, 64 by 128 here, and the fill below must
    // match it so that it covers the silhouette exactly.
    EXPECT_EQ(item.getComponent<engine::UiRect>()->size(), (engine::Vec2{64, 128}));
    engine::SceneObject* background = item.findChild("Background");
    engine::SceneObject* fill = item.findChild("FillImage");
    ASSERT_NE(background, nullptr);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(background->getComponent<engine::Image>()->color(), engine::Color::black());
    EXPECT_EQ(fill->getComponent<engine::Image>()->color(), engine::Color::white());
    EXPECT_EQ(fill->getComponent<engine::Image>()->fillMethod(), engine::Image::FillMethod::Vertical);
    EXPECT_EQ(fill->getComponent<engine::UiRect>()->size(), (engine::Vec2{64, 128}));
    EXPECT_FALSE(manager->_itemSlider->interactable());
    EXPECT_EQ(manager->_itemSlider->direction(), engine::Slider::Direction::BottomToTop);
    EXPECT_EQ(manager->_titleText->text(), "NEW ITEM UNLOCKED"); // built as "SKATE", then retitled
    // The two texts mirror each other about the display's centre, the title 104 above it and the
    // percentage 104 below.
    EXPECT_EQ(manager->_titleText->getComponent<engine::UiRect>()->anchoredPosition(),
              (engine::Vec2{0, 104}));
    EXPECT_EQ(manager->_progressText->getComponent<engine::UiRect>()->anchoredPosition(),
              (engine::Vec2{0, -104}));

    run(1.1);
    // The fill amount is the progress as a share of the maximum: 25 of 100 gives 0.25.
    EXPECT_FLOAT_EQ(fill->getComponent<engine::Image>()->fillAmount(), 0.25f);
    // The next unlock builds a display of its own; the first stays.
    manager->UnlockItem("Wire", 10);
    EXPECT_NE(&manager->_itemSlider->sceneObject(), &item);
    EXPECT_TRUE(item.activeSelf());
}

// The count goes from 1 to 2 on subscribing and back to 1 afterwards. The second raise therefore
// reaches only the built-in handler, and calls stays at 1.
TEST(ItemEvent, StartsWithOneEmptyHandlerAndUnsubscribes) {
    ORLAMO::ItemEvent event;
    EXPECT_EQ(event.handlerCount(), 1u);
    int calls = 0;
    const int id = event.subscribe([&](const Item&) { ++calls; });
    event.raise(Item{});
    event.unsubscribe(id);
    event.raise(Item{});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(event.handlerCount(), 1u);
}

} // namespace
