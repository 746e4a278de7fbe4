#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <array>

#include "ui/inventory/PanelColumns.h"
#include "ui/widgets/LazyPanel.h"

namespace kestrune {

// The "General" tab: the program that plays MP3 files, its version record
// and, for Winamp, five of its settings. Its labels are made when it is
// first shown or asked for.
class PlayerPanel : public LazyPanel {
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

    // The narrowest tab on which every caption and the last-access date are
    // shown whole, in the fonts at hand.
    static int narrowestWidth();
    // The default tab width: every value has at least the room the form's
    // default tab gave it.
    static int preferredWidth();
    // Down to the lower edge of the lowest row.
    static int contentHeight();
    // The tab width at which every value it holds now is shown whole.
    int widthToShowValues() const;

    QString text(Value value) const;
    void setText(Value value, const QString& text);
    QLabel* valueLabel(Value value) const;
    QLabel* captionLabel(Value value) const;
    QGroupBox* separator() const;

    // The separator and the ten labels of the Winamp rows.
    void setWinampBlockVisible(bool visible);
    bool winampBlockVisible() const { return winampBlockVisible_; }
    QList<QWidget*> winampBlock() const;

  protected:
    void build() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void addRow(Value value, const QString& caption, QPoint captionAt, QPoint valueAt, int blanks);
    void fitValueWidths();
    void layOutToWidth();

    ColumnPlaces columns_;
    std::array<QLabel*, kValueCount> captions_{};
    QGroupBox* separator_ = nullptr;
    QList<QWidget*> winampBlock_;
    bool winampBlockVisible_ = true;
};

}  // namespace kestrune
