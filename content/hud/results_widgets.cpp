/*
 * Copies a label's text and scale to another label, keeps keys bound to the button now on screen,
 * and animates sparkles from a pool of UI images. The first two compare before they write, so a
 * frame without changes sets nothing. The sparkles begin with a flag set on enable, which the next
 * frame turns into a burst; that frame then ages and moves the live bits. Dead bits stay in the
 * pool, hidden, and are taken again before a new object is made.
 */
#include "content/hud/results_widgets.h"

#include "engine/core/engine.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {

void LabelMirror::follow() {
    auto* own = own_.get(engine().structureVersion(), [this] { return getComponent<engine::Label>(); });
    const engine::Label* source = Source.tryGet();
    if (own == nullptr || source == nullptr) {
        return;
    }
    // Equal length, prefix and ending together prove that the text is already right, without
    // building the joined string every frame. The length matters: with "LEVEL " and "12", an old
    // "LEVEL 112" would pass the other two tests.
    if (own->text().size() != Prefix.size() + source->text().size() || !own->text().starts_with(Prefix) ||
        !own->text().ends_with(source->text())) {
        own->setText(Prefix + source->text());
    }
    const engine::Vec3 scale = source->transform().localScale();
    if (!(transform().localScale() == scale)) {
        transform().setLocalScale(scale);
    }
}

void ShownButtonKey::rebind() {
    auto* events =
        events_.get(engine().structureVersion(), [this] { return getComponent<engine::EventSystem>(); });
    if (events == nullptr) {
        return;
    }
    engine::Button* shown = nullptr;
    for (const engine::Ref<engine::Button>& button : Buttons) {
        if (engine::Button* candidate = button.tryGet();
            candidate != nullptr && candidate->isActiveAndEnabled()) {
            shown = candidate;
            break;
        }
    }
    for (const std::string& key : Keys) {
        // With no button shown, a key is released whatever button holds it, even one that is not
        // in Buttons.
        if (shown == nullptr) {
            if (events->boundButton(key) != nullptr) {
                events->unbindKey(key);
            }
        } else if (events->boundButton(key) != shown) {
            events->bindKey(key, *shown);
        }
    }
}

int UiSparkles::liveBits() const {
    return static_cast<int>(
        std::count_if(bits_.begin(), bits_.end(), [](const Bit& bit) { return bit.live; }));
}

// Frees the bits but keeps their objects for the next show. Clearing the carry stops a leftover
// fraction of a bit from counting then.
void UiSparkles::onDisable() {
    for (Bit& bit : bits_) {
        bit.live = false;
        if (engine::SceneObject* object = bit.object.tryGet()) {
            object->setActive(false);
        }
    }
    carry_ = 0;
}

// Returns a bit that is not yet live, or null once MaxBits entries exist and none is free. The
// pointer leads into bits_, so a later call that grows the vector can invalidate it.
UiSparkles::Bit* UiSparkles::freeBit() {
    for (Bit& bit : bits_) {
        if (!bit.live && bit.object.alive()) {
            return &bit;
        }
    }
    if (static_cast<int>(bits_.size()) >= MaxBits) {
        return nullptr;
    }
    engine::SceneObject& object = engine().createObject("Bit", &sceneObject());
    auto& rect = object.addComponent<engine::UiRect>();
    rect.setSize({1, 1});
    auto& image = object.addComponent<engine::Image>();
    image.setTexture(Picture);
    image.setCatchesPointer(false);
    object.setActive(false);
    bits_.push_back({});
    bits_.back().object = object;
    bits_.back().rect = rect;
    bits_.back().image = image;
    return &bits_.back();
}

void UiSparkles::emit(int count) {
    engine::Random& random = engine().random();
    for (int i = 0; i < count; ++i) {
        Bit* bit = freeBit();
        if (bit == nullptr) {
            return;
        }
        // The angle is measured from straight up, hence sine for x and cosine for y: 0 flies up,
        // 90 flies towards +x.
        const float degrees = random.range(-Spread / 2, Spread / 2);
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        const float speed = random.range(Speed.x, Speed.y);
        bit->position = {0, 0};
        bit->velocity = {std::sin(radians) * speed, std::cos(radians) * speed};
        bit->spin = random.range(-540.0f, 540.0f);
        bit->age = 0;
        // The floor keeps the division by lifetime in onFrame away from zero.
        bit->lifetime = std::max(0.05f, random.range(Lifetime.x, Lifetime.y));
        bit->size = random.range(Size.x, Size.y);
        bit->color = Colors.empty()
                         ? engine::Color::white()
                         : Colors[static_cast<size_t>(random.range(0, static_cast<int>(Colors.size())))];
        bit->live = true;
        engine::SceneObject& object = bit->object.get();
        object.transform().setLocalEulerAngles({0, 0, random.range(0.0f, 360.0f)});
        object.setActive(true);
    }
}

void UiSparkles::onFrame() {
    if (burst_) {
        burst_ = false;
        emit(Burst);
    }
    const float dt = engine().time().deltaTime;
    if (Rate > 0 && dt > 0) {
        // The fraction is carried over so that low rates still emit: at Rate 50 and 0.016 s, one
        // frame gives 0.8 and no bit, the next 1.6 and one bit, leaving 0.6.
        carry_ += Rate * dt;
        const int count = static_cast<int>(carry_);
        carry_ -= static_cast<float>(count);
        emit(count);
    }
    for (Bit& bit : bits_) {
        engine::SceneObject* object = bit.object.tryGet();
        if (!bit.live || object == nullptr) {
            continue;
        }
        bit.age += dt;
        if (bit.age >= bit.lifetime) {
            bit.live = false;
            object->setActive(false);
            continue;
        }
        bit.velocity.y += Gravity * dt;
        bit.position = bit.position + bit.velocity * dt;
        const float life = bit.age / bit.lifetime;
        engine::UiRect* rect = bit.rect.tryGet();
        engine::Image* image = bit.image.tryGet();
        if (rect == nullptr || image == nullptr) {
            continue;
        }
        rect->setAnchoredPosition(bit.position);
        // Halfway through its life a bit has 0.75 of its size and 0.75 of its alpha; at the end it
        // has half its size and is fully transparent.
        const float size = bit.size * (1.0f - 0.5f * life);
        rect->setSize({size, size});
        object->transform().rotate({0, 0, bit.spin * dt});
        engine::Color color = bit.color;
        color.a *= 1.0f - life * life;
        image->setColor(color);
    }
}

} // namespace content
