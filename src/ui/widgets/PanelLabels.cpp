/*
 * Makes the labels of info panels. Captions are drawn in the highlight colour. ValueLabels elide
 * or word-wrap their value, show the whole text as a tooltip when it is cut, and offer it to
 * screen readers and a Copy menu. Image labels have a fixed size. clearValueLabels empties the
 * value labels under a widget, building lazy panels first; it tells captions by their colour and
 * images by a property.
 */
#include "ui/widgets/PanelLabels.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QTextDocument>
#include <QTextLayout>

#include "ui/widgets/AccessibleText.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/LazyPanel.h"

namespace kestrune {

namespace {

constexpr const char* kImageProperty = "kestruneImage";

QColor highlightColour() {
    return QApplication::palette().color(QPalette::Highlight);
}

// Name: the caption; value and text: what the label shows now, so a screen
// reader reads "Location:" and then the folder.
class ValueLabelAccessible : public AccessibleTextWidget {
  public:
    explicit ValueLabelAccessible(QWidget* widget)
        : AccessibleTextWidget(widget, QAccessible::StaticText) {}
    QString shownText() const override { return static_cast<const QLabel*>(widget())->text(); }
};

}  // namespace

QFont captionFont() {
    return formFont(12);
}

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // The factory is installed once, however many labels are made.
    installAccessibleFactory(accessibleFor<ValueLabel, ValueLabelAccessible>);
    setTextFormat(Qt::PlainText);
    // The text can't be selected; copying goes through the context menu instead.
    setTextInteractionFlags(Qt::NoTextInteraction);
    setText(text);
    // The lambda reads text() when it is triggered, so it copies the value shown then, not the one
    // given here.
    addCopyMenu(this, [this] { return this->text(); });
}

