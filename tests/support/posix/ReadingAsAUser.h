#pragma once

// Files and folders as a user who is not root meets them: root reads
// everything, so a test run as root reads as "nobody" does meanwhile.

#include <gtest/gtest.h>
#include <unistd.h>

namespace kestrune::test {

// The effective user "nobody" for as long as it lives, when the test runs as
// root; the saved user lets it return. Every thread of the process reads as
// that user meanwhile.
class ReadingAsAUser {
  public:
    ReadingAsAUser() {
        if (::geteuid() == 0) dropped_ = ::seteuid(kNobody) == 0;
    }
    ~ReadingAsAUser() {
        if (dropped_) {
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    ReadingAsAUser(const ReadingAsAUser&) = delete;
    ReadingAsAUser& operator=(const ReadingAsAUser&) = delete;

  private:
    static constexpr uid_t kNobody = 65534;
    bool dropped_ = false;
};

}  // namespace kestrune::test
