#include "commands/shell/DbAssociation.h"

#include <vector>

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/ProgramGuard.h"
#include "commands/shell/ClassesHives.h"
#include "commands/shell/DeletionLines.h"
#include "commands/shell/FolderVerbs.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/ShellCalls.h"

namespace kestrune {

namespace {

using platform::RootKey;

constexpr const char* kClassDescription = "Orbisk File";
constexpr const char* kIconKey = "DefaultIcon";

struct AssociationTexts {
    std::string icon;
    std::string openCommand;
};

AssociationTexts associationTexts(const std::string& programFile) {
    const std::string icon = quotedProgram(programFile);
    return {icon, icon + " \"%1\""};
}

// A ".db" that names no class, or Orbisk's, is Orbisk's to clear.
bool namesOrbiskOrNothing(const std::string& className) {
    return className.empty() || platform::equalsIgnoringAsciiCase(className, DbFileClass);
}

// What clearing found in one scope's classes.
struct Cleared {
    bool extension = false;  // ".db" was there
    std::string otherClass;  // the class ".db" names, when it is another program's
    bool classRemoved = false;

    bool namedOrbisk = false;  // ".db" named Orbisk's class
    bool removedOrbisks() const { return namedOrbisk || classRemoved; }
};

// Empties ".db" where it names Orbisk's class and deletes that class; a
// ".db" that names another program's class is left as it is. Where there is
// no ".db", nothing is touched.
Cleared clearAssociation(platform::RegistryStore& store, ClassesScope scope) {
    platform::Registry registry(store);
    registry.setRootKey(classesRoot(scope));
    Cleared cleared;
    if (!registry.openKey(classesKey(kDbExtensionKey), false)) return cleared;
    cleared.extension = true;
    const std::string current = registry.readString("");
    if (!namesOrbiskOrNothing(current)) {
        cleared.otherClass = current;
    } else if (!current.empty()) {
        registry.writeString("", "");
        cleared.namedOrbisk = true;
    }
    // No pass over the values of ".db" deletes keys they name: the emptied
    // default value would name ".db" itself, and with it every subkey that
    // other programs keep there.
    registry.closeKey();
    const std::string classKey = classesKey(DbFileClass);
    cleared.classRemoved = store.keyExists(classesRoot(scope), classKey);
    registry.deleteKeyOrFail(classKey);
    return cleared;
}

QString leftAsItIsMessage(const std::string& otherClass) {
    return QStringLiteral("Files with the extension .DB are associated with another program (") +
           toQt(otherClass) +
           QStringLiteral("), not with Orbisk: that association was left as it is.");
}

}  // namespace

void writeAssociationEntries(platform::RegistryStore& store, ClassesScope scope,
                             const std::string& programFile) {
    const AssociationTexts texts = associationTexts(programFile);
    platform::Registry registry(store);
    registry.setRootKey(classesRoot(scope));
    // The class is written afresh, without what an older one held.
    registry.deleteKeyOrFail(classesKey(DbFileClass));

    // Open results are not checked: a key that did not open fails the write
    // that follows.
    registry.openKey(classesKey(kDbExtensionKey), true);
    registry.writeString("", DbFileClass);
    registry.closeKey();
    registry.openKey(classesKey(DbFileClass), true);
    registry.writeString("", kClassDescription);
    registry.openKey(kIconKey, true);  // below the open class key
    registry.writeString("", texts.icon);
    registry.closeKey();
    registry.openKey(classesKey(kDbOpenCommandKey), true);
    registry.writeString("", texts.openCommand);
}

void associateDbFiles(CommandContext& context) {
    // Refused before the question: nothing is asked that cannot be done.
    if (refuseUnlessFound(context, ProgramId::Orbisk)) return;
    const std::string programFile =
        foundProgramFile(context.programState(ProgramId::Orbisk), "orbisk.exe");
    associationTexts(programFile);  // a folder the command cannot quote is refused first
    const QString question = QLatin1String(DbAssociationTexts::questionFirstLine) +
                             QLatin1Char('\n') +
                             QLatin1String(DbAssociationTexts::questionSecondLine);
    if (!context.dialogs().askYesNo(question, QLatin1String(DbAssociationTexts::questionCaption)))
        return;
    platform::RegistryStore& store = context.services().registry();
    const ClassesScope scope = scopeForWriting(store, {kDbExtensionKey, DbFileClass});
    // The user's own class would hide the machine's from this user.
    if (scope == ClassesScope::Machine) {
        platform::Registry registry(store);
        registry.setRootKey(classesRoot(ClassesScope::User));
        registry.deleteKeyOrFail(classesKey(DbFileClass));
    }
    writeAssociationEntries(store, scope, programFile);
    platform::notifyAssociationsChanged();
    context.addHistoryLine(QLatin1String(DbAssociationTexts::added));
    context.addHistoryLine(writtenToLine(scope));
}

void removeDbAssociation(CommandContext& context) {
    std::vector<Cleared> results;
    for (ClassesScope scope : kBothScopes)
        results.push_back(clearAssociation(context.services().registry(), scope));
    bool extension = false;
    bool removed = false;
    std::string otherClass;
    for (const Cleared& cleared : results) {
        extension = extension || cleared.extension;
        removed = removed || cleared.removedOrbisks();
        if (otherClass.empty()) otherClass = cleared.otherClass;
    }
    Dialogs& dialogs = context.dialogs();
    if (!otherClass.empty()) dialogs.showMessage(leftAsItIsMessage(otherClass));
    if (removed) {
        platform::notifyAssociationsChanged();
        context.addHistoryLine(QLatin1String(DbAssociationTexts::deleted));
    } else if (!extension) {
        dialogs.showMessage(QLatin1String(DbAssociationTexts::nothingToRemove));
    } else {
        // ".db" is there, but names nothing of Orbisk's any more.
        context.addHistoryLine(nothingDeletedLine(QLatin1String(DbAssociationTexts::deleted)));
    }
}

}  // namespace kestrune
