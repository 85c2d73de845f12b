/*
 * Creates HUD objects under a given parent and sets up their components, returning references so
 * that callers can adjust them further. Placement goes through element or stretched, and the text
 * and button helpers build on element, so a Box means the same thing for both.
 */
#include "content/hud/hud_elements.h"

#include "content/hud/hud_widgets.h"
#include "engine/core/engine.h"
#include "engine/ui/ui_rect.h"

namespace content::hud {

engine::SceneObject& element(engine::SceneObject& parent, std::string name, const Box& box) {
    engine::SceneObject& object = parent.engine().createObject(std::move(name), &parent);
    auto& rect = object.addComponent<engine::UiRect>();
    // Both anchors are the same point, so the rectangle keeps box.size whatever the parent's size.
    rect.setAnchors(box.anchor, box.anchor);
    rect.setPivot(box.pivot);
    rect.setSize(box.size);
    rect.setAnchoredPosition(box.position);
    return object;
}

engine::SceneObject& stretched(engine::SceneObject& parent, std::string name) {
    engine::SceneObject& object = parent.engine().createObject(std::move(name), &parent);
    object.addComponent<engine::UiRect>().stretchToParent();
    return object;
}

engine::Image& addImage(engine::SceneObject& object, engine::TextureHandle picture, engine::Color color,
                        bool catchesPointer) {
    auto& image = object.addComponent<engine::Image>();
    image.setTexture(std::move(picture));
    image.setColor(color);
    image.setCatchesPointer(catchesPointer);
    return image;
}

engine::Label& addText(engine::SceneObject& parent, const std::string& name, std::string text, float fontSize,
                       const Box& box) {
    using Align = engine::Label;
    // Created before the label because siblings draw in hierarchy order, which puts the shadow
    // underneath.
    engine::SceneObject& shadowObject = element(parent, name + "Shadow", box);
    shadowObject.addComponent<engine::Label>();
    auto& shadow = shadowObject.addComponent<TextShadow>();

    engine::SceneObject& object = element(parent, name, box);
    auto& label = object.addComponent<engine::Label>();
    label.setText(std::move(text));
    label.setFontSize(fontSize);
    label.setAlignment(Align::HorizontalAlignment::Center, Align::VerticalAlignment::Middle);
    label.setColor(engine::Color::white());

    shadow.Source = label;
    // The offset grows with the font: size 100 gives 5 across and -7 vertically. Source and Offset
    // are set before follow is called, and the label is fully configured by then.
    shadow.Offset = {fontSize * 0.05f, -fontSize * 0.07f};
    shadow.follow();
    return label;
}

engine::Button& addButton(engine::SceneObject& parent, std::string name, const Box& box,
                          engine::TextureHandle picture, engine::Color color) {
    engine::SceneObject& object = element(parent, std::move(name), box);
    // The picture must catch the pointer here, unlike a decoration, because it is the surface that
    // receives the button's taps.
    addImage(object, std::move(picture), color, true);
    auto& button = object.addComponent<engine::Button>();
    engine::Selectable::TintColors tint;
    tint.normal = engine::Color::white();
    tint.pressed = {0.8f, 0.8f, 0.8f, 1};
    tint.disabled = engine::Color::white();
    button.setTintColors(tint);
    button.setNavigation(engine::Selectable::NavigationMode::None);
    return button;
}

} // namespace content::hud
