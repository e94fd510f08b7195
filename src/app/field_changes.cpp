/*
 * Builds the byte layout of the open table's records and turns undo entries into a list of changed
 * fields. ChangedFields keeps the non-sector entries for one target and reads each record they
 * touch as it is now. It rebuilds each record's earlier bytes by pasting the entries' before bytes
 * from newest to oldest, then compares every field span. Printable renders field bytes for
 * display.
 */
#include "app/field_changes.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "dbf/data_file_access.h"
#include "program/program.h"

namespace vornhelm {

RecordLayout LayoutOf(const Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  // The deletion flag is byte 0 with width 1, so the first field starts at offset 1.
  RecordLayout layout{h.headerLength, h.recordLength, h.recordCount, {{"DELETEFLAG", 0, 1}}};
  uint32_t offset = 1;
  for (int i = 1; i <= p.file.fieldCount && offset < h.recordLength; ++i) {
    // Widths are clipped to the record. With record length 8, a 3-byte field at offset 1 and a
    // 6-byte field get widths 3 and 4, and the loop then stops.
    const uint32_t width = std::min(FieldWidth(p, i), h.recordLength - offset);
    const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
    // A field without a descriptor is named by its number.
    layout.fields.push_back({d ? d->Name() : std::to_string(i), offset, width});
    offset += width;
  }
  return layout;
}

std::vector<FieldChange> ChangedFields(const RecordLayout& layout, std::span<const UndoEntry> entries,
                                       const std::string& target, const ReadNow& read) {
  std::vector<FieldChange> changes;
  const uint32_t length = layout.recordLength;
  // A zero record length would divide by zero below, so no changes are reported.
  if (length == 0) return changes;
  const uint64_t first = layout.headerLength;
  const uint64_t end = first + uint64_t{layout.recordCount} * length;
  std::vector<const UndoEntry*> mine;
  for (const UndoEntry& e : entries)
    if (!e.sectors && e.target == target) mine.push_back(&e);
  // Each record touched, as it is now and as it was.
  std::map<uint32_t, std::pair<std::string, std::string>> rows;
  for (const UndoEntry* e : mine) {
    const uint64_t from = std::max(e->offset, first);
    // The span uses the larger of the old and new lengths, so a write that grew or shrank still
    // marks every record it covered.
    const uint64_t to = std::min<uint64_t>(e->offset + std::max<uint64_t>(e->before.size(), e->afterLength), end);
    // Each step jumps to the start of the next record. With header 10 and length 8, an entry at 16
    // of length 2 marks only record 1.
    for (uint64_t at = from; at < to; at = first + ((at - first) / length + 1) * length)
      rows.try_emplace(static_cast<uint32_t>((at - first) / length + 1));
  }
  for (auto row = rows.begin(); row != rows.end();) {
    std::string& now = row->second.first;
    // A record that cannot be read is dropped, so none of its fields are reported.
    if (!read(first + uint64_t{row->first - 1} * length, length, now)) {
      row = rows.erase(row);
      continue;
    }
    row->second.second = now;
    ++row;
  }
  // Newest first, so that the oldest bytes of a range written twice win;
  // each entry patches only the records it reaches.
  for (auto e = mine.rbegin(); e != mine.rend(); ++e) {
    const UndoEntry& u = **e;
    const uint64_t from = std::max(u.offset, first);
    // Only before.size() bytes are restored; bytes past that keep their present value in "was".
    const uint64_t to = std::min<uint64_t>(u.offset + u.before.size(), end);
    for (uint64_t at = from; at < to;) {
      const uint32_t r = static_cast<uint32_t>((at - first) / length + 1);
      const uint64_t start = first + uint64_t{r - 1} * length;
      const uint64_t stop = std::min<uint64_t>(start + length, to);
      if (const auto row = rows.find(r); row != rows.end())
        for (; at < stop; ++at) row->second.second[at - start] = u.before[at - u.offset];
      at = stop;
    }
  }
  for (const auto& [r, row] : rows) {
    const auto& [now, was] = row;
    for (const FieldSpan& f : layout.fields) {
      const std::string_view a(was.data() + f.offset, f.width), b(now.data() + f.offset, f.width);
      // In the tests, record 2's flag was 0x1A and is now a blank, so DELETEFLAG is reported with
      // those two bytes.
      if (a != b) changes.push_back({r, f.name, std::string(a), std::string(b)});
    }
  }
  return changes;
}

std::string Printable(std::string_view bytes) {
  // For example, the three bytes '1', 0, '2' become "1\x002".
  std::string out;
  for (const char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b == '\\' || b == '"') {
      out += '\\';
      out += c;
    } else if (b >= 0x20 && b < 0x7F) {
      out += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    }
  }
  return out;
}

}  // namespace vornhelm
