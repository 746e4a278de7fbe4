#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "commands/Dialogs.h"

namespace kestrune::test {

// Records every box and answers it from a script. An unscripted question is
// answered No, an unscripted input box Cancel, an unscripted folder picker
// Cancel.
class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        // "message", "question", "input", "browse", "error", "denied" (a
        // change the user's rights refused)
        QString kind;
        QString text;
        QString caption;
        QString value;  // initial value of an input box or folder picker
    };

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool inputQuery(const QString& caption, const QString& prompt, QString& value) override;
    bool browseFolder(QString& folder) override;
    void showError(const QString& text) override;
    void showAccessDenied(const QString& text) override;

    // Answers, used in order.
    std::deque<bool> yesNoAnswers;
    struct InputAnswer {
        bool ok;
        QString text;
    };
    std::deque<InputAnswer> inputAnswers;
    std::deque<InputAnswer> browseAnswers;
    // Runs whenever a box is shown, before it is answered.
    std::function<void(const Shown&)> onShown;

    std::vector<Shown> shown;
    QStringList texts(const QString& kind) const;

  private:
    void record(Shown item);
};

}  // namespace kestrune::test
