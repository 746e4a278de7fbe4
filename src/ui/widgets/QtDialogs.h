#pragma once

#include <functional>
#include <string>

#include "commands/Dialogs.h"
#include "platform/ShellCalls.h"

class QWidget;

namespace kestrune {

// The commands' boxes as real dialogs.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool browseFolder(QString& folder) override;
    void showError(const QString& text) override;
    void showAccessDenied(const QString& text) override;

    // What the system offers for a change the user may not make; tests put
    // their own in place.
    std::function<bool()> canRestartAsAdministrator = platform::canRestartAsAdministrator;
    std::function<bool(const std::string& executable)> restartAsAdministrator =
        platform::restartAsAdministrator;

  private:
    QWidget* parent_;
};

}  // namespace kestrune
