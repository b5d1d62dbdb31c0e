// The owning panel: loading by the system's name rules, typed field access, values in
// UTF-8 and bytes, changing and saving, and errors that name the file and the cause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/test_directory.h"
#include "vantrel/error.h"
#include "vantrel/panel.h"
#include "vantrel/text.h"
#include "vantrel/version.h"

namespace vantrel {
namespace {

const std::string EXAMPLES = std::string(VANTREL_SOURCE_DIR) + "/examples";

TEST(PanelApi, LoadsByTheSystemsNameRulesAndShowsTypedFields) {
  // Without its extension, and in lower case: the name rules find MEMBER.PNL.
  const Panel panel = Panel::load(EXAMPLES + "/member");
  EXPECT_EQ(panel.file(), std::filesystem::path(EXAMPLES + "/MEMBER.PNL"));
  EXPECT_EQ(panel.name(), EXAMPLES + "/member");
  ASSERT_GE(panel.fields().size(), 3u);
  int entries = 0;
  for (const Field& f : panel.fields()) {
    // Addresses are compared, not values: field() must return a reference to the very element that
    // fields() holds, so that both ways of access see the same state.
    EXPECT_EQ(&panel.field(f.number()), &f);
    entries += f.is_entry() ? 1 : 0;
  }
  EXPECT_GT(entries, 0);
  const Field& name = panel.field(3);
  EXPECT_TRUE(name.is_entry());
  EXPECT_TRUE(has_any(name.flags(), FieldFlags::entry | FieldFlags::required));
  // With the entry bit masked out, a test for that bit must fail whatever other flags the field
  // has. This exercises the ~ and & operators of the flag type.
  EXPECT_FALSE(has_any(name.flags() & ~FieldFlags::entry, FieldFlags::entry));
  EXPECT_EQ(name.rect().row, 3);
  EXPECT_EQ(name.occurrences(), 1);
  EXPECT_EQ(panel.field(17).occurrences(), 4);  // the children
}

TEST(PanelApi, ValuesChangeAndAreSavedThroughTheSafeWriter) {
  testing::TestDirectory dir;
  const std::string file = dir.file("MEMBER.PNL");
  // Saving rewrites the panel and leaves a backup beside it, so the test works on a copy and the
  // examples stay as they are.
  std::filesystem::copy_file(EXAMPLES + "/MEMBER.PNL", file);
  Panel panel = Panel::load(file);
  panel.set_text(3, "Zoë Ångström");
  EXPECT_EQ(panel.field(3).text(), "Zoë Ångström");
  // The ë is two bytes in UTF-8 but the single byte 0x89 in code page 437, so the first four bytes
  // are Z, o, 0x89 and the blank.
  EXPECT_EQ(panel.field(3).bytes().substr(0, 4), "Zo\x89 ");  // code page 437 inside
  // The last argument picks the occurrence. After the reload, occurrence 2 holds "Ann" and
  // occurrence 1 is still empty.
  panel.set_bytes(17, "Ann", 2);

  const SaveResult saved = panel.save();
  EXPECT_EQ(saved.file, std::filesystem::path(file));
  EXPECT_TRUE(saved.backup_kept);
  EXPECT_EQ(saved.backup, std::filesystem::path(dir.file("MEMBER.PNB")));
  EXPECT_EQ(saved.explain(),
            "saved " + file + "; the earlier file is kept as " + dir.file("MEMBER.PNB"));
  EXPECT_TRUE(std::filesystem::exists(saved.backup));

  // The writer puts the fields in level and group order: they are found again by place.
  Panel again = Panel::load(file);
  // Takes a field number as it was before saving, looks up its rectangle in `panel`, and returns
  // the field of `p` at the same place. `panel` must therefore stay loaded and unmoved while this
  // is in use. The returned reference points into `p`.
  const auto at = [&](const Panel& p, int number) -> const Field& {
    for (const Field& f : p.fields())
      if (f.rect() == panel.field(number).rect()) return f;
    throw std::runtime_error("no field at the place of field " + std::to_string(number));
  };
  EXPECT_EQ(at(again, 3).text(), "Zoë Ångström");
  EXPECT_EQ(at(again, 17).text(2), "Ann");
  EXPECT_EQ(at(again, 17).text(1), "");

  // Moving hands the fields over.
  const int number = at(again, 3).number();
  Panel moved = std::move(again);
  EXPECT_EQ(moved.field(number).text(), "Zoë Ångström");
}

TEST(PanelApi, RefusedValuesLeaveTheFieldAsItWas) {
  Panel panel = Panel::load(EXAMPLES + "/MEMBER.PNL");
  const std::string before = panel.field(3).text();
  // One case for each way to refuse: characters that code page 437 lacks, a text longer than the
  // field, and numbers below and above the existing fields. 200 characters are far more than field
  // 3 can hold.
  const struct {
    int field;
    std::string text;
    errc error;
  } cases[] = {
      {3, "日本", errc::not_cp437},
      {3, std::string(200, 'x'), errc::value_too_long},
      {0, "x", errc::no_such_field},
      {999, "x", errc::no_such_field},
  };
  for (const auto& c : cases) {
    try {
      panel.set_text(c.field, c.text);
      ADD_FAILURE() << c.text << " accepted";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), c.error) << c.text;
      // The message must contain the field number as well, for example "field 999", so that a user
      // can tell which value was refused.
      EXPECT_NE(std::string(e.what()).find("field " + std::to_string(c.field)), std::string::npos)
          << e.what();
    }
  }
  // Compared once after the loop: had one of the refused texts been stored even in part, it would
  // show here.
  EXPECT_EQ(panel.field(3).text(), before);
}

