#include "app/start_file.h"

#include "app/change_directory.h"
#include "dos/dos_path.h"
#include "dbf/data_file_access.h"
#include "program/program.h"

namespace vornhelm {

int OpenStartFile(Program& p, const std::string& spec) {
  const PathParts parts = SplitPath(spec);
  const std::string directory = parts.drive + parts.directory;
  if (!directory.empty() && ChangeDirectory(p, directory) != 0) return 1;
  // The name as the directory spells it, since DOS names ignore case.
  const std::string name = parts.name + parts.extension;
  FindState find;
  FoundFile found;
  p.shell.inputFileName =
      p.dos.FindFirst(p.shell.workingDirectory + name, find, found) == kDosOk ? found.name : name;
  return OpenDataFile(p) == 0 ? 0 : 1;
}

}  // namespace vornhelm
