#include "shell/DbAssociation.h"

#include "core/CommandContext.h"
#include "core/ProgramPresence.h"
#include "platform/Errors.h"
#include "platform/qt/Services.h"
#include "shell/FolderVerbs.h"

namespace kestrune {

namespace {

using platform::RootKey;

constexpr const char* kExtensionKey = ".db";
constexpr const char* kClassDescription = "Orbisk File";
constexpr const char* kIconKey = "DefaultIcon";
constexpr const char* kOpenCommandKey = "ORBISK_File\\Shell\\Open\\Command";

struct AssociationTexts {
    std::string icon;
    std::string openCommand;
};

AssociationTexts associationTexts(const std::string& suiteFolder) {
    const std::string icon = quotedSuiteProgram(suiteFolder, "orbisk.exe");
    return {icon, icon + " \"%1\""};
}

platform::Registry classesRoot(CommandContext& context) {
    platform::Registry registry(context.services().registry());
    registry.setRootKey(RootKey::ClassesRoot);
    return registry;
}

}  // namespace

void AssociateDbFiles(CommandContext& context) {
    // Refused before the question: nothing is asked that cannot be done.
    if (refuseUnlessFound(context, ProgramId::Orbisk)) return;
    const AssociationTexts texts = associationTexts(context.suiteFolder());
    const QString question = QLatin1String(DbAssociationTexts::questionFirstLine) +
                             QLatin1Char('\n') +
                             QLatin1String(DbAssociationTexts::questionSecondLine);
    if (!context.services().dialogs().askYesNo(question,
                                               QLatin1String(DbAssociationTexts::questionCaption)))
        return;
    ClearDbAssociation(context);

    // Open results are not checked: a key that did not open fails the write
    // that follows.
    {
        platform::Registry registry = classesRoot(context);
        registry.openKey(kExtensionKey, true);
        registry.writeString("", DbFileClass);
    }
    platform::Registry registry = classesRoot(context);
    registry.openKey(DbFileClass, true);
    registry.writeString("", kClassDescription);
    registry.openKey(kIconKey, true);  // below the open class key
    registry.writeString("", texts.icon);
    registry.closeKey();
    registry.openKey(kOpenCommandKey, true);
    registry.writeString("", texts.openCommand);
    context.AddHistoryLine(QLatin1String(DbAssociationTexts::added));
}

bool ClearDbAssociation(CommandContext& context) {
    platform::Registry registry = classesRoot(context);
    if (!registry.openKey(kExtensionKey, false)) return false;
    registry.writeString("", "");
    // No pass over the values of ".db" deletes keys they name: the emptied
    // default value would name ".db" itself, and with it every subkey that
    // other programs keep there.
    registry.closeKey();
    deleteKeyOrFail(registry, DbFileClass);
    return true;
}

void RemoveDbAssociation(CommandContext& context) {
    if (ClearDbAssociation(context)) {
        context.AddHistoryLine(QLatin1String(DbAssociationTexts::deleted));
        return;
    }
    // ".db" is there but may not be changed: that is no missing association.
    if (context.services().registry().keyExists(RootKey::ClassesRoot, kExtensionKey))
        throw platform::Error(
            platform::formatMessage("Failed to open key '%s' for changing",
                                    std::string("HKEY_CLASSES_ROOT\\") + kExtensionKey));
    context.services().dialogs().showMessage(QLatin1String(DbAssociationTexts::nothingToRemove));
}

}  // namespace kestrune
