#pragma once

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QWidget>

#include "core/SuiteCatalogue.h"

namespace kestrune {

// The captions and values of one program tab: where the file is and what its
// version record, attributes and times say.
class VersionPanel : public QWidget {
    Q_OBJECT
  public:
    enum class Value {
        Location,
        CompanyName,
        Description,
        FileOs,
        FileVersion,
        InternalName,
        OriginalFilename,
        LegalCopyright,
        Attributes,
        ProductName,
        ProductVersion,
        Created,
        LastModified,
        LastAccessed,
        TypeOfRelease,
        LastUsedDb,  // Orbisk only
    };

    VersionPanel(ProgramId program, QWidget* parent = nullptr);

    ProgramId program() const { return program_; }
    QString text(Value value) const;
    void setText(Value value, const QString& text);
    QLabel* valueLabel(Value value) const;  // null for "Last used db.:" off the Orbisk tab
    QLabel* image() const { return image_; }
    void setIcon(const QIcon& icon);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void addRow(Value value, const char* caption, int captionX, int valueX, int y, int width = 0);
    void fitValueWidths();

    ProgramId program_;
    std::array<QLabel*, 16> values_{};
    std::array<int, 16> designedWidths_{};  // 0: to the tab's edge
    QLabel* image_;
};

}  // namespace kestrune
