#pragma once

#include <QLabel>
#include <array>

#include "core/inventory/SuiteCatalogue.h"
#include "ui/widgets/LazyPanel.h"

namespace kestrune {

// The captions and values of one program tab: where the file is and what its
// version record, attributes and times say. Its labels are made when it is
// first shown or asked for.
class VersionPanel : public LazyPanel {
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
        // Where else the search found the program's file: a line of its own,
        // without a caption, empty (and so unseen) when there is none.
        OtherCopies,
    };
    static constexpr std::size_t kValueCount = 17;

    VersionPanel(ProgramId program, QWidget* parent = nullptr);

    // The narrowest tab on which every caption and every value of bounded
    // width (dates, attribute and release words) is shown whole, in the
    // fonts at hand; the same for every program.
    static int narrowestWidth();
    // The default tab width: every value has at least the room the form's
    // default tab gave it.
    static int preferredWidth();
    // Down to the lower edge of the lowest row.
    static int contentHeight();

    ProgramId program() const { return program_; }
    QString text(Value value) const;
    void setText(Value value, const QString& text);
    QLabel* valueLabel(Value value) const;  // null for "Last used db.:" off the Orbisk tab

  protected:
    void build() override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool shows(Value value) const;
    void addRow(Value value, const char* caption, int captionX, int valueX, int y, int width = 0);
    void layOutToWidth();

    ProgramId program_;
    std::array<int, kValueCount> designedWidths_{};  // 0: to the tab's edge
};

}  // namespace kestrune
