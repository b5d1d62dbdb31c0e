// hisurvey: scans panel files for highlight type and modifier pairs.
#include "tools/common/tool_main.h"
#include "tools/hisurvey/highlight_survey.h"

int main(int argc, char** argv) {
  static constexpr vantrel::ToolDescription tool{"hisurvey", vantrel::HISURVEY_HELP,
                                                 "hisurvey: not enough memory\n", true};
  return vantrel::run_tool(tool, argc, argv, vantrel::hisurvey_main);
}
