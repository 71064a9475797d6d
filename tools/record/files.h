// Writing the recorder's outputs so that none is ever half-written: each goes to a temporary
// file beside it and is renamed into place only once it is complete and on the disk. A failure
// or an ending signal removes the temporary file and leaves what was there before.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wormfall {

// One output being written. A device or a pipe (--gif /dev/stdout) cannot be replaced, so it is
// written in place. A symbolic link is followed, so the file it leads to is replaced; a link that
// leads to no file, or to a standard descriptor that was closed, is refused and left as it is.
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
// file is removed. It is finishOutput, then placeOutput.
std::string commitOutput(OutputFile& file);
// Flushes the file to the disk and closes it; it waits, under its temporary name, for
// placeOutput. On a failure the temporary file is removed.
std::string finishOutput(OutputFile& file);
// Renames a finished file into place; on a failure the temporary file is removed.
std::string placeOutput(OutputFile& file);
// Closes the file and removes the temporary one.
void abandonOutput(OutputFile& file);

std::string writeFile(const std::string& path, std::span<const std::uint8_t> bytes);
std::string writeFile(const std::string& path, std::string_view text);
std::string makeDirectory(const std::string& path); // with its parents; fine when it exists

// What names the file at path, however spelt (./x, d/../x, through a linked folder or a link to
// the file): the absolute path with its dots and links resolved, and for a file that is there
// its device and inode as well. Two paths name one file when they share one of these.
std::vector<std::string> fileIdentities(const std::string& path);

// Keeps standard input, output and error that were closed at the start from being reused by the
// outputs' files, so that /dev/stdout (a link to descriptor 1) still names a closed descriptor,
// and openOutput refuses it. Called once, before any file is opened.
void holdClosedStandardDescriptors();

// From here on SIGINT, SIGTERM and SIGHUP first remove the temporary files of the outputs being
// written, then end the process as the signal does by default.
void removeUnfinishedOnSignals();

} // namespace wormfall
