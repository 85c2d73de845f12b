#pragma once
// The entries of one of the physics world's lists that the next sync must visit, kept by their
// index in the list so that the visits go in list order (the order of the calls into the physics
// library decides its pair order, and so the simulation's result).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine::physics_detail {

class DueEntries {
  public:
    void mark(size_t index) {
        const size_t word = index / kBits;
        if (word >= words_.size()) {
            words_.resize(word + 1, 0);
        }
        words_[word] |= std::uint64_t{1} << (index % kBits);
    }

    void markAll(size_t count) {
        words_.assign((count + kBits - 1) / kBits, ~std::uint64_t{0});
        if (count % kBits != 0) {
            words_.back() = (std::uint64_t{1} << (count % kBits)) - 1;
        }
    }

    bool isMarked(size_t index) const {
        const size_t word = index / kBits;
        return word < words_.size() && (words_[word] >> (index % kBits) & 1u) != 0;
    }

    bool any() const {
        for (const std::uint64_t word : words_) {
            if (word != 0) {
                return true;
            }
        }
        return false;
    }

    // The entry at index `last` (the list's last) has taken the place of the removed one at
    // `index`, as a swap-remove does.
    void swapRemoved(size_t index, size_t last) {
        const bool lastMarked = isMarked(last);
        unmark(last);
        unmark(index);
        if (lastMarked && index != last) {
            mark(index);
        }
    }

    // Visits the marked entries in index order, unmarking each before its visit. An entry marked
    // during the walk is visited in the same walk if it lies ahead, and stays marked for the
    // next walk otherwise. The list must not grow or shrink during the walk.
    template <typename Visit> void visitInOrder(Visit&& visit) {
        for (size_t word = 0; word < words_.size(); ++word) {
            std::uint64_t ahead = ~std::uint64_t{0};
            while ((words_[word] & ahead) != 0) {
                const int bit = std::countr_zero(words_[word] & ahead);
                words_[word] &= ~(std::uint64_t{1} << bit);
                ahead = bit + 1 < static_cast<int>(kBits) ? ~std::uint64_t{0} << (bit + 1) : 0;
                visit(word * kBits + static_cast<size_t>(bit));
            }
        }
    }

  private:
    static constexpr size_t kBits = 64;

    void unmark(size_t index) {
        const size_t word = index / kBits;
        if (word < words_.size()) {
            words_[word] &= ~(std::uint64_t{1} << (index % kBits));
        }
    }

    std::vector<std::uint64_t> words_;
};

} // namespace engine::physics_detail
