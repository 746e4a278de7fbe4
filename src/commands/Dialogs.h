#pragma once

#include <QString>

namespace kestrune {

// The modal boxes the commands show. The windows show real dialogs
// (QtDialogs); tests use ScriptedDialogs, which records and answers them.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // Plain message box: the application title as caption, one OK button.
    virtual void showMessage(const QString& text) = 0;
    // Question box with question icon, Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // Input box with caption, prompt and one edit field; true for OK.
    virtual bool inputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
    // Folder picker; true when a folder was chosen (full path, no trailing separator).
    virtual bool browseFolder(QString& folder) = 0;
    // The application's general error report.
    virtual void showError(const QString& text) = 0;
    // The report of a change the user's rights do not allow (the text names
    // it). Where the system can start the program again with administrator
    // rights, it offers that.
    virtual void showAccessDenied(const QString& text) { showError(text); }
};

}  // namespace kestrune
