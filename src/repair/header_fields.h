#pragma once
// Changes to the field descriptors of the working header that keep the
// header's numbers in step: widths (one byte, or two for a Clipper
// character field), splitting a field in two and joining two fields.
#include <cstdint>
#include <string>

namespace vornhelm {

struct Program;
struct FieldDescriptor;

// Stores a width the way the field's type and the Clipper option want it.
void StoreFieldWidth(const Program& p, FieldDescriptor& d, uint32_t width);

// Splits field `row`: a new character field "FIELDn" of `width` bytes is
// inserted after it and the field loses as many. The caller has checked
// that row and width fit.
void SplitField(Program& p, int row, uint32_t width);
// Joins field `row` to the one before it. Empty on success, else the
// message that refuses it.
std::string JoinField(Program& p, int row);

// Sets the record structures up again after a change of widths or fields.
void RenewRecordStructures(Program& p);

}  // namespace vornhelm
