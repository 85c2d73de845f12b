#pragma once
// Setting a damaged store file aside: internal to engine/store.

#include <filesystem>
#include <optional>
#include <string>

namespace engine::store_detail {

// Renames `file`, and any journal of it, to `<file>.damaged-<UTC time>` (with "-2", "-3" … when
// that name is taken) and returns the new name; std::nullopt, with `reason` set, when the file
// cannot be renamed. A journal left beside a new file would be played back into it, so it goes
// with the file.
std::optional<std::filesystem::path> moveDamagedFileAside(const std::filesystem::path& file,
                                                          std::string& reason);

} // namespace engine::store_detail
