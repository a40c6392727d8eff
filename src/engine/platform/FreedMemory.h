// Hands memory the game has freed back to the system. glibc keeps freed blocks in the
// process (large ones too, once it has raised its threshold for mapping them apart), so
// pictures let go after upload would not lower the resident size by themselves.
#pragma once

namespace vorna {

// Before any thread starts: large blocks (decoded pictures, sounds) always mapped apart,
// so they go back to the system when freed instead of leaving holes in the heap, and few
// per-thread heaps for the game's many threads.
void KeepFreedMemoryReturnable();
void ReturnFreedMemory();

}  // namespace vorna
