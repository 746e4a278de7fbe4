#pragma once

#include <QObject>
#include <QString>

namespace kestrune {

// Placeholder of the link component until the link writer lands.
class TShellLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString LinkFile MEMBER LinkFile)
    Q_PROPERTY(QString ProgramFile MEMBER ProgramFile)
  public:
    using QObject::QObject;
    QString Description;
    QString LinkFile;
    QString ProgramFile;
    void Write() {}
};

}  // namespace kestrune
