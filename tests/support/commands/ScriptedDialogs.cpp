/*
 * Every box goes through record, which appends it to shown and calls onShown before the answer is
 * taken from the front of that box's queue. Each scripted answer is used once. Input and folder
 * answers change the caller's value only when ok is true; otherwise the value passed in stays as
 * it was.
 */
#include "support/commands/ScriptedDialogs.h"

namespace kestrune::test {

void ScriptedDialogs::record(Shown item) {
    shown.push_back(item);
    if (onShown) onShown(item);
}

void ScriptedDialogs::showMessage(const QString& text) {
    record({"message", text, {}, {}});
}

bool ScriptedDialogs::askYesNo(const QString& text, const QString& caption) {
    record({"question", text, caption, {}});
    // With no answer left, the question is answered No.
    if (yesNoAnswers.empty()) return false;
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value) {
    record({"input", prompt, caption, value});
    if (inputAnswers.empty()) return false;
    const InputAnswer answer = inputAnswers.front();
    inputAnswers.pop_front();
    if (answer.ok) value = answer.text;
    return answer.ok;
}

bool ScriptedDialogs::browseFolder(QString& folder) {
    record({"browse", {}, {}, folder});
    if (browseAnswers.empty()) return false;
    const InputAnswer answer = browseAnswers.front();
    browseAnswers.pop_front();
    if (answer.ok) folder = answer.text;
    return answer.ok;
}

void ScriptedDialogs::showError(const QString& text) {
    record({"error", text, {}, {}});
}

void ScriptedDialogs::showAccessDenied(const QString& text) {
    record({"denied", text, {}, {}});
}

// The texts keep the order in which the boxes were shown.
QStringList ScriptedDialogs::texts(const QString& kind) const {
    QStringList result;
    for (const Shown& item : shown)
        if (item.kind == kind) result << item.text;
    return result;
}

}  // namespace kestrune::test
