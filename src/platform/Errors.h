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

// Puts `argument` in place of the first "%s" of `pattern`.
std::string formatMessage(std::string_view pattern, std::string_view argument);

}  // namespace kestrune::platform
