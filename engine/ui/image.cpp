/*
 * Holds an image's fill settings and works out the quad to draw from them. The setters keep method
 * and origin on the same axis and the amount within 0 to 1, so drawQuad can use them unchecked. It
 * starts from the element's rectangle, narrows it to the texture's proportions if asked, and cuts
 * the fill from the result.
 */
#include "engine/ui/image.h"

#include "engine/core/log.h"

#include <cmath>

namespace engine {
namespace {

bool fits(Image::FillMethod method, Image::FillOrigin origin) {
    const bool horizontalOrigin = origin == Image::FillOrigin::Left || origin == Image::FillOrigin::Right;
    return (method == Image::FillMethod::Horizontal) == horizontalOrigin;
}

} // namespace

// An origin on the wrong axis is replaced here but refused by setFillOrigin, so set the method
// first and the origin second.
void Image::setFillMethod(FillMethod method) {
    fillMethod_ = method;
    if (!fits(method, fillOrigin_)) {
        fillOrigin_ = method == FillMethod::Horizontal ? FillOrigin::Left : FillOrigin::Bottom;
    }
}

void Image::setFillOrigin(FillOrigin origin) {
    if (!fits(fillMethod_, origin)) {
        logError("Image on \"{}\": fill origin does not fit the fill method", name());
        return;
    }
    fillOrigin_ = origin;
}

void Image::setFillAmount(float amount) {
    if (std::isnan(amount)) {
        logError("Image on \"{}\": fill amount is not a number", name());
        return;
    }
    fillAmount_ = clamp01(amount);
}

Image::Quad Image::drawQuad() const {
    Quad quad;
    const UiRect* placement = rect();
    if (placement == nullptr) {
        quad.area = {};
        return quad;
    }
    Rectangle area = placement->localRect();
    // The size checks avoid dividing by zero. Example: a 200 x 100 texture in a 300 x 100 area
    // gives aspects 2 and 3, so the width becomes 200, and a pivot of 0.5 moves x by 50.
    if (preserveAspect_ && texture_ && area.width > 0 && area.height > 0) {
        // Shrink one side to the texture's proportions; the pivot says where the room goes.
        const float textureAspect =
            static_cast<float>(texture_->width()) / static_cast<float>(texture_->height());
        const float areaAspect = area.width / area.height;
        const Vec2 pivot = placement->pivot();
        if (areaAspect > textureAspect) {
            const float width = area.height * textureAspect;
            area.x += (area.width - width) * pivot.x;
            area.width = width;
        } else if (areaAspect < textureAspect) {
            const float height = area.width / textureAspect;
            area.y += (area.height - height) * pivot.y;
            area.height = height;
        }
    }
    // Area and texture coordinates are cut by the same share, so the picture is cropped, not
    // squeezed. At 0.25 from the right, a width of 200 becomes 50, x moves by 150 and uvMin.x is
    // 0.75.
    if (type_ == Type::Filled) {
        const float amount = fillAmount_;
        switch (fillOrigin_) {
        case FillOrigin::Left:
            area.width *= amount;
            quad.uvMax.x = amount;
            break;
        case FillOrigin::Right:
            area.x += area.width * (1 - amount);
            area.width *= amount;
            quad.uvMin.x = 1 - amount;
            break;
        case FillOrigin::Bottom:
            area.height *= amount;
            quad.uvMax.y = amount;
            break;
        case FillOrigin::Top:
            area.y += area.height * (1 - amount);
            area.height *= amount;
            quad.uvMin.y = 1 - amount;
            break;
        }
    }
    quad.area = area;
    return quad;
}

MethodTable Image::makeMethodTable() {
    return MethodTable().add("SetFillAmount", &Image::setFillAmount).add("SetColor", &Image::setColor);
}

} // namespace engine
