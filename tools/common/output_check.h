// Standard output that cannot be written is a failure, not a silent loss: the tools check
// it as they go and at the end.
#pragma once

namespace vantrel {

// Gives the standard descriptors that are closed a stand-in that fails every transfer as a
// closed one does, so that no file the tool opens later takes their numbers (a closed
// standard output must not turn into writes to a panel).
void reserve_standard_descriptors();

// Flushes and closes standard output. Returns status, or 1 after "TOOL: write error" on
// standard error when anything written to it was lost.
int finish_standard_output(const char* tool, int status);

// For a tool that has told the user in its own words that its output was lost: the end of
// the run then closes standard output without a second message.
void standard_output_loss_reported();

}  // namespace vantrel
