// What the facades share of a Panel's insides: the core record it owns, and the state it
// is read and written through.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/core.h"
#include "vantrel/error.h"
#include "vantrel/panel.h"

namespace vantrel {
inline namespace v1 {

struct Panel::Impl {
  PanelFileState state;  // the panel's own: its saves do not disturb other panels
  core::Panel record{};
  std::uint16_t* sequence = nullptr;
  bool loaded = false;
  std::string name;
  std::filesystem::path file;
  std::vector<Field> fields;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();

  // Builds the field views after a load.
  void index_fields();

  // The loaded panel in a Panel object (the constructor is private to Panel's friends).
  static Panel make(std::unique_ptr<Impl> impl);
};

// The error for a loader result, naming the file.
[[noreturn]] void throw_load_error(int result, const std::string& file, int saved_errno);

}  // namespace v1
}  // namespace vantrel
