// Hands memory the game has freed back to the system. glibc keeps freed blocks in the
// process (large ones too, once it has raised its threshold for mapping them apart), so
// pictures let go after upload would not lower the resident size by themselves.
#pragma once

namespace vorna {

void ReturnFreedMemory();

}  // namespace vorna
