// Taking Ctrl-Break and Ctrl+C away while the root screen is open, and giving them back.
#pragma once

namespace vantrel {

// Saves the break checking state and the interrupt signal's action, then switches checking
// off (Ctrl+C raises no SIGINT) and ignores SIGINT.
void break_disable();

// Puts back what break_disable saved.
void break_restore();

}  // namespace vantrel
