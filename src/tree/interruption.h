// SIGINT, SIGTERM and SIGHUP in the tree mode: a run that is asked to stop
// takes no further file, lets the files being compacted go unwritten, and
// leaves no temporary file behind; then it dies of the same signal, so
// that the shell that started it sees why it ended. The handler only notes
// the signal: everything else happens on the run's own threads.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace pakto {

// Puts the handler in place for the rest of the process.
void catch_interruptions();

// The signal that asked the run to stop, or 0.
int interruption();

// Reads as ::read does, but fails (ECANCELED) once the run is asked to stop,
// so that a long file ends at its next block.
ssize_t read_unless_interrupted(int fd, void* to, std::size_t room);

// Ends the process by the signal noted, as if it had not been caught.
// Returns only when no signal was noted.
void die_of_interruption();

}  // namespace pakto
