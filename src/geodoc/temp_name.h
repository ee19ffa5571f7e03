#pragma once
// Names for temporary files.
#include <string>

namespace geodoc {

// A new, empty file in the system's temporary folder named by eight random
// letters and digits followed by ".dat"; returns its path. The file is
// created here, exclusively and readable by the user only, so that no other
// process can slip a file or link of the same name in between; callers
// overwrite it. Throws std::runtime_error when no file can be created.
std::string NewTempDatName();

}  // namespace geodoc
