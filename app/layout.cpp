/*
 * Gives each control's 96-DPI rectangle at a given DPI, looked up by control id.
 */
#include "app/layout.h"
#include "sys/sys_dpi.h"

ControlRect ScaledRect(const ControlRect& rect, int dpi)
{
    int left = ScaleToDpi(rect.left, dpi), top = ScaleToDpi(rect.top, dpi);
    // Width and height are the scaled far edge less the scaled near edge, so after rounding they
    // can differ by a pixel from ScaledLength of the same size.
    return ControlRect{left, top, ScaleToDpi(rect.left + rect.width, dpi) - left,
                       ScaleToDpi(rect.top + rect.height, dpi) - top};
}

int ScaledLength(int length, int dpi) { return ScaleToDpi(length, dpi); }

ControlRect ControlPlace(ControlId id, int dpi)
{
    switch (id) {
    case FolderLabelId: return ScaledRect(kFolderLabelRect, dpi);
    case FolderEditId: return ScaledRect(kFolderEditRect, dpi);
    case AccountLabelId: return ScaledRect(kAccountLabelRect, dpi);
    case AccountComboId: return ScaledRect(kAccountComboRect, dpi);
    case SkipPicturesId: return ScaledRect(kSkipPicturesRect, dpi);
    case BackupButtonId: return ScaledRect(kBackupButtonRect, dpi);
    case RestoreButtonId: return ScaledRect(kRestoreButtonRect, dpi);
    case HintLabelId: return ScaledRect(kHintLabelRect, dpi);
    case LinksBoxId: return ScaledRect(kLinksBoxRect, dpi);
    }
    // An id outside the enumeration gets an empty rectangle at the origin.
    return ControlRect{0, 0, 0, 0};
}
