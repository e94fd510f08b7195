#pragma once
// Copies that are whole or absent: a copy is written under a temporary name
// in its target folder, flushed, and only then renamed to the name a user
// trusts. A failure removes the temporary file.
#include <initializer_list>
#include <string>

#include "dos/dos.h"

namespace vornhelm {

// A stem ("~VH00001") free in `directory` (a DOS path ending in a separator,
// or empty) with every one of `extensions`; empty when none is free.
std::string FreeTemporaryStem(Dos& dos, const std::string& directory, std::initializer_list<std::string> extensions);

// A free 8.3 name in the folder of `target` that keeps its extension
// ("C:\OUT\~VH00001.DBF" for "C:\OUT\T.DBF"); empty when none is free.
std::string TemporaryBeside(Dos& dos, const std::string& target);

// Flushes and closes `handle` (open on `temporary`) and renames the file to
// `target`. On failure the temporary file is removed; the DOS error is
// returned.
int PublishCopy(Dos& dos, DosHandle handle, const std::string& temporary, const std::string& target);

}  // namespace vornhelm
