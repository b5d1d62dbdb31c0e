// The example panels are generated from their descriptions: the builder must still
// reproduce every one byte for byte, and the loader must read them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "panelfile/panel_loader.h"
#include "support/panel_builder.h"

namespace vantrel {
namespace {

TEST(Examples, BuilderReproducesEveryExamplePanel) {
  const std::filesystem::path examples = std::filesystem::path(VANTREL_SOURCE_DIR) / "examples";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".panel") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    testing::BuildPanel panel;
    std::string error;
    ASSERT_TRUE(testing::parse_panel_description(text.str(), panel, error)) << error;
    std::filesystem::path target = entry.path();
    target.replace_extension(".PNL");
    // A description without a name takes the one derived from the .PNL path, set before
    // build_panel_bytes gets the panel.
    if (panel.name.empty()) panel.name = testing::panel_name_for(target.string());
    EXPECT_EQ(testing::build_panel_bytes(panel), testing::read_file_bytes(target.string()))
        << target;

    Panel loaded{};
    // The count goes in as 1000 and must come out as the description's count, so a loader that
    // left it alone would be caught.
    loaded.field_count = 1000;
    // At most size - 1 characters go into the zeroed struct, so the name stays terminated; the
    // assertion below rules out a path that was cut.
    std::strncpy(loaded.file_name, target.c_str(), sizeof loaded.file_name - 1);
    ASSERT_LT(target.string().size(), sizeof loaded.file_name);
    EXPECT_EQ(panel_load(loaded, FULL_FORM, nullptr), LOAD_OK) << target;
    EXPECT_EQ(loaded.field_count, panel.field_count);
    panel_free(loaded, nullptr);
    ++checked;
  }
  // Without this bound the test would also pass when the loop found no .panel file.
  EXPECT_GE(checked, 2);
}

}  // namespace
}  // namespace vantrel
