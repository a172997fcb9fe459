#pragma once
// Which of the four archiver programs we were started as.
#include <cstdint>
#include <string_view>

namespace archivers {

enum class Program : uint8_t { Pkzip, Pkunzip, Zip2exe, Pkzipfix, Unknown };

// From argv[0]: its last component (after '/' or '\'), any case, with or without ".exe".
Program ProgramFromArgv0(std::string_view argv0);

// The name messages start with.
const char* ProgramLabel(Program program);

}  // namespace archivers
