#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace kestrune {

// Why the window cannot be shown, told before the application object is
// made: Qt ends a program whose platform finds no display with a message
// that points at a broken installation. The platforms are those Qt would
// try, in its order: the -platform argument, else QT_QPA_PLATFORM, else
// the session's own (Wayland or X11) and X11. X11 needs a display (DISPLAY
// or -display), Wayland a compositor (WAYLAND_DISPLAY, or its default
// socket); any other platform, such as offscreen, is left to Qt. Nothing
// when one of them can start.
std::optional<QString> missingDisplay(const QStringList& arguments,
                                      const QProcessEnvironment& environment);

inline constexpr int kNoDisplayExit = 2;

// Says on standard error that a display is needed and that --report works
// without one: the exit status, or nothing when the window can be shown.
std::optional<int> answerMissingDisplay(int argc, char** argv);

// While it lives (as the application object is made), a platform that fails
// to start, such as a display that is set but does not answer, ends the
// program with the same message and status instead of Qt's.
class PlatformStartWatch {
  public:
    PlatformStartWatch();
    ~PlatformStartWatch();
    PlatformStartWatch(const PlatformStartWatch&) = delete;
    PlatformStartWatch& operator=(const PlatformStartWatch&) = delete;

  private:
    QtMessageHandler previous_;
};

}  // namespace kestrune
