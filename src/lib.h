#pragma once

namespace lomira {

// The program's one operation: builds the configuration, starts the shell and
// runs the event loop. Normally it never returns: the process ends with the
// event loop (status 0) or with a fatal error (status 101).
void run();

}  // namespace lomira
