/*
 * Raises the stored percentage of a named item and plays that change on a slider, a title and a
 * percentage label. UnlockItem writes the new value to the store first, then hands a tween the old
 * and new numbers, so the animation affects the display and not the saved progress. The tween
 * calls back by method name: UnlockProgress moves the slider on updates, and ProgressComplete
 * decides at the end whether the unlock is announced. These steps share the display handles and
 * currentItemToUnlock, and CreateItem refills the handles when a display is built.
 */
#include "utilities/item_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/key_value_store.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

#include <cctype>
#include <fmt/format.h>

namespace ORLAMO {

namespace {

// Works byte by byte. The cast to unsigned char is needed because toupper is undefined for
// negative values other than EOF, which a plain char can hold.
std::string upperCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

engine::SceneObject& uiObject(engine::Engine& engine, std::string name, engine::SceneObject* parent) {
    engine::SceneObject& object = engine.createObject(std::move(name));
    object.addComponent<engine::UiRect>();
    if (parent != nullptr) {
        object.setParent(parent, false);
    }
    return object;
}

engine::Label& label(engine::SceneObject& object, std::string text) {
    auto& made = object.addComponent<engine::Label>();
    made.setText(std::move(text));
    made.setColor(engine::Color::black());
    made.setAlignment(engine::Label::HorizontalAlignment::Center, engine::Label::VerticalAlignment::Middle);
    made.setFontSize(40);
    return made;
}

} // namespace

void ItemManager::UnlockItem(const std::string& itemName, int progress) {
    Item* item = nullptr;
    // The first exact match wins, so a later item with the same name is not reached.
    for (Item& candidate : _items) {
        if (candidate._name == itemName) {
            item = &candidate;
            break;
        }
    }
    if (item == nullptr) {
        currentItemToUnlock.reset();
        engine::logError("No item of name {} found. Please check your item list.", itemName);
        return;
    }
    engine::KeyValueStore& store = engine::prefs();
    item->_isUnlocked = store.getInt(item->_name) == 100;
    // Copied after the refresh, so the copy carries the flag as it stood before this call's
    // progress is added.
    currentItemToUnlock = *item;
    if (item->_isUnlocked) {
        engine::logError("{} is already unlocked.", itemName);
        return;
    }
    // Has to run before the title is touched: CreateItem points _titleText at the new label, which
    // is then given its text and hidden until ProgressComplete shows it.
    if (_autoCreateItem) {
        CreateItem(*item);
    }
    if (engine::Label* title = _titleText.tryGet()) {
        title->setText(_useItemNameAsTitle ? upperCase(item->_name) + " UNLOCKED" : "NEW ITEM UNLOCKED");
        title->sceneObject().setActive(false);
    } else {
        engine::logError("ItemManager: _titleText is not set");
    }
    // The sum below is formed in unsigned arithmetic, where overflow wraps instead of being
    // undefined. Stored 50 with progress 50 animates from 50 to 100.
    const int from = store.getInt(item->_name);
    // Added without clamping, in the integers of the store.
    const int to = static_cast<int>(static_cast<unsigned>(from) + static_cast<unsigned>(progress));
    // Saved before the animation starts, so a further call during that second counts on from the
    // new value.
    store.setInt(item->_name, to);

    engine::TweenSettings animation;
    animation.time = 1;
    animation.onUpdate = {"UnlockProgress", {}, *this};
    animation.onComplete = {"ProgressComplete", {}, *this};
    engine::valueTo(sceneObject(), static_cast<float>(from), static_cast<float>(to), animation);
}

void ItemManager::UnlockProgress(float newValue) {
    engine::Slider* slider = _itemSlider.tryGet();
    if (slider == nullptr) {
        engine::logError("ItemManager: _itemSlider is not set");
        return;
    }
    slider->setValue(newValue);
    if (engine::Label* text = _progressText.tryGet()) {
        // Reads the value back from the slider, so the text agrees with what the slider holds. The
        // cast drops the fraction: 62.7 shows as 62%.
        text->setText(fmt::format(PROGRESS, static_cast<int>(slider->value())));
    }
}

void ItemManager::ProgressComplete() {
    engine::Slider* slider = _itemSlider.tryGet();
    // Progress that stops short, such as 0 to 50 on a built slider with maximum 100, ends here
    // with the title still hidden and no event raised.
    if (slider == nullptr || slider->value() != slider->maxValue()) {
        return;
    }
    if (engine::Label* title = _titleText.tryGet()) {
        title->sceneObject().setActive(true);
    }
    if (engine::SceneObject* effect = _backgroundParticles.tryGet()) {
        engine::SceneObject* canvas = _canvas ? &_canvas->sceneObject() : nullptr;
        engine().clone(*effect, canvas);
        // Drawn over the effect.
        slider->sceneObject().setAsLastSibling();
    }
    // With no current item, handlers receive a default Item with an empty name.
    OnItemUnlocked.raise(currentItemToUnlock.value_or(Item{}));
    engine::TweenSettings punch;
    punch.time = 1;
    engine::punchScale(slider->sceneObject(), {1.2f, 1.2f, 1.2f}, punch);
}

void ItemManager::CreateItem(const Item& i) {
    engine::Engine& e = engine();
    engine::SceneObject& canvas = SetUpCanvas();
    _canvas = canvas.transform();
    // Without a picture the size is zero, which leaves the two labels 40 above and 40 below.
    const engine::Vec2 size = i._itemImage ? i._itemImage->size() : engine::Vec2{0, 0};

    engine::SceneObject& newItem = uiObject(e, "NewItem", &canvas);
    newItem.getComponent<engine::UiRect>()->setSize(size);
    auto& slider = newItem.addComponent<engine::Slider>();

    engine::SceneObject& background = uiObject(e, "Background", &newItem);
    auto& image = background.addComponent<engine::Image>();
    image.setColor(engine::Color::black());
    image.setTexture(i._itemImage);
    image.setType(engine::Image::Type::Filled);
    image.setFillMethod(engine::Image::FillMethod::Vertical);
    background.getComponent<engine::UiRect>()->setSize(size);

    // Cloned once texture, fill type and size are set, so the copy shares them and differs by its
    // white colour, name and stretched rectangle.
    engine::SceneObject& fill = e.clone(background, &newItem);
    fill.getComponent<engine::Image>()->setColor(engine::Color::white());
    fill.setName("FillImage");
    auto* fillRect = fill.getComponent<engine::UiRect>();
    fillRect->stretchToParent();

    // Half the picture's height plus half the label height of 80: a picture 300 high gives 190,
    // used upwards for the title and negated for the percentage.
    const float above = size.y * 0.5f + 80 * 0.5f;
    engine::SceneObject& title = uiObject(e, "TitleText", &canvas);
    title.getComponent<engine::UiRect>()->setSize({512, 80});
    title.getComponent<engine::UiRect>()->setAnchoredPosition({0, above});
    _titleText = label(title, upperCase(i._name));

    engine::SceneObject& progress = uiObject(e, "ProgressText", &canvas);
    progress.getComponent<engine::UiRect>()->setSize({512, 80});
    progress.getComponent<engine::UiRect>()->setAnchoredPosition({0, -above});
    _progressText = label(progress, "");

    slider.setInteractable(false);
    slider.setTransition(engine::Selectable::Transition::None);
    slider.setNavigation(engine::Selectable::NavigationMode::None);
    slider.setFillRect(fillRect);
    slider.setDirection(engine::Slider::Direction::BottomToTop);
    // The maximum of 100 lets ProgressComplete's comparison with maxValue stand for a full
    // percentage.
    slider.setRange(0, 100);
    slider.setValue(0);
    _itemSlider = slider;
}

// Prefers an object named "Canvas", then one holding a Canvas component, and creates one as a last
// resort. The event system is looked up by name even when a canvas already existed.
engine::SceneObject& ItemManager::SetUpCanvas() {
    engine::Engine& e = engine();
    engine::SceneObject* canvas = e.findObject("Canvas");
    if (canvas == nullptr) {
        if (engine::Canvas* any = e.first<engine::Canvas>()) {
            canvas = &any->sceneObject();
        }
    }
    if (canvas == nullptr) {
        canvas = &e.createObject("Canvas");
        canvas->addComponent<engine::UiRect>();
        canvas->addComponent<engine::Canvas>().setRenderMode(engine::Canvas::RenderMode::ScreenSpace);
        auto& scaler = canvas->addComponent<engine::CanvasScaler>();
        scaler.setScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
        scaler.setReferenceResolution({1080, 1920});
    }
    if (e.findObject("EventSystem") == nullptr) {
        e.createObject("EventSystem").addComponent<engine::EventSystem>();
    }
    return *canvas;
}

// The strings must match those given to the tween in UnlockItem; renaming one means changing both
// places.
engine::MethodTable ItemManager::makeMethodTable() {
    return engine::MethodTable()
        .add("UnlockProgress", &ItemManager::UnlockProgress)
        .add("ProgressComplete", &ItemManager::ProgressComplete);
}

} // namespace ORLAMO
