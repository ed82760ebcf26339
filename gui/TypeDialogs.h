// The conversion type window and the subtype windows. Both work on copies
// of the settings object: OK of the type window puts its working copy in
// place, Cancel drops it.
#pragma once

#include <QWidget>
#include <string_view>

#include "Sys.h"

namespace veltrana {

// The modal type window wConvType over `owner`, titled `title`; returns
// when it closes, its centre stored in hWindows["wConvType"] of `oSys`. The
// caller shows the new cSubType of `oSys`.
void SELECTTYPE(QWidget* owner, std::string_view title, Sys& oSys);

// Fills the 17 subtype labels of the type window `typeWindow` for the
// object's current type: the label of that type shows its subtype text, the
// others are empty. Also sets the object's cConvType and cSubType.
void SUBTYPELABELS(Sys& object, QWidget* typeWindow);

// The subtype handling of `type` on the working copy `working`: sets its
// nConvType and cConvType, then, unless a subtype window is already being
// handled, shows the modal subtype window wSubType of that type over
// `typeWindow` (type 18 has none) and refreshes the type window's
// labels. `typeWindow` is nullptr when no type window is open.
void SELECTSUBTYPE(QWidget* typeWindow, Sys& working, int type);

}  // namespace veltrana
