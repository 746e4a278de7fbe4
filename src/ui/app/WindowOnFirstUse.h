#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <utility>

namespace kestrune {

// One of the program's other windows, made the first time it is needed and
// kept for the rest of the run, so the program starts without building
// windows the user may never open. Empty when there is no such window.
class WindowOnFirstUse {
  public:
    using Maker = std::function<QDialog*()>;

    WindowOnFirstUse() = default;
    // A window made already, owned elsewhere.
    explicit WindowOnFirstUse(QDialog* window) : window_(window) {}
    // A window that `make` makes when first needed; its owner is the parent
    // it is made with.
    explicit WindowOnFirstUse(Maker make) : make_(std::move(make)) {}

    explicit operator bool() const { return window_ || make_; }
    bool made() const { return !window_.isNull(); }
    QDialog* get() {
        if (!window_ && make_) window_ = std::exchange(make_, nullptr)();
        return window_;
    }
    QDialog* operator->() { return get(); }

  private:
    QPointer<QDialog> window_;
    Maker make_;
};

}  // namespace kestrune
