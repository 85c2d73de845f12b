#include "content/hud/hud_widgets.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_rect.h"

#include <vector>

namespace content {

void TextShadow::follow() {
    engine::Label* shadow = getComponent<engine::Label>();
    const engine::Label* source = Source.tryGet();
    if (shadow == nullptr) {
        return;
    }
    if (source == nullptr) {
        shadow->setEnabled(false); // the label it shadowed is gone
        return;
    }
    shadow->setEnabled(source->isActiveAndEnabled());
    if (shadow->text() != source->text()) {
        shadow->setText(source->text());
    }
    shadow->setFontSize(source->fontSize());
    shadow->setAlignment(source->horizontalAlignment(), source->verticalAlignment());
    engine::Color color = ShadowColor;
    color.a *= source->color().a;
    shadow->setColor(color);

    engine::UiRect* own = getComponent<engine::UiRect>();
    const engine::UiRect* theirs = source->rect();
    if (own != nullptr && theirs != nullptr) {
        own->setAnchors(theirs->anchorMin(), theirs->anchorMax());
        own->setPivot(theirs->pivot());
        own->setSizeDelta(theirs->sizeDelta());
        own->setAnchoredPosition(theirs->anchoredPosition() + Offset);
    }
    const engine::Transform& from = source->transform();
    engine::Transform& to = transform();
    to.setLocalScale(from.localScale());
    to.setLocalRotation(from.localRotation());
}

void ButtonRow::arrange() {
    std::vector<engine::UiRect*> shown;
    float width = 0;
    for (engine::SceneObject* child : sceneObject().children()) {
        engine::UiRect* rect = child->getComponent<engine::UiRect>();
        if (rect == nullptr || !child->activeSelf()) {
            continue;
        }
        width += rect->size().x;
        shown.push_back(rect);
    }
    if (shown.empty()) {
        return;
    }
    width += Spacing * static_cast<float>(shown.size() - 1);
    // Children are anchored at the row's centre; each one's pivot sits at its own centre.
    float left = -width / 2;
    for (engine::UiRect* rect : shown) {
        const float own = rect->size().x;
        const engine::Vec2 wanted{left + own / 2, rect->anchoredPosition().y};
        if (!(rect->anchoredPosition() == wanted)) {
            rect->setAnchoredPosition(wanted);
        }
        left += own + Spacing;
    }
}

void PairKey::rebind() {
    auto* events = getComponent<engine::EventSystem>();
    if (events == nullptr) {
        engine::logError("PairKey for \"{}\" needs an event system on \"{}\"", Key, name());
        setEnabled(false);
        return;
    }
    engine::Button* shown = nullptr;
    for (const bool onScreen : {true, false}) {
        for (const engine::Ref<engine::Button>& button : Buttons) {
            engine::Button* candidate = button.tryGet();
            if (candidate != nullptr && (onScreen ? candidate->sceneObject().activeInHierarchy()
                                                  : candidate->sceneObject().activeSelf())) {
                shown = candidate;
                break;
            }
        }
        if (shown != nullptr) {
            break;
        }
    }
    if (shown == nullptr) {
        events->unbindKey(Key);
    } else if (events->boundButton(Key) != shown) {
        events->bindKey(Key, *shown);
    }
}

void ModeKeys::rebind() {
    auto* events = getComponent<engine::EventSystem>();
    if (events == nullptr) {
        engine::logError("ModeKeys needs an event system on \"{}\"", name());
        setEnabled(false);
        return;
    }
    int key = 1;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        engine::Button* button = Buttons[i].tryGet();
        if (button == nullptr || !button->sceneObject().activeSelf()) {
            continue;
        }
        const std::string name = std::to_string(key++);
        if (events->boundButton(name) != button) {
            events->bindKey(name, *button);
        }
        if (engine::Label* cap = i < KeyCaps.size() ? KeyCaps[i].tryGet() : nullptr; cap != nullptr) {
            if (cap->text() != name) {
                cap->setText(name);
            }
        }
    }
    for (size_t unused = static_cast<size_t>(key); unused <= Buttons.size(); ++unused) {
        events->unbindKey(std::to_string(unused));
    }
}

} // namespace content
