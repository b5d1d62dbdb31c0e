// Environment variables.
#pragma once

namespace vantrel {

// The value of the variable, or null when it is not set.
const char* env_get(const char* name);

}  // namespace vantrel
