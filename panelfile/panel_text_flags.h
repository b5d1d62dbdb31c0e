// The field flag names of the panel text form, highest bit first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

struct PanelFlagName {
  std::uint16_t bit;
  const char* name;
};

constexpr int PANEL_FLAG_COUNT = 16;
extern const PanelFlagName panel_flag_names[PANEL_FLAG_COUNT];

// The bit of a flag name (size bytes, exact case), or -1.
int flag_by_name(const char* name, std::size_t size);

}  // namespace vantrel
