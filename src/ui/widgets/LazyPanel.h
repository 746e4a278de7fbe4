#pragma once

#include <QIcon>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <vector>

namespace kestrune {

// A tab's panel whose labels are made when it is first shown or first asked
// for, not with the window: a user sees one tab at start. Until then the
// panel keeps its values' texts and its picture, and hands them to the
// labels it makes; afterwards the labels hold them.
class LazyPanel : public QWidget {
    Q_OBJECT
  public:
    bool isBuilt() const { return built_; }
    // Makes the labels now; building changes nothing that the panel shows
    // or tells, so a const panel may do it when asked for a label.
    void ensureBuilt() const;

    // The icon of the file's kind, looked up when the picture is made.
    void setIconOfFile(const QString& path);
    void setIcon(const QIcon& icon);
    QLabel* image() const;

  protected:
    LazyPanel(std::size_t valueCount, QWidget* parent);

    // Makes the labels, setting each value's with setValueLabel and the
    // picture with setImageLabel, and lays them out for the present width.
    virtual void build() = 0;
    void setValueLabel(std::size_t index, QLabel* label);
    void setImageLabel(QLabel* image);
    // Null for a value the panel does not show.
    QLabel* valueLabelAt(std::size_t index) const;
    QString valueText(std::size_t index) const;
    void setValueText(std::size_t index, const QString& text);

    void showEvent(QShowEvent* event) override;

  private:
    void showPicture();

    bool built_ = false;
    std::vector<QString> keptTexts_;
    std::vector<QLabel*> labels_;
    QLabel* image_ = nullptr;
    QIcon icon_;
    QString iconFile_;  // looked up when the picture is made
};

}  // namespace kestrune
