#pragma once

class QAbstractItemView;

namespace kestrune {

// An item view has a current item only while it has the keyboard focus:
// assistive technology reads the current item as focused, so a grid or list
// that is hidden, or that lost the focus to a button, would claim the focus
// beside the control that has it. The current item comes back with the
// focus; the selection stays as it is.
void keepCurrentItemOnlyWithFocus(QAbstractItemView* view);

}  // namespace kestrune
