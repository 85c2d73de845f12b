#pragma once
// Places rectangles one at a time into a fixed area, row by row: a rectangle goes on the first
// row (shelf) that is tall enough and has room left, else on a new row above the last one. Rows
// take the height of the first rectangle put on them. Nothing is ever moved, so what was placed
// keeps its place; clear() starts again from an empty area.
//
//   ShelfPacker packer(1024, 1024);
//   if (auto at = packer.add(96, 96)) { ...at->x, at->y... }

#include <optional>
#include <vector>

namespace engine::gl {

struct PackedSpot {
    int x = 0, y = 0;
};

class ShelfPacker {
  public:
    ShelfPacker(int width, int height) : width_(width), height_(height) {}

    // Where a width × height rectangle goes, or nothing when it does not fit.
    std::optional<PackedSpot> add(int width, int height);
    void clear();

    int width() const { return width_; }
    int height() const { return height_; }
    // The height that the rows in use take, from the bottom.
    int usedHeight() const { return top_; }

  private:
    struct Shelf {
        int y = 0, height = 0, used = 0;
    };
    int width_;
    int height_;
    int top_ = 0;
    std::vector<Shelf> shelves_;
};

} // namespace engine::gl
