#pragma once

#include <QWidget>

namespace kestrune {

// The gradient caption bar: application name, caption text and company text.
class CaptionBar : public QWidget {
    Q_OBJECT
  public:
    explicit CaptionBar(QWidget* parent = nullptr);

    QString appNameText() const { return QStringLiteral("Sonavel"); }
    QString captionText() const { return QStringLiteral("Kestrune Utility"); }
    QString companyText() const { return QString(); }

    // Gradient and text colours for the active and the inactive window.
    QColor leftColour(bool active) const;
    QColor rightColour(bool active) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The colours follow the window's activation at once, not at the next resize.
    bool event(QEvent* event) override;
};

}  // namespace kestrune
