#pragma once

#include <QProcess>
#include <string>

namespace kestrune::test {

// Another program holding the lock beside a store file, as another Kestrune
// or kestrune-reg does for the length of a change, and as `flock -x FILE
// sleep 30` does for longer: a real process of its own, holding the lock
// until the object ends (or release() is called).
class OtherProgramLock {
  public:
    explicit OtherProgramLock(const std::string& lockFile);
    ~OtherProgramLock();
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;

    // True while the process runs and holds the lock.
    bool holding() const;
    void release();

  private:
    QProcess process_;
    bool held_ = false;
};

}  // namespace kestrune::test
