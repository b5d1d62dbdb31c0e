// Multiple files as objects: two open at once, each with its own index and position.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "support/test_directory.h"
#include "vantrel/error.h"
#include "vantrel/multiple_file.h"

namespace vantrel {
namespace {

const std::string EXAMPLES = std::string(VANTREL_SOURCE_DIR) + "/examples";

// A one-panel multiple file of MEMBER.PNL, indexed under MEMBER.
void write_member_library() {
  // The panel file is copied byte for byte, so the library is just that one panel. The names are
  // relative, so the caller must already be working in its test directory.
  std::filesystem::copy_file(EXAMPLES + "/MEMBER.PNL", "MEMBERS.LIB");
  unsigned char index[32] = {};
  // The name fills the first eight bytes and is padded with blanks, not nulls: "MEMBER" is
  // followed by two blanks. The rest of the 32 bytes stays zero from the initializer.
  std::memset(index, ' ', 8);
  std::memcpy(index, "MEMBER", 6);
  index[8] = index[9] = 0;
  std::FILE* f = std::fopen("MEMBERS.IDX", "wb");
  std::fwrite(index, 1, sizeof index, f);
  std::fclose(f);
}

TEST(MultipleFileApi, TwoOpenAtOnce) {
  testing::WorkInTestDirectory work;
  write_member_library();
  MultipleFile sample = MultipleFile::open(EXAMPLES + "/SAMPLE.LIB", EXAMPLES + "/SAMPLE.IDX");
  // Lower case on purpose: the files were created as MEMBERS.LIB and MEMBERS.IDX, and opening must
  // still find them.
  MultipleFile members = MultipleFile::open("members.lib", "members.idx");
  EXPECT_EQ(sample.names(), (std::vector<std::string>{"ORDERS", "CUSTOMER"}));
  EXPECT_EQ(members.names(), (std::vector<std::string>{"MEMBER"}));
  EXPECT_TRUE(sample.contains("customer"));
  EXPECT_FALSE(members.contains("customer"));

  // Loads alternate between the two; each panel is whole.
  const Panel customer = sample.load("customer");
  const Panel member = members.load("member");
  const Panel orders = sample.load("ORDERS");
  EXPECT_EQ(orders.fields().size(), 24u);
  EXPECT_EQ(member.title(), "Membership form");
  EXPECT_TRUE(member.file().empty());  // not a file of its own
  EXPECT_EQ(sample.load("customer").fields().size(), customer.fields().size());

  // From here on only `moved` is used. It must still be able to load, so the move has to carry the
  // index along with the open file.
  MultipleFile moved = std::move(members);
  EXPECT_EQ(moved.load("MEMBER").title(), "Membership form");
}

TEST(MultipleFileApi, ErrorsNameTheFileAndTheCause) {
  testing::WorkInTestDirectory work;
  write_member_library();
  // Turns a call into its error text. A call that succeeds gives "no error", which matches none of
  // the expected texts, so a missing exception fails the comparison.
  const auto error_of = [](auto&& call) -> std::string {
    try {
      call();
    } catch (const Error& e) {
      return e.what();
    }
    return "no error";
  };
  // The system's wording differs between platforms, so it is asked for here instead of being
  // written into the expected texts.
  const std::string no_file = std::strerror(ENOENT);
  EXPECT_EQ(error_of([] { (void)MultipleFile::open("MEMBERS.LIB", "NONE.IDX"); }),
            "NONE.IDX: cannot read the index file: " + no_file);
  EXPECT_EQ(error_of([] { (void)MultipleFile::open("NONE.LIB", "MEMBERS.IDX"); }),
            "NONE.LIB: cannot open the multiple file: " + no_file);
  MultipleFile members = MultipleFile::open("MEMBERS.LIB", "MEMBERS.IDX");
  EXPECT_EQ(error_of([&] { (void)members.load("ORDERS"); }),
            "MEMBERS.LIB (ORDERS): no panel of that name in the index");
}

}  // namespace
}  // namespace vantrel
