// SQLite's file layer for the backend's storage: the operating system's, except that the
// writes of one commit to the write-ahead log reach the file as one write. SQLite writes
// each frame of the log as two writes (its header, then the page), five or six calls for a
// post; the file's contents and every other call are as before, so other processes and
// tools may open the same file with SQLite's own layer.
#pragma once

namespace vorna::server {

// The layer's name for sqlite3_open_v2, registered at the first call.
const char* LogWriteVfs();

}  // namespace vorna::server
