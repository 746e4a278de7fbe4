#pragma once

// Back-end contract: the console of a command-line program. Supplied by the
// back end (posix/, win32/).

namespace kestrune::platform {

// Makes a console show the UTF-8 text the program writes to standard output
// and standard error: on Windows, where either is a console, what is written
// there reaches the console as text (UTF-16) until the program ends, in the
// order written. Output that goes to a file or a pipe is UTF-8 bytes either
// way. Nothing to do on POSIX.
void useUtf8Console();

}  // namespace kestrune::platform
