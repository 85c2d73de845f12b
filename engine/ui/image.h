#pragma once
// UI images: a coloured rectangle, optionally showing a texture (the colour multiplies it).
//
//   auto& fill = object.addComponent<engine::Image>();
//   fill.setTexture(silhouette);
//   fill.setType(engine::Image::Type::Filled);
//   fill.setFillMethod(engine::Image::FillMethod::Vertical);   // fills from the bottom
//   fill.setFillAmount(0.4f);
//
// A filled image draws only the part of its rectangle (and of its texture) that the fill amount
// covers, growing from the fill origin. With preserveAspect the texture keeps its proportions
// inside the rectangle, placed by the pivot.

#include "engine/core/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Image : public ComponentOf<Image, Graphic> {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical };
    // Horizontal fills start at Left or Right; vertical fills at Bottom or Top.
    enum class FillOrigin { Left, Right, Bottom, Top };

    // The part of the texture to draw (u right, v up, 0..1) over a rectangle of the element's
    // local space.
    struct Quad {
        Rectangle area; // local space of the element (pivot at the origin)
        Vec2 uvMin{0, 0};
        Vec2 uvMax{1, 1};
    };

    const TextureHandle& texture() const { return texture_; }
    void setTexture(TextureHandle texture) { texture_ = std::move(texture); }

    bool preserveAspect() const { return preserveAspect_; }
    void setPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

    Type type() const { return type_; }
    void setType(Type type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    // Also moves the origin to the method's default (Left or Bottom) when it does not fit.
    void setFillMethod(FillMethod method);
    FillOrigin fillOrigin() const { return fillOrigin_; }
    // An origin that does not fit the fill method logs an error and is ignored.
    void setFillOrigin(FillOrigin origin);
    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount); // clamped to 0..1; NaN is refused with an error

    // What is drawn, in the element's local space: the whole rectangle for a simple image, the
    // covered part for a filled one. Empty (zero area) without a UiRect or at fill amount 0.
    Quad drawQuad() const;
    // The area drawn, in canvas units.
    float coveredArea() const { return drawQuad().area.area(); }

    static MethodTable makeMethodTable();

  private:
    TextureHandle texture_;
    bool preserveAspect_ = false;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    FillOrigin fillOrigin_ = FillOrigin::Left;
    float fillAmount_ = 1;
};

} // namespace engine
