// Reading a field's extended-attribute items through its view.
#pragma once

#include "runtime/field_view.h"

namespace vantrel {

// The text of XA item k when the field has it, else null.
inline char* xa_item(const FieldView* view, int k) {
  const XaDetails* xa = view->xa;
  if (xa == nullptr || !(xa->presence & (1u << k))) return nullptr;
  return xa->items[k];
}

}  // namespace vantrel
