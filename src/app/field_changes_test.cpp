// The list of changed fields, read from the bytes before and after.
#include "app/field_changes.h"

#include <gtest/gtest.h>

namespace vornhelm {
namespace {

TEST(ChangedFields, ComesFromTheBytesNotFromTheRepair) {
  // Two records of 1 + 3 + 4 bytes behind a 10-byte header.
  const RecordLayout layout{10, 8, 2, {{"DELETEFLAG", 0, 1}, {"NAME", 1, 3}, {"QTY", 4, 4}}};
  const std::string now = std::string(10, 'h') + " abc  12" + " xyz   3";
  auto entry = [](uint64_t offset, std::string before) {
    UndoEntry e;
    e.target = "C:\\T.DBF";
    e.offset = offset;
    e.before = std::move(before);
    e.afterLength = static_cast<uint32_t>(e.before.size());
    return e;
  };
  const std::vector<UndoEntry> entries = {
      entry(0, "H"),                 // the header: no field
      entry(16, std::string("\0", 1) + "2"),  // record 1, QTY: its last two bytes
      entry(16, " 9"),               // a second write of the same bytes: the oldest wins
      entry(18, "\x1a"),             // record 2's deletion flag
      entry(19, "xyz"),              // written with the same bytes: no change
      entry(22, "X"),                // another file's write below
  };
  std::vector<UndoEntry> all = entries;
  all.back().target = "C:\\OTHER.DBF";
  const auto read = [&](uint64_t offset, uint32_t length, std::string& bytes) {
    bytes = now.substr(offset, length);
    return true;
  };
  const std::vector<FieldChange> changes = ChangedFields(layout, all, "C:\\T.DBF", read);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].record, 1u);
  EXPECT_EQ(changes[0].field, "QTY");
  EXPECT_EQ(changes[0].before, std::string("  \0" "2", 4));
  EXPECT_EQ(changes[0].after, "  12");
  EXPECT_EQ(changes[1].record, 2u);
  EXPECT_EQ(changes[1].field, "DELETEFLAG");
  EXPECT_EQ(changes[1].before, "\x1a");
  EXPECT_EQ(changes[1].after, " ");
}

TEST(ChangedFields, PrintsBytesPeopleCanRead) {
  const std::pair<std::string, std::string> cases[] = {
      {"12.50", "12.50"},
      {std::string("1\0" "2", 3), "1\\x002"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"\x81\xE1\x7F", "\\x81\\xE1\\x7F"},
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(Printable(bytes), shown);
}

}  // namespace
}  // namespace vornhelm
