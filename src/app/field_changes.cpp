#include "app/field_changes.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "dbf/data_file_access.h"
#include "program/program.h"

namespace vornhelm {

RecordLayout LayoutOf(const Program& p) {
  const DbfHeader& h = p.file.workingHeader;
  RecordLayout layout{h.headerLength, h.recordLength, h.recordCount, {{"DELETEFLAG", 0, 1}}};
  uint32_t offset = 1;
  for (int i = 1; i <= p.file.fieldCount && offset < h.recordLength; ++i) {
    const uint32_t width = std::min(FieldWidth(p, i), h.recordLength - offset);
    const FieldDescriptor* d = p.file.fields[static_cast<size_t>(i)];
    layout.fields.push_back({d ? d->Name() : std::to_string(i), offset, width});
    offset += width;
  }
  return layout;
}

std::vector<FieldChange> ChangedFields(const RecordLayout& layout, std::span<const UndoEntry> entries,
                                       const std::string& target, const ReadNow& read) {
  std::vector<FieldChange> changes;
  const uint32_t length = layout.recordLength;
  if (length == 0) return changes;
  const uint64_t first = layout.headerLength;
  const uint64_t end = first + uint64_t{layout.recordCount} * length;
  std::set<uint32_t> records;
  for (const UndoEntry& e : entries) {
    if (e.sectors || e.target != target) continue;
    const uint64_t from = std::max(e.offset, first);
    const uint64_t to = std::min<uint64_t>(e.offset + std::max<uint64_t>(e.before.size(), e.afterLength), end);
    for (uint64_t at = from; at < to; at = first + ((at - first) / length + 1) * length)
      records.insert(static_cast<uint32_t>((at - first) / length + 1));
  }
  for (const uint32_t r : records) {
    const uint64_t start = first + uint64_t{r - 1} * length;
    std::string now;
    if (!read(start, length, now)) continue;
    std::string was = now;
    // Newest first, so that the oldest bytes of a range written twice win.
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      if (e->sectors || e->target != target) continue;
      for (size_t i = 0; i < e->before.size(); ++i) {
        const uint64_t at = e->offset + i;
        if (at >= start && at < start + length) was[at - start] = e->before[i];
      }
    }
    for (const FieldSpan& f : layout.fields) {
      const std::string_view a(was.data() + f.offset, f.width), b(now.data() + f.offset, f.width);
      if (a != b) changes.push_back({r, f.name, std::string(a), std::string(b)});
    }
  }
  return changes;
}

std::string Printable(std::string_view bytes) {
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