namespace {

struct LineSpan {
    int start;
    int length;
};

// Where a word-wrapped text breaks at `width`: at blanks, or anywhere in a
// word longer than a line (a path).
QList<LineSpan> wrappedSpans(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<LineSpan> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.append({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    return spans;
}

}  // namespace

// The lines of a word-wrapped text as they fit the label, the last line that
// fits elided when text remains.
QStringList ValueLabel::wrappedLines(bool* whole) const {
    const QRect area = contentsRect();
    const QFontMetrics metrics = fontMetrics();
    QStringList lines;
    int height = 0;
    int lastStart = 0;
    bool complete = true;
    for (const LineSpan& span : wrappedSpans(text(), font(), area.width())) {
        // A line that would overflow ends the loop, unless no line is kept yet, so the first line
        // always shows. For example, with height 14, spacing 15 and an area 40 high: 0+14 and
        // 15+14 fit, 30+14=44 does not, so two lines are kept.
        if (height + metrics.height() > area.height() && !lines.isEmpty()) {
            complete = false;
            // The last kept line becomes all the rest of the text from its start, with whitespace
            // runs folded to single spaces, elided to the width.
            lines.last() = metrics.elidedText(text().mid(lastStart).simplified(), Qt::ElideRight,
                                              area.width());
            break;
        }
        lastStart = span.start;
        QString shown = text().mid(span.start, span.length);
        while (shown.endsWith(QLatin1Char(' '))) shown.chop(1);  // where the line breaks
        lines << shown;
        height += metrics.lineSpacing();
    }
    if (whole) *whole = complete;
    return lines;
}

bool ValueLabel::hasHeightForWidth() const {
    // Layouts then ask for a height for each width, giving a wrapped label the rows its text
    // needs.
    return wordWrap() || QLabel::hasHeightForWidth();
}

int ValueLabel::heightForWidth(int width) const {
    if (!wordWrap()) return QLabel::heightForWidth(width);
    const QMargins margins = contentsMargins();
    const auto lines = static_cast<int>(
        wrappedSpans(text(), font(), width - margins.left() - margins.right()).size());
    const QFontMetrics metrics = fontMetrics();
    // Each line but the last adds its line spacing, and the last adds its height. Three lines with
    // spacing 15 and height 14, without margins, give 2*15+14 = 44, exactly what wrappedLines
    // fits.
    return (std::max(lines, 1) - 1) * metrics.lineSpacing() + metrics.height() + margins.top() +
           margins.bottom();
}

bool ValueLabel::fits() const {
    const QRect area = contentsRect();
    if (wordWrap()) {
        bool whole = true;
        wrappedLines(&whole);
        return whole;
    }
    // As the elision measures it, so a text that does not fit is always elided.
    return fontMetrics().horizontalAdvance(text()) <= area.width();
}

QString ValueLabel::shownText() const {
    // Lines are joined with line feeds, as they are painted.
    if (wordWrap()) return wrappedLines().join(QLatin1Char('\n'));
    if (fits()) return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

bool ValueLabel::event(QEvent* event) {
    // The whole text, shown literally, for a value that does not fit.
    if (event->type() == QEvent::ToolTip)
        setToolTip(fits() ? QString() : Qt::convertFromPlainText(text(), Qt::WhiteSpacePre));
    return QLabel::event(event);
}

void ValueLabel::paintEvent(QPaintEvent* event) {
    // A single-line text that fits needs nothing beyond QLabel's own painting.
    if (!wordWrap() && fits()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    // visualAlignment swaps left and right in a right-to-left layout.
    const int flags = QStyle::visualAlignment(layoutDirection(), alignment());
    if (!wordWrap()) {
        style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), shownText(),
                              foregroundRole());
        return;
    }
    QRect line = contentsRect();
    // Each line's rect is one text height tall and moves down by the line spacing, matching
    // heightForWidth.
    line.setHeight(fontMetrics().height());
    for (const QString& text : wrappedLines()) {
        style()->drawItemText(&painter, line, flags, palette(), isEnabled(), text,
                              foregroundRole());
        line.translate(0, fontMetrics().lineSpacing());
    }
}

void addCopyMenu(QWidget* widget, std::function<QString()> value) {
    auto* copy = new QAction(QStringLiteral("Copy"), widget);
    // With the widget as context, the connection ends with the widget; value() is called only when
    // Copy is chosen.
    QObject::connect(copy, &QAction::triggered, widget,
                     [value] { QGuiApplication::clipboard()->setText(value()); });
    widget->addAction(copy);
    // A right-click then shows the widget's actions, here Copy.
    widget->setContextMenuPolicy(Qt::ActionsContextMenu);
}

QLabel* makeCaptionLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(captionFont());
    QPalette palette = label->palette();
    // isCaptionLabel tells captions by this colour.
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
    // A width of 0 or less gives 180 pixels; the height comes from the size hint.
    label->resize(width > 0 ? width : 180, label->sizeHint().height());
    return label;
}

QLabel* makeImageLabel(QWidget* parent, int size) {
    auto* image = new QLabel(parent);
    // The property marks image labels, so clearValueLabels leaves their pictures.
    image->setProperty(kImageProperty, true);
    image->setFixedSize(size, size);
    // The pixmap is stretched to the fixed size.
    image->setScaledContents(true);
    return image;
}

bool isCaptionLabel(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == highlightColour();
}

namespace {

constexpr const char* kShownWhenFilledProperty = "kestrune_shownWhenFilled";

}  // namespace

void showOnlyWhenFilled(QLabel* label) {
    label->setProperty(kShownWhenFilledProperty, true);
    // Hidden at once when empty; from then on setValueLabelText keeps the visibility in step with
    // the text.
    label->setVisible(!label->text().isEmpty());
}

void setValueLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    if (label->property(kShownWhenFilledProperty).toBool()) label->setVisible(!text.isEmpty());
}

void clearValueLabels(QWidget* root) {
    // A panel not made yet keeps its texts: made now, it clears them too.
    if (auto* panel = qobject_cast<LazyPanel*>(root)) panel->ensureBuilt();
    // Building first lets the loop below find the labels these panels make.
    for (LazyPanel* panel : root->findChildren<LazyPanel*>()) panel->ensureBuilt();
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Any other QLabel, ValueLabel or not, is emptied.
        if (!label->property(kImageProperty).toBool() && !isCaptionLabel(label))
            setValueLabelText(label, QString());
    }
}

}  // namespace kestrune
