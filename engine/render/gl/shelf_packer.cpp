#include "engine/render/gl/shelf_packer.h"

namespace engine::gl {

std::optional<PackedSpot> ShelfPacker::add(int width, int height) {
    if (width <= 0 || height <= 0 || width > width_ || height > height_) {
        return std::nullopt;
    }
    for (Shelf& shelf : shelves_) {
        // A much lower rectangle on a tall row would waste the row: it opens its own.
        if (height <= shelf.height && height * 2 > shelf.height && shelf.used + width <= width_) {
            const PackedSpot spot{shelf.used, shelf.y};
            shelf.used += width;
            return spot;
        }
    }
    if (top_ + height > height_) {
        // No new row fits: take any row with room, however much of it the rectangle leaves.
        for (Shelf& shelf : shelves_) {
            if (height <= shelf.height && shelf.used + width <= width_) {
                const PackedSpot spot{shelf.used, shelf.y};
                shelf.used += width;
                return spot;
            }
        }
        return std::nullopt;
    }
    shelves_.push_back({top_, height, width});
    const PackedSpot spot{0, top_};
    top_ += height;
    return spot;
}

void ShelfPacker::clear() {
    shelves_.clear();
    top_ = 0;
}

} // namespace engine::gl
