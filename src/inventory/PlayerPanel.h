#pragma once

#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <array>

namespace kestrune {

// The "General" tab: the program that plays MP3 files, its version record
// and, for Winamp, five of its settings.
class PlayerPanel : public QWidget {
    Q_OBJECT
  public:
    enum class Value {
        Player,
        TypeDescription,
        FileVersion,
        LegalCopyright,
        ProductName,
        CompanyName,
        LastAccessed,
        Skin,
        WavFolder,
        WmaFolder,
        SkinFolder,
        LastOpenedFolder,
    };
    static constexpr std::size_t kValueCount = 12;

    explicit PlayerPanel(QWidget* parent = nullptr);

    QString text(Value value) const;
    void setText(Value value, const QString& text);
    QLabel* valueLabel(Value value) const;
    QLabel* captionLabel(Value value) const;
    QLabel* image() const { return image_; }
    QGroupBox* separator() const { return separator_; }
    void setIcon(const QIcon& icon);

    // The separator and the ten labels of the Winamp rows.
    void setWinampBlockVisible(bool visible);
    bool winampBlockVisible() const;
    QList<QWidget*> winampBlock() const { return winampBlock_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void addRow(Value value, const QString& caption, QPoint captionAt, QPoint valueAt, int blanks);
    void fitValueWidths();
    void layOutToWidth();

    std::array<QLabel*, kValueCount> captions_{};
    std::array<QLabel*, kValueCount> values_{};
    QLabel* image_;
    QGroupBox* separator_;
    QList<QWidget*> winampBlock_;
};

}  // namespace kestrune