TEST(PanelApi, ErrorsNameTheFileAndTheCause) {
  testing::WorkInTestDirectory work;
  std::filesystem::create_directory("locked");
  // The copy gets a directory of its own, whose permissions can then be changed without affecting
  // the other files of the test.
  std::filesystem::copy_file(EXAMPLES + "/MEMBER.PNL", "locked/MEMBER.PNL");
  {
    // This file exists and opens, but it is too short to be a panel. The failure therefore comes
    // from reading, and no system error goes with it.
    std::FILE* f = std::fopen("BROKEN.PNL", "wb");
    std::fputs("a header record, and half a title record......", f);
    std::fclose(f);
  }
  const struct {
    std::string name;
    errc error;
    int saved_errno;
  } cases[] = {
      {"NOWHERE", errc::cannot_open, ENOENT},
      {"BROKEN", errc::read_failed, 0},
  };
  for (const auto& c : cases) {
    try {
      (void)Panel::load(c.name);
      ADD_FAILURE() << c.name << " loaded";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), c.error) << e.what();
      EXPECT_EQ(e.file(), c.name);
      EXPECT_EQ(e.saved_errno(), c.saved_errno) << e.what();
      // Builds the whole message: name, text of the error code, and the system's text only when
      // there is an errno. NOWHERE ends with the text for ENOENT, while BROKEN stops after the
      // code's own text.
      std::string expected = c.name + ": " + make_error_code(c.error).message();
      if (c.saved_errno != 0) expected += std::string(": ") + std::strerror(c.saved_errno);
      EXPECT_EQ(e.what(), expected);
      EXPECT_STREQ(e.code().category().name(), "vantrel");
    }
  }
  // A directory the writer may not create in: the save fails, nothing changes.
  if (geteuid() != 0) {
    // Skipped for root, who may create files in spite of the permission bits, so that the save
    // would not fail.
    Panel panel = Panel::load("locked/MEMBER");
    panel.set_text(3, "Bo");
    // Read and search stay allowed, so the panel is still reachable. Without the write bit no new
    // file can be created beside it.
    std::filesystem::permissions(
        "locked", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    try {
      (void)panel.save();
      ADD_FAILURE() << "saved into a read-only directory";
    } catch (const Error& e) {
      EXPECT_EQ(e.code(), errc::cannot_create) << e.what();
      EXPECT_EQ(e.cause(), std::errc::permission_denied) << e.what();
      EXPECT_NE(std::string(e.what()).find("locked/MEMBER.PNL"), std::string::npos) << e.what();
    }
    // The permissions are given back before the last check, since a directory without the write
    // bit would also keep its contents from being deleted.
    std::filesystem::permissions("locked", std::filesystem::perms::owner_all);
    // Loaded afresh from disk: "Bo" was set in memory only, so field 3 of the file must still be
    // empty.
    EXPECT_EQ(Panel::load("locked/MEMBER").field(3).text(), "");
  }
}

TEST(PanelApi, CodePageText) {
  EXPECT_EQ(cp437_to_utf8("\x89\xB3\xDB"), "ë│█");
  EXPECT_EQ(utf8_to_cp437("ë│█"), "\x89\xB3\xDB");
  // The euro sign has no place in code page 437. The result is empty instead of a text with a
  // substitute character.
  EXPECT_EQ(utf8_to_cp437("€"), std::nullopt);
  // 0xC3 opens a two-byte sequence in UTF-8, and the second byte is missing.
  EXPECT_EQ(utf8_to_cp437("\xC3"), std::nullopt);  // malformed
  EXPECT_STREQ(version_string, VANTREL_VERSION_STRING);
}

}  // namespace
}  // namespace vantrel
