/// @file
/// Multiple files: panel files joined end to end, found by name through an index file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vantrel/panel.h"

namespace vantrel {
inline namespace v1 {

/// An open multiple file with its index. Each object holds its own open file and
/// position, so several can be open at once. Movable, not copyable; closed when it goes.
class MultipleFile {
 public:
  /// Opens the multiple file and reads its index (names looked up as the system does).
  /// Throws Error (no_index_file, no_multiple_file, no_memory).
  [[nodiscard]] static MultipleFile open(const std::filesystem::path& multiple_file,
                                         const std::filesystem::path& index_file);

  /// Takes the other's open file; the other is left closed (only to be destroyed or
  /// assigned).
  MultipleFile(MultipleFile&& other) noexcept;
  /// Closes this one and takes the other's open file.
  MultipleFile& operator=(MultipleFile&& other) noexcept;
  /// Closes the multiple file. Panels loaded from it stay valid.
  ~MultipleFile();

  /// The names in the index, in its order (upper case, without padding).
  std::vector<std::string> names() const;
  /// True when the index holds `name` (compared upper-cased, at most 8 characters).
  bool contains(std::string_view name) const;
  /// Loads the panel `name`. Throws Error (not_in_index, read_failed, damaged, too_large,
  /// no_memory), naming the multiple file and the panel.
  [[nodiscard]] Panel load(std::string_view name);

  struct Impl;  ///< @private

 private:
  explicit MultipleFile(std::unique_ptr<Impl> impl) noexcept;
  std::unique_ptr<Impl> impl_;
};

}  // namespace v1
}  // namespace vantrel
