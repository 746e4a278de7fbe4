/*
 * Finds out, before the GUI application is built, whether Qt could open any display. If none could
 * be opened, it prints advice and gives kNoDisplayExit instead of letting Qt end the program. The
 * platforms Qt would try come from a -platform argument, from QT_QPA_PLATFORM or from the session.
 * Each is checked for an X11 or Wayland display, and other platforms count as startable. While a
 * PlatformStartWatch lives, a fatal Qt message prints the same advice and exits with that status.
 * Other messages go on to the handler it replaced.
 */
#include "core/app/DisplayCheck.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>

namespace kestrune {

namespace {

const QString kAdvice = QStringLiteral(
    "Start it in a desktop session, or give it a Qt platform that needs no display "
    "(QT_QPA_PLATFORM=offscreen). \"kestrune --report\" prints the inventory without a "
    "window and needs no display.");

// The value of an argument Qt takes from the command line ("-platform xcb"
// or "--platform xcb"); the last one counts.
std::optional<QString> qtArgument(const QStringList& arguments, const QString& name) {
    std::optional<QString> value;
    // The last argument is skipped, as no value follows it. A later match overwrites an earlier
    // one: "-platform a --platform b" gives "b".
    for (qsizetype at = 1; at + 1 < arguments.size(); ++at)
        if (arguments[at] == QLatin1Char('-') + name ||
            arguments[at] == QStringLiteral("--") + name)
            value = arguments[at + 1];
    return value;
}

// The platforms Qt would try, in its order.
QStringList platformsToTry(const QStringList& arguments, const QProcessEnvironment& environment) {
    // A named platform wins over the environment. "wayland;xcb" yields both in that order, and
    // empty items are dropped.
    if (const auto named = qtArgument(arguments, QStringLiteral("platform")))
        return named->split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString fromEnvironment = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.split(QLatin1Char(';'), Qt::SkipEmptyParts);
#ifdef Q_OS_WIN
    return {QStringLiteral("windows")};
#else
    QStringList platforms;
    const QString session = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    const QString desktops = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")) +
                             environment.value(QStringLiteral("XDG_SESSION_DESKTOP"));
    // Qt leaves a GNOME Wayland session to X11.
    if (session == QLatin1String("wayland") &&
        !desktops.contains(QLatin1String("gnome"), Qt::CaseInsensitive))
        platforms << QStringLiteral("wayland");
    // Off Windows, xcb is the last platform to try in this list, after wayland when the session
    // offers it.
    platforms << QStringLiteral("xcb");
    return platforms;
#endif
}

bool hasX11Display(const QStringList& arguments, const QProcessEnvironment& environment) {
    // Only a named display is looked for, not whether it opens. The fatal-message handler reports
    // one that does not open.
    return !environment.value(QStringLiteral("DISPLAY")).isEmpty() ||
           qtArgument(arguments, QStringLiteral("display")).has_value();
}

// The client library takes wayland-0 in the runtime folder where no
// display is named.
bool hasWaylandDisplay(const QProcessEnvironment& environment) {
    if (!environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty() ||
        !environment.value(QStringLiteral("WAYLAND_SOCKET")).isEmpty())
        return true;
    const QString runtime = environment.value(QStringLiteral("XDG_RUNTIME_DIR"));
    // Without a named display, a wayland-0 entry in the runtime folder is enough.
    return !runtime.isEmpty() &&
           QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("wayland-0")));
}

bool canStart(const QString& platform, const QStringList& arguments,
              const QProcessEnvironment& environment) {
    // "xcb:foo" is read as "xcb".
    const QString name = platform.section(QLatin1Char(':'), 0, 0);  // without its options
    if (name == QLatin1String("xcb")) return hasX11Display(arguments, environment);
    // Names that begin with wayland, such as wayland-egl, take the same check.
    if (name.startsWith(QLatin1String("wayland"))) return hasWaylandDisplay(environment);
    // Any other platform, such as offscreen or windows, needs no display check here.
    return true;
}

void printNoDisplay(const QString& what) {
    std::fprintf(stderr, "Kestrune: %s\n%s\n", qPrintable(what), qPrintable(kAdvice));
    // Flushed now because std::_Exit, used after the fatal message, does not flush stdio buffers.
    std::fflush(stderr);
}

// A file-level variable, because the message handler is a plain function pointer and carries no
// state of its own.
QtMessageHandler previousHandler = nullptr;

// Qt ends the program with a fatal message when no platform could start.
void onQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        if (previousHandler) previousHandler(type, context, message);
        return;
    }
    // The message names the DISPLAY value when one is set, otherwise it speaks of no display.
    const QString display = qEnvironmentVariable("DISPLAY");
    printNoDisplay(display.isEmpty()
                       ? QStringLiteral("no display could be opened to show the window.")
                       : QStringLiteral("the display %1 could not be opened to show the window.")
                             .arg(display));
    // std::_Exit ends the process at once with the no-display status, before Qt's own end for a
    // fatal message, and runs no destructors or atexit handlers.
    std::_Exit(kNoDisplayExit);
}

}  // namespace

std::optional<QString> missingDisplay(const QStringList& arguments,
                                      const QProcessEnvironment& environment) {
    const QStringList platforms = platformsToTry(arguments, environment);
    // One startable platform is enough, as Qt tries them in turn.
    for (const QString& platform : platforms)
        if (canStart(platform, arguments, environment)) return std::nullopt;
    return QStringLiteral(
        "there is no display to show the window on: neither DISPLAY nor WAYLAND_DISPLAY is "
        "set.");
}

std::optional<int> answerMissingDisplay(int argc, char** argv) {
    QStringList arguments;
    for (int at = 0; at < argc; ++at) arguments << QString::fromLocal8Bit(argv[at]);
    const auto missing = missingDisplay(arguments, QProcessEnvironment::systemEnvironment());
    // A display is expected: the caller goes on to build the application.
    if (!missing) return std::nullopt;
    printNoDisplay(*missing);
    return kNoDisplayExit;
}

// The replaced handler is kept in the member, for the destructor, and in the file-level variable,
// for forwarding from onQtMessage.
PlatformStartWatch::PlatformStartWatch() : previous_(qInstallMessageHandler(onQtMessage)) {
    previousHandler = previous_;
}

// The replaced handler is put back, and the variable is cleared so that nothing is forwarded
// through a stale pointer.
PlatformStartWatch::~PlatformStartWatch() {
    qInstallMessageHandler(previous_);
    previousHandler = nullptr;
}

}  // namespace kestrune
