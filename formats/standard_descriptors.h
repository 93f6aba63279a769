#pragma once

// Every program of the project starts by making sure its standard input,
// output and error are taken: a program started with one of them closed
// would otherwise find the next file it opens (a PDF being written, a
// pipe, a display's socket) in that place, and read from it, or write its
// output and messages into it.

namespace ferrovane {

// Opens /dev/null in the place of each of the descriptors 0, 1 and 2 that
// is closed, the wrong way round (standard input for writing, the others
// for reading): the place is taken, and reading or writing there still
// fails as on the closed descriptor (EBADF), so that a closed standard
// input or output is reported as such rather than read as empty or
// written to nowhere.
void OpenClosedStandardDescriptors();

}  // namespace ferrovane
