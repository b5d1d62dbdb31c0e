/*
 * Looks variables up with getenv and hands back its pointer, uncopied.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace vantrel {

const char* env_get(const char* name) { return std::getenv(name); }

}  // namespace vantrel
