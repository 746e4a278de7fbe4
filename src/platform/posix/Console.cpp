#include "platform/Console.h"

namespace kestrune::platform {

// A terminal shows the bytes in the user's locale, UTF-8 as the program's.
void useUtf8Console() {}

}  // namespace kestrune::platform
