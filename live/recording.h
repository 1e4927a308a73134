// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "live/drops.h"
#include "live/lines.h"
#include "live/reading.h"
#include "live/session.h"
#include "live/source_address.h"

#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro::live {

// The format of a recording from its first bytes: Signal K deltas when the
// first thing after blanks is a JSON object, NMEA 0183 for anything else
// (its reader counts what is no sentence).
//   sniffRecording(" \r\n{\"updates\":[]}") -> signalK
//   sniffRecording("$GPRMC,...")              -> nmea0183
//   sniffRecording("")                        -> nmea0183
LiveFormat sniffRecording(std::string_view start);

// A recording read in chunks of 64 KiB and cut into lines, so that a long
// one takes no more memory than a chunk and a line. Its format is sniffed
// from the first chunk.
//   RecordingFile file("run-up.nmea");
//   if (!file.opened()) ...                // std::strerror(file.error())
//   while (file.next(onLine, drops)) {}    // a caller may stop between chunks
//   if (file.error()) ...                  // a read failed
//   file.finish(onLine, drops);            // a last line without "\n"
class RecordingFile {
  public:
    static constexpr std::size_t kChunkBytes = 64 * 1024;

    // `path` in UTF-8. A folder is refused as the system refuses to read it.
    explicit RecordingFile(const std::string& path);
    bool opened() const { return file_.is_open(); }
    // The system's error number of the opening or of a read; 0 for none.
    int error() const { return error_; }
    LiveFormat format() const { return format_; }

    // Hands the lines of the next chunk to `onLine(std::string_view)` (a line
    // over kMaxLineBytes is counted in `drops`); false once the file is read
    // or a read failed.
    template <class OnLine> bool next(OnLine&& onLine, DropCounts& drops) {
        if (chunk_.empty() || error_ != 0) {
            return false;
        }
        splitter_.feed(chunk_, onLine, drops);
        readChunk();
        return true;
    }
    template <class OnLine> void finish(OnLine&& onLine, DropCounts& drops) {
        splitter_.finish(onLine, drops);
    }

  private:
    void readChunk();

    std::ifstream file_;
    std::string chunk_;
    LineSplitter splitter_;
    LiveFormat format_ = LiveFormat::nmea0183;
    int error_ = 0;
};

// The time a recording has reached at each line: the latest time its values
// carry, never going back, as LiveStream with LiveClock::recorded goes by,
// without the calculation. Reading a recording at its own pace needs it.
//   RecordedTimes times(LiveFormat::nmea0183);
//   times.line("$GPVTG,...")                -> nothing (no RMC or ZDA yet)
//   times.line("$GPRMC,130507.00,...")      -> 2026-12-15T13:05:07Z
//   times.line("$GPVTG,...")                -> 2026-12-15T13:05:07Z
class RecordedTimes {
  public:
    explicit RecordedTimes(LiveFormat format) : reader_(format) {}
    std::optional<Time> line(std::string_view text);

  private:
    LineReader reader_;
    std::vector<Reading> readings_;
    DropCounts drops_;
    std::optional<Time> last_;
};

} // namespace velkaro::live
