// SPDX-License-Identifier: GPL-3.0-or-later
#include "live/recording.h"

#include "platform/system.h"

#include <cerrno>
#include <filesystem>

namespace velkaro::live {

namespace {

// What a recording of each format starts with, after blanks.
char firstByteOf(LiveFormat format) {
    switch (format) {
    case LiveFormat::signalK:
        return '{'; // a delta: a JSON object
    case LiveFormat::nmea0183:
        return '$'; // a sentence
    }
    return '$';
}

} // namespace

LiveFormat sniffRecording(std::string_view start) {
    const auto first = start.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && start[first] == firstByteOf(LiveFormat::signalK)) {
        return LiveFormat::signalK;
    }
    // Anything else is read as sentences: a recording of NMEA 0183 may start
    // with a tag block, an AIS line or half a sentence, all dropped and counted.
    return LiveFormat::nmea0183;
}

RecordingFile::RecordingFile(const std::string& path) {
    const auto name = pathFromUtf8(path);
    std::error_code unknown;
    // A folder opens as a stream that reads nothing.
    if (std::filesystem::is_directory(name, unknown)) {
        error_ = EISDIR;
        return;
    }
    errno = 0;
    file_.open(name, std::ios::binary);
    if (!file_.is_open()) {
        error_ = errno ? errno : ENOENT;
        return;
    }
    readChunk();
    format_ = sniffRecording(chunk_);
}

void RecordingFile::readChunk() {
    chunk_.resize(kChunkBytes);
    errno = 0;
    file_.read(chunk_.data(), static_cast<std::streamsize>(chunk_.size()));
    chunk_.resize(static_cast<std::size_t>(file_.gcount()));
    if (file_.bad()) {
        error_ = errno ? errno : EIO;
        chunk_.clear();
    }
}

std::optional<Time> RecordedTimes::line(std::string_view text) {
    readings_.clear();
    reader_.read(text, readings_, drops_);
    for (const Reading& reading : readings_) {
        // What a source says of its fix moves no recording on.
        if (reading.quantity == Quantity::fixQuality || reading.quantity == Quantity::hdop ||
            !reading.recorded) {
            continue;
        }
        if (!last_ || *reading.recorded > *last_) {
            last_ = reading.recorded;
        }
    }
    return last_;
}

} // namespace velkaro::live
