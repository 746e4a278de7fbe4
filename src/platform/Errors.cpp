#include "platform/Errors.h"

namespace kestrune::platform {

std::string formatMessage(std::string_view pattern, std::string_view argument) {
    std::string text(pattern);
    const auto at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, argument);
    return text;
}

std::string needsAdministratorText(std::string_view what) {
    return "Kestrune may not change " + std::string(what) + ": this needs administrator rights.";
}

}  // namespace kestrune::platform
