#pragma once
// The allocator's side of the memory a long session holds: freed memory goes back to the
// system only when asked, and every thread that allocates may get an arena of its own.

namespace engine {

// Caps the allocator's arenas (the picture decoders would otherwise keep one each, tens of
// megabytes between them). Call before the first worker thread starts; later calls do nothing.
void limitAllocatorArenas();

// Hands the memory freed since back to the system (after a battle, in the background).
void returnFreeMemory();

}  // namespace engine
