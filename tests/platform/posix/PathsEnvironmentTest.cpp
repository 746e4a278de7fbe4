#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Paths.h"

using namespace kestrune;

namespace {

// Sets or clears one environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

// The update check's files go where the user may write, not beside an
// installed program or into the working folder.
TEST(PathsFromEnvironment, UpdateFilesLiveInTheUsersCacheFolder) {
    struct Case {
        const char* cacheHome;
        const char* expected;
    };
    const Case cases[] = {
        {"/x/cache", "/x/cache/kestrune/"},
        {nullptr, "/home/u/.cache/kestrune/"},
    };
    const ScopedEnv home("HOME", "/home/u");
    for (const Case& c : cases) {
        const ScopedEnv cache("XDG_CACHE_HOME", c.cacheHome);
        const auto paths = platform::Paths::fromEnvironment("/usr/bin/kestrune");
        EXPECT_EQ(paths.versionFileFolder, c.expected);
        EXPECT_EQ(paths.headerFileFolder, c.expected);
    }
}
