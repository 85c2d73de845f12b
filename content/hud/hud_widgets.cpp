/*
 * Keeps HUD labels, button rows and key bindings in step with a scene that other code changes.
 * Each component's work method looks up its neighbours through a cache keyed by the engine's
 * structure version, then writes only what differs. The shadow, the row and the mode keys also
 * store a record of versions and settings, and return early while a fresh reading equals it. That
 * record is taken after the writes, so a component's own changes don't look like new ones on the
 * next frame.
 */
#include "content/hud/hud_widgets.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"

#include <cstdint>
#include <vector>

namespace content {

namespace {} // namespace

// Works in three stages: find both labels, match visibility, then copy the rest unless
// unchangedSince finds nothing moved. Without a label on this object there is nothing to write to,
// so it returns before touching anything.
void TextShadow::follow() {
    const std::uint64_t structure = engine().structureVersion();
    engine::Label* shadow = shadow_.get(structure, [this] { return getComponent<engine::Label>(); });
    const engine::Label* source = Source.tryGet();
    if (shadow == nullptr) {
        return;
    }
    if (source == nullptr) {
        shadow->setEnabled(false); // the label it shadowed is gone
        return;
    }
    // Set ahead of the early return below, so visibility is matched on every call, even when the
    // recorded versions still agree.
    shadow->setEnabled(source->isActiveAndEnabled());
    engine::UiRect* own = rect_.get(structure, [this] { return getComponent<engine::UiRect>(); });
    const engine::UiRect* theirs = source->rect();
    if (copiedOnce_ && unchangedSince(copied_, *source, *shadow, theirs, own)) {
        return;
    }
    if (shadow->text() != source->text()) {
        shadow->setText(source->text());
    }
    if (shadow->fontSize() < source->fontSize() || shadow->fontSize() > source->fontSize()) {
        shadow->setFontSize(source->fontSize());
    }
    shadow->setAlignment(source->horizontalAlignment(), source->verticalAlignment());
    engine::Color color = ShadowColor;
    // Scales the shadow's own alpha by the source's, so both fade together: 0.55 under a label at
    // alpha 0.5 gives 0.275.
    color.a *= source->color().a;
    shadow->setColor(color);

    // The rectangle's setters do nothing when handed the values it has.
    if (own != nullptr && theirs != nullptr) {
        own->setAnchors(theirs->anchorMin(), theirs->anchorMax());
        own->setPivot(theirs->pivot());
        own->setSizeDelta(theirs->sizeDelta());
        // Anchors, pivot and size are the source's own, so Offset alone separates the two: a label
        // at (0, -80) with the default Offset puts its shadow at (5, -86).
        own->setAnchoredPosition(theirs->anchoredPosition() + Offset);
    }
    const engine::Transform& from = source->transform();
    engine::Transform& to = transform();
    if (!sameBits(to.localScale(), from.localScale())) {
        to.setLocalScale(from.localScale());
    }
    if (!sameBits(to.localRotation(), from.localRotation().normalized())) {
        to.setLocalRotation(from.localRotation());
    }
    // Read after all the setters have run. Versions taken earlier could miss the changes made
    // above, and the next call would copy again.
    copied_ = {structure,
               source,
               shadow,
               theirs,
               own,
               source->version(),
               shadow->version(),
               theirs != nullptr ? theirs->version() : 0,
               own != nullptr ? own->version() : 0,
               from.version(),
               to.version(),
               Offset,
               ShadowColor};
    copiedOnce_ = true;
}

// Covers the shadow's side as well as the source's, so an outside write to the shadow's label,
// rectangle or transform also triggers a new copy. A missing rectangle counts as version 0, the
// same value follow() records for it.
bool TextShadow::unchangedSince(const Copied& copied, const engine::Label& source,
                                const engine::Label& shadow, const engine::UiRect* sourceRect,
                                const engine::UiRect* shadowRect) const {
    return copied.structure == engine().structureVersion() && copied.source == &source &&
           copied.shadow == &shadow && copied.sourceRect == sourceRect && copied.shadowRect == shadowRect &&
           copied.sourceLabel == source.version() && copied.shadowLabel == shadow.version() &&
           copied.sourceRectVersion == (sourceRect != nullptr ? sourceRect->version() : 0) &&
           copied.shadowRectVersion == (shadowRect != nullptr ? shadowRect->version() : 0) &&
           copied.sourceTransform == source.transform().version() &&
           copied.shadowTransform == transform().version() && engine::sameBits(copied.offset.x, Offset.x) &&
           engine::sameBits(copied.offset.y, Offset.y) && engine::sameBits(copied.color, ShadowColor);
}

// Measures the shown children first, then walks them again from left to right to place them.
// Hidden children take neither width nor spacing.
void ButtonRow::arrange() {
    const std::vector<Child>& children = children_.get(engine().structureVersion(), [this] {
        std::vector<Child> found;
        for (engine::SceneObject* child : sceneObject().children()) {
            if (engine::UiRect* rect = child->getComponent<engine::UiRect>()) {
                found.push_back({child, rect});
            }
        }
        return found;
    });
    arrangedState(children, state_);
    if (state_ == arranged_) {
        return;
    }
    shown_.clear();
    float width = 0;
    for (const Child& child : children) {
        if (!child.object->activeSelf()) {
            continue;
        }
        width += child.rect->size().x;
        shown_.push_back(child.rect);
    }
    // With nothing shown, the unsigned size() - 1 below would wrap round to a huge gap count. No
    // child was moved, so the state just read is still valid and can be swapped in.
    if (shown_.empty()) {
        arranged_.swap(state_);
        return;
    }
    // Gaps lie only between children. Two buttons 200 wide with spacing 28 give a width of 428, so
    // left starts at -214 and the centres land at -114 and 114.
    width += Spacing * static_cast<float>(shown_.size() - 1);
    // Children are anchored at the row's centre; each one's pivot sits at its own centre.
    float left = -width / 2;
    for (engine::UiRect* rect : shown_) {
        const float own = rect->size().x;
        // Only x is set by the row; each child keeps its own y.
        const engine::Vec2 wanted{left + own / 2, rect->anchoredPosition().y};
        if (!(rect->anchoredPosition() == wanted)) {
            rect->setAnchoredPosition(wanted);
        }
        left += own + Spacing;
    }
    // Read again rather than reusing state_, because placing the children may have changed the
    // versions in it.
    arrangedState(children, arranged_);
}

void ButtonRow::arrangedState(const std::vector<Child>& children, std::vector<std::uint64_t>& out) const {
    // The children's sizes come from the layout, their places from their own settings and
    // transforms; the spacing is a field anyone may set.
    out.clear();
    out.push_back(engine().structureVersion());
    out.push_back(engine().system<engine::UiSystem>().layoutVersion());
    // Stored as its bit pattern so that it fits the integer list and compares exactly.
    out.push_back(engine::floatBits(Spacing));
    for (const Child& child : children) {
        out.push_back(child.object->activeSelf() ? 1 : 0);
        out.push_back(child.rect->version());
        out.push_back(child.object->transform().version());
    }
}

void PairKey::rebind() {
    auto* events =
        events_.get(engine().structureVersion(), [this] { return getComponent<engine::EventSystem>(); });
    if (events == nullptr) {
        engine::logError("PairKey for \"{}\" needs an event system on \"{}\"", Key, name());
        setEnabled(false);
        return;
    }
    engine::Button* shown = nullptr;
    // The first pass accepts only buttons active along with all their parents, the second those
    // active in themselves. Within a pass, the earlier button of the pair wins.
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

// Numbers are handed out by counting shown buttons, not by index. With five buttons of which the
// second and fourth are shown, those get "1" and "2", and the keys "3" to "5" are unbound.
void ModeKeys::rebind() {
    auto* events =
        events_.get(engine().structureVersion(), [this] { return getComponent<engine::EventSystem>(); });
    if (events == nullptr) {
        engine::logError("ModeKeys needs an event system on \"{}\"", name());
        setEnabled(false);
        return;
    }
    boundState(*events, state_);
    if (state_ == bound_) {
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
        // KeyCaps may be shorter than Buttons; a button without a cap still gets its key.
        if (engine::Label* cap = i < KeyCaps.size() ? KeyCaps[i].tryGet() : nullptr; cap != nullptr) {
            if (cap->text() != name) {
                cap->setText(name);
            }
        }
    }
    // key is now one past the last number given out, so this releases numbers held from a time
    // when more buttons were shown.
    for (size_t unused = static_cast<size_t>(key); unused <= Buttons.size(); ++unused) {
        events->unbindKey(std::to_string(unused));
    }
    boundState(*events, bound_);
}

void ModeKeys::boundState(const engine::EventSystem& events, std::vector<std::uint64_t>& out) const {
    out.clear();
    out.push_back(engine().structureVersion());
    // Makes a binding changed elsewhere count as a difference, so the keys are bound again.
    out.push_back(events.bindingsVersion());
    out.push_back(Buttons.size());
    out.push_back(KeyCaps.size());
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const engine::Button* button = Buttons[i].tryGet();
        out.push_back(reinterpret_cast<std::uintptr_t>(button));
        out.push_back(button != nullptr && button->sceneObject().activeSelf() ? 1 : 0);
        const engine::Label* cap = i < KeyCaps.size() ? KeyCaps[i].tryGet() : nullptr;
        out.push_back(reinterpret_cast<std::uintptr_t>(cap));
        out.push_back(cap != nullptr ? cap->version() : 0);
    }
}

} // namespace content
