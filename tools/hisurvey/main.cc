// hisurvey: scans panel files for highlight type and modifier pairs.
#include "tools/hisurvey/highlight_survey.h"

int main(int argc, char** argv) { return vantrel::hisurvey_main(argc, argv); }
