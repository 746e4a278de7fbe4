#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrune::platform {

// An error that a handler lets escape; the application's error report shows
// its text and the program goes on.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A change the user's rights do not allow. Its text names the key or file and
// says that the change needs administrator rights; the error report may offer
// to start the program again with them.
class AccessDenied : public Error {
  public:
    using Error::Error;
};

// "Kestrune may not change <what>: this needs administrator rights."
std::string needsAdministratorText(std::string_view what);

// Puts `argument` in place of the first "%s" of `pattern`.
std::string formatMessage(std::string_view pattern, std::string_view argument);

}  // namespace kestrune::platform
