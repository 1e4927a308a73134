// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The C functions the WebAssembly module exports (live_api.cpp): a live
// session fed Signal K deltas, answering in JSON. Texts returned stay valid
// until the next call.
extern "C" {
int velkaro_open(const char* options);
const char* velkaro_error();
const char* velkaro_line(int id, const char* line, double arrivalMs);
const char* velkaro_finish(int id);
const char* velkaro_status(int id);
const char* velkaro_subscribe();
void velkaro_close(int id);
}
