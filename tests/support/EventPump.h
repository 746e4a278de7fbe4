#pragma once

#include <functional>

namespace kestrune::test {

// Keeps the user-interface thread turning until `done` holds or `timeoutMs`
// passed; whether it holds.
bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace kestrune::test
