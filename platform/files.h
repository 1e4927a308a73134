// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operating system's side of saving and loading a file. One
// implementation per system (files_posix.cpp); the file formats above it see
// paths as UTF-8 texts and failures as a step and the system's reason.

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velkaro {

// The step of a file operation that failed.
enum class FileStep { open, create, read, write };

// A failed file operation: what() is the system's reason, as its own error
// texts word it, or a sentence of ours where the system has none.
//   FileFailure(FileStep::write, "No space left on device")
//   FileFailure(FileStep::create, "Permission denied")
class FileFailure : public std::runtime_error {
  public:
    FileFailure(FileStep step, const std::string& reason)
        : std::runtime_error(reason), step_(step) {}
    FileStep step() const { return step_; }

  private:
    FileStep step_;
};

// The file a save to `path` writes: a final symbolic link is followed, chains
// of links too, so that the link stays a link and its target gets the bytes.
// A relative link is read from the folder the link is in. The target need
// not exist.
//   "boat.pmd"                                    -> "boat.pmd"
//   "boats/link.pmd" (a link to "real.pmd")       -> "boats/real.pmd"
//   "link.pmd" (a link to "/srv/x/gone.pmd")      -> "/srv/x/gone.pmd"
// Throws FileFailure(FileStep::create, "Too many levels of symbolic links")
// after 40 links, as the system itself would.
std::string followFinalLink(const std::string& path);

// How replaceFileContent put the bytes in place.
enum class ReplaceWay {
    replaced, // a new file in the same folder took the old one's place
    inPlace,  // the folder takes no new file: the old file was written over
};

// Test switches: the paths that a given machine rarely takes, on any machine.
struct ReplaceOptions {
    bool unnamedFiles = true; // false: as on a system without unnamed files
    bool newFiles = true;     // false: as in a folder that takes no new file
};

// The largest file written over in place: its old bytes are held in memory,
// to be written back when the new ones cannot be.
inline constexpr std::size_t kInPlaceLimit = std::size_t{16} << 20;

// Gives the file `path` the content `bytes`, creating it when missing. After
// any failure, and after a kill of the replacing way, the file holds either its
// old bytes or the new ones, never a mix; a file replaced keeps its mode (and,
// when root saves it, its owner). The new bytes first go to a temporary file
// of a random name in the same folder, locked while the save runs; a save
// removes only the leftovers of interrupted saves that are its own user's,
// of its own name pattern and locked by no running save, and never touches
// another user's file or a folder.
// When the folder takes no new file but the file exists and may be written,
// it is written over in place: the space is reserved first, and on a failure
// the old bytes are written back (files over kInPlaceLimit are refused).
//   replaceFileContent("boat.pmd", bytes)             -> ReplaceWay::replaced
//   replaceFileContent("/ro-folder/boat.pmd", bytes)  -> ReplaceWay::inPlace
// Throws FileFailure(FileStep::create, reason) when nothing could be started
// (missing folder, read-only or non-regular file) and
// FileFailure(FileStep::write, reason) when writing failed; in both cases the
// file is as it was.
ReplaceWay replaceFileContent(const std::string& path, std::string_view bytes,
                              const ReplaceOptions& options = {});

// A regular file open for reading, read in pieces, so that a reader never
// holds more than it asked for. A FIFO or device is refused without waiting.
//   InputFile file("boat.pmd");  file.size() -> 41;  file.read(4) -> "\x01\0\0\0"
class InputFile {
  public:
    // Throws FileFailure(FileStep::open, reason) when `path` cannot be opened
    // or is no regular file.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size when it was opened.
    std::uint64_t size() const { return size_; }

    // Up to `count` bytes after those read so far; fewer only at the end of
    // the file. Throws FileFailure(FileStep::read, reason).
    std::string read(std::size_t count);

  private:
    std::intptr_t handle_; // a descriptor, or a HANDLE on Windows
    std::uint64_t size_ = 0;
};

} // namespace velkaro
