/*
 * Fills the store for the settings reset tests. Under the machine root, each listed program gets a
 * Setting value and a Deeper subkey; under the user root, three programs get window positions.
 * Mirondel's machine key and the user's Lumeric key stand beside these as entries no reset should
 * touch, and helpers check whether each key still exists.
 */
#pragma once

// Every suite program's saved settings in the store, for the reset commands.

#include <stdexcept>
#include <string>
#include <vector>

#include "commands/shell/SettingsReset.h"
#include "support/commands/ShellFixture.h"

namespace kestrune::test {

using platform::RootKey;

// Keys below Software\Nalvor on the machine root; SetUp gives each a value and a Deeper subkey.
inline const std::vector<std::string> kProgramKeys{"ORBISK", "Sleevit", "Quenta", "Vendrix",
                                                   "Lumeric"};
// Keys below Software on the user root, each given a Windows subkey; Lumeric's user key is set
// apart as a neighbour that must stay.
inline const std::vector<std::string> kWindowKeys{"ORBISK", "SLEEVIT", "QUENTA"};

// The confirmation a reset is expected to ask; the hint "ORBISK" gives "...saved settings of
// ORBISK?".
inline QString question(const QString& hint) {
    return "Are you sure you want to delete your saved settings of " + hint + "?";
}

// Matches the subkey exactly and with case; an unknown name throws logic_error carrying that name,
// failing the test instead of returning no row.
inline const ProgramSettingsRow& programRow(const char* subkey) {
    for (const ProgramSettingsRow& row : programSettingsRows())
        if (std::string(row.subkey) == subkey) return row;
    throw std::logic_error(subkey);
}

template <class Base>
class SettingsResetOn : public ShellTestOn<Base> {
  protected:
    using ShellTestOn<Base>::env;
    using ShellTestOn<Base>::suite;
    using ShellTestOn<Base>::setText;
    using ShellTestOn<Base>::text;
    using ShellTestOn<Base>::exists;

    void SetUp() override {
        ShellTestOn<Base>::SetUp();
        // Every suite program's settings, with subkeys, plus programs no item covers.
        for (const std::string& key : kProgramKeys) {
            setText(RootKey::LocalMachine, "Software\\Nalvor\\" + key, "Setting", key);
            setText(RootKey::LocalMachine, "Software\\Nalvor\\" + key + "\\Deeper", "x", "y");
        }
        setText(RootKey::LocalMachine, "Software\\Nalvor\\ORBISK", "LastDataBase", "music.db");
        setText(RootKey::LocalMachine, "Software\\Nalvor\\Mirondel", "Setting", "kept");
        for (const std::string& key : kWindowKeys)
            setText(RootKey::CurrentUser, "Software\\" + key + "\\Windows", "Left", "10");
        setText(RootKey::CurrentUser, "Software\\Lumeric", "Left", "kept");
    }
    bool programKey(const std::string& key) {
        return exists(RootKey::LocalMachine, "Software\\Nalvor\\" + key);
    }
    bool windowKey(const std::string& key) {
        return exists(RootKey::CurrentUser, "Software\\" + key);
    }
    void expectUntouchedNeighbours() {
        // Location sits on the parent key Software\Nalvor, so a reset that removed too much would
        // change it.
        EXPECT_EQ(text(RootKey::LocalMachine, "Software\\Nalvor", "Location"), suite.toStdString());
        EXPECT_TRUE(programKey("Mirondel"));
        EXPECT_TRUE(windowKey("Lumeric"));
    }
};

using SettingsReset = SettingsResetOn<CommandTest>;

}  // namespace kestrune::test
