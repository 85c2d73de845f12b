/*
 * Builds the exception message in one ordinary function, which the array templates of the header
 * share.
 */
#include "utilities/extentions.h"

#include <string>

namespace ORLAMO::detail {

void throwIndexOutOfRange(const char* operation, std::ptrdiff_t index, std::size_t size) {
    throw std::out_of_range(std::string(operation) + ": index " + std::to_string(index) +
                            " is outside the array of length " + std::to_string(size));
}

} // namespace ORLAMO::detail
