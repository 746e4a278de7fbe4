#include "inventory/PanelLabels.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextDocument>

#include "core/FitText.h"

namespace kestrune {

namespace {

// The captions stand a pixel larger than the window texts.
QFont captionFont() {
    return formFont(12);
}

constexpr const char* kImageProperty = "kestruneImage";

QColor highlightColour() {
    return QApplication::palette().color(QPalette::Highlight);
}

// Name: the caption; value and description: the text the label shows now,
// so a screen reader reads "Location:" and then the folder.
class ValueLabelAccessible : public QAccessibleWidget {
  public:
    explicit ValueLabelAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const QLabel*>(widget());
        switch (kind) {
            case QAccessible::Name:
                return label->accessibleName().isEmpty() ? label->text() : label->accessibleName();
            case QAccessible::Value:
            case QAccessible::Description:
                return label->text();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* valueLabelAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(ValueLabel::staticMetaObject.className()) &&
        object->isWidgetType())
        return new ValueLabelAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void installValueLabelAccessible() {
    static const bool installed = [] {
        QAccessible::installFactory(valueLabelAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    installValueLabelAccessible();
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(text);
    addCopyMenu(this, [this] { return this->text(); });
}

bool ValueLabel::fits() const {
    const QRect area = contentsRect();
    if (wordWrap()) {
        const QRect needed =
            fontMetrics().boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft, text());
        return needed.width() <= area.width() && needed.height() <= area.height();
    }
    return fontMetrics().boundingRect(area, Qt::AlignLeft, text()).width() <= area.width();
}

QString ValueLabel::shownText() const {
    if (wordWrap() || fits()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ValueLabel::event(QEvent* event) {
    // The whole text, shown literally, for a value that does not fit.
    if (event->type() == QEvent::ToolTip)
        setToolTip(fits() ? QString() : Qt::convertFromPlainText(text(), Qt::WhiteSpacePre));
    return QLabel::event(event);
}

void ValueLabel::paintEvent(QPaintEvent* event) {
    if (wordWrap() || fits()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect(),
                          QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

void addCopyMenu(QWidget* widget, std::function<QString()> value) {
    auto* copy = new QAction(QStringLiteral("Copy"), widget);
    QObject::connect(copy, &QAction::triggered, widget,
                     [value] { QGuiApplication::clipboard()->setText(value()); });
    widget->addAction(copy);
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QLabel* makeCaptionLabel(QWidget* parent, const QString& text, int x, int y, int maxWidth) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(fontFitting(captionFont(), text, maxWidth));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, highlightColour());
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    return label;
}

ValueLabel* makeValueLabel(QWidget* parent, const QString& caption, const QString& text, int x,
                           int y, int width) {
    auto* label = new ValueLabel(text, parent);
    label->setAccessibleName(caption);
    label->move(x, y);
    label->resize(width > 0 ? width : 180, label->sizeHint().height());
    return label;
}

QLabel* makeImageLabel(QWidget* parent, int size) {
    auto* image = new QLabel(parent);
    image->setProperty(kImageProperty, true);
    image->setFixedSize(size, size);
    image->setScaledContents(true);
    return image;
}

bool isCaptionLabel(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == highlightColour();
}

void clearValueLabels(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->property(kImageProperty).toBool() && !isCaptionLabel(label)) label->clear();
    }
}

}  // namespace kestrune
