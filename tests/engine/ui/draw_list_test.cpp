/*
 * Checks the draw items the UI builds from its canvases: which graphics get in, in what order, and
 * what an item carries. The tests build a small scene with the fixture's helpers, ask for the list
 * and compare names, colours or corners. Changes made directly on components show in the next list
 * at once, while pointer input is queued and needs an engine frame first. Screen canvases give
 * corners in window pixels, world-space canvases in world units.
 */
#include "ui_fixture.h"

#include <gtest/gtest.h>

namespace uitest {
namespace {

using engine::UiDrawItem;
using engine::Vec3;

// Reduces a list to names so that order and omissions are compared in one step. An item without an
// image must have a label, since that pointer is then dereferenced.
std::vector<std::string> namesOf(const std::vector<UiDrawItem>& items) {
    std::vector<std::string> names;
    for (const UiDrawItem& item : items) {
        // Image and Label pointers share no type the conditional operator could pick, so both are
        // cast to the base class.
        const engine::Component* graphic = item.image != nullptr
                                               ? static_cast<const engine::Component*>(item.image)
                                               : static_cast<const engine::Component*>(item.label);
        names.push_back(graphic->name());
    }
    return names;
}

class DrawList : public UiScene {};

TEST_F(DrawList, ComesInCanvasSortOrderThenHierarchyOrder) {
    engine::Image& back = box("back", {100, 100});
    // A child comes after its parent but before the parent's next sibling, hence back, child,
    // front.
    box("child", {50, 50}, {0, 0}, &back.sceneObject());
    box("front", {100, 100});
    box("hidden", {100, 100}).sceneObject().setActive(false);
    box("disabled", {100, 100}).setEnabled(false);
    engine::Image& empty = box("empty fill", {100, 100});
    empty.setType(engine::Image::Type::Filled);
    // A zero fill leaves no area to draw, so this image is left out although it is active and
    // enabled.
    empty.setFillAmount(0);

    // A second canvas made earlier in the hierarchy order would come first; its sort order
    // puts it on top.
    auto& popupObject = engine.createObject("Popup");
    auto& popup = popupObject.addComponent<engine::Canvas>();
    popup.setSortOrder(2);
    box("popup", {300, 300}, {0, 0}, &popupObject);
    auto& hudObject = engine.createObject("Hud");
    // Created last but listed first, because -1 sorts below the other canvases.
    hudObject.addComponent<engine::Canvas>().setSortOrder(-1);
    box("hud", {300, 300}, {0, 0}, &hudObject);

    const auto items = ui().drawList();
    EXPECT_EQ(namesOf(items), (std::vector<std::string>{"hud", "back", "child", "front", "popup"}));
    for (size_t i = 0; i < items.size(); ++i) {
        // The order counts on across canvases instead of restarting in each: hud has 0, popup has
        // 4.
        EXPECT_EQ(items[i].order, static_cast<int>(i));
    }
    EXPECT_EQ(items.back().sortOrder, 2);
    EXPECT_EQ(items.back().canvas, &popup);
}

TEST_F(DrawList, LabelsCarryTheirTextSizeAndAlignment) {
    auto& area = rect("Score", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {512, 80}, {0, -100});
    auto& label = area.sceneObject().addComponent<engine::Label>();
    label.setText("PROGRESS : 40%");
    label.setFontSize(40);
    label.setColor(engine::Color::black());
    label.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);
    rect("Blank", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {0, 0})
        .sceneObject()
        .addComponent<engine::Label>(); // no text: nothing to draw
    ui().setScreenSize({540, 960});

