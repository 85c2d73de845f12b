/*
 * Refuses unusable font sizes, notes a change when the size really differs, and lists the setters
 * callable by name.
 */
#include "engine/ui/label.h"

#include "engine/core/log.h"

#include <cmath>

namespace engine {

void Label::setFontSize(float size) {
    // Written as !(size > 0) so that NaN is refused too.
    if (!(size > 0) || std::isinf(size)) {
        logError("Label on \"{}\": font size {} must be above 0", name(), size);
        return;
    }
    if (!sameBits(size, fontSize_)) {
        fontSize_ = size;
        noteChange();
    }
}

MethodTable Label::makeMethodTable() {
    return MethodTable()
        .add("SetText", &Label::setText)
        .add("SetColor", &Label::setColor)
        .add("SetFontSize", &Label::setFontSize);
}

} // namespace engine
