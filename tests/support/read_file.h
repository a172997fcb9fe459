#pragma once
// The one reader the tests use for a file's bytes.
#include <filesystem>
#include <string>

namespace support {

// The whole file, byte for byte; empty when it cannot be opened, so a test fails on what
// it expected to find; what was read when a read fails part way.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace support
