#pragma once

#include "core/update/VersionFileFetch.h"

namespace kestrune {

// What tests set of a check beyond what the program uses: bounds short
// enough that no test waits for the real ones.
class VersionFileFetchTestAccess {
  public:
    explicit VersionFileFetchTestAccess(VersionFileFetch& fetch) : fetch_(fetch) {}

    const VersionFileFetch::Bounds& bounds() const {
        return fetch_.engine_ ? fetch_.engine_->bounds() : fetch_.bounds_;
    }
    void setBounds(const VersionFileFetch::Bounds& bounds) {
        fetch_.bounds_ = bounds;
        if (fetch_.engine_) fetch_.engine_->setBounds(bounds);
    }

  private:
    VersionFileFetch& fetch_;
};

inline VersionFileFetchTestAccess testAccess(VersionFileFetch& fetch) {
    return VersionFileFetchTestAccess(fetch);
}

}  // namespace kestrune
