// Freeing the field type tables, in a file of its own: it serves the library's installer
// and any installer a program links instead of it.
#include <cstring>

#include "fieldvalue/field_types.h"
#include "platform/memory.h"

namespace vantrel {

int release_field_types(Screen* screen) {
  FieldTypeTables& tables = screen->field_types;
  mem_free(tables.key_filters);
  mem_free(tables.key_actions);
  mem_free(tables.checks);
  mem_free(tables.pointer_items);
  mem_free(tables.field_hooks);
  mem_free(tables.letter_set);
  mem_free(tables.number_set);
  mem_free(tables.case_pairs);
  std::memset(&tables, 0, sizeof tables);
  return 0;
}

}  // namespace vantrel
