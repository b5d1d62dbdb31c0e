// The core's headers the facades build on, included ahead of the public headers: the core's
// Panel record and the public Panel class share the name vantrel::Panel (the public one in
// the inline namespace v1), so the core's is also named vantrel::core::Panel here, and the
// facades use that name. Every facade source includes this header first.
#pragma once

#include "components/browse_window.h"
#include "components/field_entry.h"
#include "components/messages.h"
#include "fieldvalue/value_preparation.h"
#include "panelfile/library_index.h"
#include "panelfile/panel.h"
#include "panelfile/panel_loader.h"
#include "panelfile/panel_writer.h"
#include "panelfile/record_io.h"
#include "platform/code_page.h"
#include "runtime/field_view.h"
#include "runtime/input.h"
#include "runtime/panel_display.h"
#include "runtime/screen_buffer.h"
#include "runtime/screen_record.h"
#include "startup/screen_startup.h"

namespace vantrel::core {
using Panel = ::vantrel::Panel;
}  // namespace vantrel::core
