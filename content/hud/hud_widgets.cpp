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
    for (const engine::Ref<engine::Button>& button : Buttons) {
        if (engine::Button* candidate = button.tryGet();
            candidate != nullptr && candidate->sceneObject().activeSelf()) {
            shown = candidate;
            break;
        }
    }
    if (shown == nullptr) {
        events->unbindKey(Key);
    } else if (events->boundButton(Key) != shown) {
        events->bindKey(Key, *shown);
    }
}

} // namespace content
