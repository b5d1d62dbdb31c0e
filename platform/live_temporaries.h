// The temporary files this process has made and not yet removed or renamed away. They are
// removed when the process exits and when SIGINT, SIGTERM or SIGHUP ends it (where the
// signal would end it anyway: a handler a program set is left as it is); a process killed
// otherwise leaves them to the next run's sweep.
#pragma once

namespace vantrel {

// Records a temporary file just made: false when it cannot be recorded (no room or no
// memory), the file then being left to the sweep as after a kill.
bool live_temporary_added(const char* path);

// Forgets a temporary file removed or renamed away (nothing when it was not recorded).
void live_temporary_gone(const char* path);

// Removes every recorded temporary file; what the exit and the signals do. errno is kept.
void live_temporaries_remove_all();

// Number of temporary files recorded: tests check that nothing stays recorded.
int live_temporaries();

}  // namespace vantrel
