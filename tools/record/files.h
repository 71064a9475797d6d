// Writing the recorder's outputs so that none is ever half-written: each goes to a temporary
// file beside it and is renamed into place only once it is complete and on the disk. A failure
// or an ending signal removes the temporary file and leaves what was there before.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace wormfall {

// One output being written. A device or a pipe (--gif /dev/stdout) cannot be replaced, so it is
// written in place; a symbolic link is followed, so the file it names is replaced.
struct OutputFile {
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile(); // an output neither committed nor abandoned is abandoned

    std::string path;      // where it goes
    std::string temporary; // where it is written meanwhile; empty when written in place
    int handle = -1;
};

// Each returns an empty string, or the reason it could not be done.
std::string openOutput(OutputFile& file, const std::string& path);
// Flushes the file to the disk, closes it and renames it into place; on a failure the temporary
// file is removed.
std::string commitOutput(OutputFile& file);
// Closes the file and removes the temporary one.
void abandonOutput(OutputFile& file);

std::string writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
std::string writeFile(const std::string& path, std::string_view text);
std::string makeDirectory(const std::string& path); // with its parents; fine when it exists

// From here on SIGINT, SIGTERM and SIGHUP first remove the temporary files of the outputs being
// written, then end the process as the signal does by default.
void removeUnfinishedOnSignals();

} // namespace wormfall
