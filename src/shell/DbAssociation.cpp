#include "shell/DbAssociation.h"

#include "app/RegMain.h"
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

AssociationTexts associationTexts(const QString& suiteFolder) {
    const QString icon = quotedSuiteProgram(suiteFolder, "orbisk.exe");
    return {icon.toStdString(), (icon + QStringLiteral(" \"%1\"")).toStdString()};
}

platform::Registry classesRoot(TfrmMain& main) {
    platform::Registry registry(main.services().registry());
    registry.setRootKey(RootKey::ClassesRoot);
    return registry;
}

}  // namespace

void AssociateDbFiles(TfrmMain& main) {
    // Refused before the question: nothing is asked that cannot be done.
    const AssociationTexts texts = associationTexts(main.SuiteFolder);
    const QString question = QLatin1String(DbAssociationTexts::questionFirstLine) +
                             QLatin1Char('\n') +
                             QLatin1String(DbAssociationTexts::questionSecondLine);
    if (!main.services().dialogs().askYesNo(question,
                                            QLatin1String(DbAssociationTexts::questionCaption)))
        return;
    ClearDbAssociation(main);

    // Open results are not checked: a key that did not open fails the write
    // that follows.
    {
        platform::Registry registry = classesRoot(main);
        registry.openKey(kExtensionKey, true);
        registry.writeString("", DbFileClass);
    }
    platform::Registry registry = classesRoot(main);
    registry.openKey(DbFileClass, true);
    registry.writeString("", kClassDescription);
    registry.openKey(kIconKey, true);  // below the open class key
    registry.writeString("", texts.icon);
    registry.closeKey();
    registry.openKey(kOpenCommandKey, true);
    registry.writeString("", texts.openCommand);
    main.AddHistoryLine(QLatin1String(DbAssociationTexts::added));
}

bool ClearDbAssociation(TfrmMain& main) {
    platform::Registry registry = classesRoot(main);
    if (!registry.openKey(kExtensionKey, false)) return false;
    registry.writeString("", "");
    // No pass over the values of ".db" deletes keys they name: the emptied
    // default value would name ".db" itself, and with it every subkey that
    // other programs keep there.
    registry.closeKey();
    deleteKeyOrFail(registry, DbFileClass);
    return true;
}

void RemoveDbAssociation(TfrmMain& main) {
    if (ClearDbAssociation(main)) {
        main.AddHistoryLine(QLatin1String(DbAssociationTexts::deleted));
        return;
    }
    // ".db" is there but may not be changed: that is no missing association.
    if (main.services().registry().keyExists(RootKey::ClassesRoot, kExtensionKey))
        throw platform::Error(
            platform::formatMessage("Failed to open key '%s' for changing",
                                    std::string("HKEY_CLASSES_ROOT\\") + kExtensionKey));
    main.services().dialogs().showMessage(QLatin1String(DbAssociationTexts::nothingToRemove));
}

}  // namespace kestrune
