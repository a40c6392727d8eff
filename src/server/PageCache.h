// SQLite's own page cache with one change: truncating it costs nothing when no page lies
// past the limit.
//
// At the end of every write transaction SQLite truncates the writer's page cache to the
// file's length. Its cache then scans every hash bucket whenever the highest page number it
// has ever held lies far past that length, and rebalancing a B-tree moves a page through a
// temporary number at 1 GiB on its way to its new place. So under posting load the writer
// scanned its whole cache at nearly every commit, for nothing.
#pragma once

namespace vorna::server {

// Process-wide, before SQLite is first used; false when that is too late.
bool InstallPageCache();

}  // namespace vorna::server