    const auto items = ui().drawList();
    ASSERT_EQ(items.size(), 1u);
    const UiDrawItem& item = items[0];
    EXPECT_EQ(item.kind, UiDrawItem::Kind::Label);
    EXPECT_EQ(item.text, "PROGRESS : 40%");
    // The font size stays in canvas units; pixelsPerUnit carries the scale to the window
    // separately.
    EXPECT_EQ(item.fontSize, 40);
    EXPECT_FLOAT_EQ(item.pixelsPerUnit, 0.5f);
    EXPECT_EQ(item.color, engine::Color::black());
    EXPECT_EQ(item.horizontalAlignment, engine::Label::HorizontalAlignment::Center);
    EXPECT_EQ(item.verticalAlignment, engine::Label::VerticalAlignment::Middle);
    // 512 × 80 units hanging 100 units below the top edge: at half size in pixels.
    EXPECT_EQ(item.corners[0], Vec3(142, 870, 0));
    // Corner 0 is bottom left, corner 2 top right. Across, 270 ± 128 gives 142 and 398; the top is
    // 960 - 50 = 910 and the bottom 910 - 40 = 870.
    EXPECT_EQ(item.corners[2], Vec3(398, 910, 0));
    EXPECT_EQ(item.bounds, (engine::Rectangle{142, 870, 256, 40}));
}

TEST_F(DrawList, AButtonTintsItsImageByItsState) {
    engine::Button& button = modeButton("button", 1, {200, 200}, {0, 0});
    engine::Image& image = *button.getComponent<engine::Image>();
    image.setColor({1, 0.5f, 0.5f, 1});
    const engine::Selectable::TintColors tints = button.tintColors();

    EXPECT_EQ(ui().drawList()[0].color, (engine::Color{1, 0.5f, 0.5f, 1}));
    events->pointerDown(windowPixel({540, 960}), kReference);
    // Until a frame runs, the press is only queued and the button keeps its normal tint.
    engine.frame(1.0f / 60);
    // The tint multiplies the image's colour channel by channel, so green is 0.5 times the pressed
    // green. The image's own colour is kept, which the last check relies on.
    EXPECT_EQ(ui().drawList()[0].color,
              (engine::Color{tints.pressed.r, 0.5f * tints.pressed.g, 0.5f * tints.pressed.b, 1}));
    events->pointerUp(windowPixel({540, 960}), kReference);
    engine.frame(1.0f / 60);
    button.setInteractable(false);
    // The image's alpha is 1, so the product is the disabled tint's alpha itself.
    EXPECT_EQ(ui().drawList()[0].color.a, tints.disabled.a);
    button.setTransition(engine::Selectable::Transition::None);
    EXPECT_EQ(ui().drawList()[0].color, (engine::Color{1, 0.5f, 0.5f, 1}));
}

TEST_F(DrawList, WorldSpaceItemsCarryWorldCorners) {
    auto& tagObject = engine.createObject("NameTag");
    tagObject.addComponent<engine::UiRect>().setSize({200, 50});
    tagObject.addComponent<engine::Canvas>().setRenderMode(engine::Canvas::RenderMode::WorldSpace);
    tagObject.transform().setLocalPosition({3, 2, 5});
    // At this scale 200 × 50 units become 2 × 0.5 in the world, so around (3, 2) the corners are
    // (2, 1.75) and (4, 2.25).
    tagObject.transform().setLocalScale({0.01f, 0.01f, 0.01f});
    auto& nameRect = engine.createObject("Name", &tagObject).addComponent<engine::UiRect>();
    nameRect.stretchToParent();
    auto& name = nameRect.sceneObject().addComponent<engine::Label>();
    name.setText("YOU");
    // Makes the label able to take hits, so the miss at the end is due to the canvas and not to
    // the label.
    name.setCatchesPointer(true);

    const auto items = ui().drawList();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].worldSpace);
    EXPECT_EQ(items[0].corners[0], Vec3(2, 1.75f, 5));
    EXPECT_EQ(items[0].corners[2], Vec3(4, 2.25f, 5));
    EXPECT_FLOAT_EQ(items[0].pixelsPerUnit, 0.01f);
    // World-space canvases do not catch screen taps, even where their x and y would match.
    EXPECT_EQ(ui().graphicAt({3, 2}), nullptr);
}

} // namespace
} // namespace uitest
