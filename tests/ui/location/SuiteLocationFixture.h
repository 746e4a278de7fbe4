#pragma once

// The suite-location dialog on a main window whose searches have ended.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "commands/location/SuiteLocationCommand.h"
#include "support/StoreAccess.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/location/SuiteLocationDialog.h"

namespace kestrune::test {

inline QByteArray orbiskFixture() {
    return readFixture("pe/all-fields/orbisk.exe");
}

// Takes the user's right to change the machine's part of the store while it
// lives.
class ReadOnlyStore {
  public:
    explicit ReadOnlyStore(TestEnvironment& env) : env_(env) {
        EXPECT_TRUE(makeStoreReadOnly(env_.registry(), platform::RootKey::LocalMachine));
    }
    ~ReadOnlyStore() { makeStoreWritable(env_.registry(), platform::RootKey::LocalMachine); }
    ReadOnlyStore(const ReadOnlyStore&) = delete;
    ReadOnlyStore& operator=(const ReadOnlyStore&) = delete;

  private:
    TestEnvironment& env_;
};

class SuiteLocation : public MainWindowTest {
  protected:
    // A main window whose start-up searches have all ended, with Orbisk and
    // Lumeric in the suite folder and the suite-location dialog in place.
    void startWithSuite() {
        suite = env.tree().mkdir("suite") + QDir::separator();
        env.tree().file("suite/orbisk.exe", orbiskFixture());
        env.tree().file("suite/lumeric.exe", orbiskFixture());
        start();
        ASSERT_TRUE(waitForSearches());
        browse = std::make_unique<SuiteLocationDialog>(*main, main.get());
        testAccess(*main).setWindows(nullptr, nullptr, browse.get());
        env.dialogs().shown.clear();
    }

    // Runs the command; while the dialog is open, `inDialog` acts on it.
    void changePath(const std::function<void(SuiteLocationDialog&)>& inDialog) {
        QTimer::singleShot(0, [this, inDialog] {
            ASSERT_EQ(QApplication::activeModalWidget(), browse.get());
            inDialog(*browse);
        });
        changeSonavelPath(*main);
    }

    // Picks `folder` with the browse button, then presses OK.
    std::function<void(SuiteLocationDialog&)> pickAndConfirm(const QString& folder) {
        return [this, folder](SuiteLocationDialog& dialog) {
            env.dialogs().browseAnswers.push_back({true, folder});
            dialog.browseButton->click();
            dialog.okButton->click();
        };
    }

    std::string storedLocation() {
        return storeString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor",
                           "Location");
    }

    std::unique_ptr<SuiteLocationDialog> browse;
};

}  // namespace kestrune::test
