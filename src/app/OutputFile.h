#pragma once

#include <string>
#include <string_view>

// Writes a run's output (the dump, the recorded input) to `file`. A file is replaced whole:
// temporary file, then rename. A pipe or a device named for it (/dev/stdout, a shell's
// process substitution) is written as it is, since there is no file to replace. False with
// `error` saying why when the bytes did not all get there.
bool WriteOutputFile(const std::string& file, std::string_view bytes, std::string& error);
