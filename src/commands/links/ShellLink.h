#pragma once

#include <QObject>
#include <QString>

namespace kestrune {

// Writes (and can read) one shell link file through the platform's link
// object. The owner is the QObject parent. The file properties carry the
// bytes of their paths (pathToQt).
class TShellLink : public QObject {
    Q_OBJECT
  public:
    enum TWindowState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };
    Q_ENUM(TWindowState)

  private:
    Q_PROPERTY(QString Arguments READ Arguments WRITE SetArguments)
    Q_PROPERTY(QString Description READ Description WRITE SetDescription)
    Q_PROPERTY(QString IconFile READ IconFile WRITE SetIconFile)
    Q_PROPERTY(quint32 IconIndex READ IconIndex WRITE SetIconIndex)
    Q_PROPERTY(quint16 HotKey READ HotKey WRITE SetHotKey)
    Q_PROPERTY(QString LinkFile READ LinkFile WRITE SetLinkFile)
    Q_PROPERTY(QString ProgramFile READ ProgramFile WRITE SetProgramFile)
    Q_PROPERTY(TWindowState WindowState READ WindowState WRITE SetWindowState)
    Q_PROPERTY(QString WorkingDirectory READ WorkingDirectory WRITE SetWorkingDirectory)

  public:
    explicit TShellLink(QObject* owner = nullptr);
    ~TShellLink() override;

    QString Arguments() const { return FArguments; }
    void SetArguments(const QString& value) { FArguments = value; }
    QString Description() const { return FDescription; }
    void SetDescription(const QString& value) { FDescription = value; }
    QString IconFile() const { return FIconFile; }
    void SetIconFile(const QString& value) { FIconFile = value; }
    quint32 IconIndex() const { return FIconIndex; }
    void SetIconIndex(quint32 value) { FIconIndex = value; }
    quint16 HotKey() const { return FHotKey; }
    void SetHotKey(quint16 value) { FHotKey = value; }
    QString LinkFile() const { return FLinkFile; }
    void SetLinkFile(const QString& value) { FLinkFile = value; }
    QString ProgramFile() const { return FProgramFile; }
    void SetProgramFile(const QString& value) { FProgramFile = value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value) { FWindowState = value; }
    QString WorkingDirectory() const { return FWorkingDirectory; }
    // A folder set here is kept by every later Write.
    void SetWorkingDirectory(const QString& value) {
        FWorkingDirectory = value;
        FWorkingDirectoryDerived = false;
    }

    // Writes LinkFile from the properties; throws platform::Error when the
    // file cannot be saved.
    Q_INVOKABLE void Write();
    // Loads LinkFile and sets every other property from it.
    Q_INVOKABLE void Read();

  private:
    QString FArguments;
    QString FDescription;
    QString FIconFile;
    QString FProgramFile;
    QString FLinkFile;
    QString FWorkingDirectory;
    quint32 FIconIndex = 0;
    quint16 FHotKey = 0;
    TWindowState FWindowState = wsNormal;
    // WorkingDirectory holds the folder of the last target, not a chosen one.
    bool FWorkingDirectoryDerived = false;
};

}  // namespace kestrune
