#pragma once

// Back-end contract: the console of a command-line program. Supplied by the
// back end (posix/, win32/).

namespace kestrune::platform {

// Makes the console show the UTF-8 text the program writes to standard
// output and standard error: on Windows, where either is a console, its
// output code page becomes UTF-8 until the program ends (a console shows
// bytes in its own code page otherwise). Output that goes to a file or pipe
// is UTF-8 bytes either way. Nothing to do on POSIX.
void useUtf8Console();

}  // namespace kestrune::platform
