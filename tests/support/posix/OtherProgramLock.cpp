#include "support/posix/OtherProgramLock.h"

#include <gtest/gtest.h>

namespace kestrune::test {

// The shell opens the lock file, flock(1) locks that descriptor, and sleep
// inherits it: one process holds the lock, and ending it releases the lock.
OtherProgramLock::OtherProgramLock(const std::string& lockFile) {
    process_.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("exec 9>>\"$1\" && flock -x 9 && echo held && exec sleep 600"),
                    QStringLiteral("sh"), QString::fromStdString(lockFile)});
    while (process_.waitForReadyRead(10000))
        if (process_.readAllStandardOutput().contains("held")) {
            held_ = true;
            break;
        }
    EXPECT_TRUE(held_) << "no other program holds " << lockFile << ": "
                       << process_.readAllStandardError().toStdString();
}

OtherProgramLock::~OtherProgramLock() {
    release();
}

bool OtherProgramLock::holding() const {
    return held_ && process_.state() == QProcess::Running;
}

void OtherProgramLock::release() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(10000);
    held_ = false;
}

}  // namespace kestrune::test
