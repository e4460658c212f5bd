// The system's colour names over Qt's palette roles, so the window's code can use them.
#include "controls/system_colors.h"

// Qt's Window role is the dialog background, which is the button face; the background of
// edit fields, the system's "window" colour, is Qt's Base.
QColor clBtnFace(const QPalette& palette) {
    return palette.color(QPalette::Button);
}
QColor clBtnHighlight(const QPalette& palette) {
    return palette.color(QPalette::Light);
}
QColor clBtnShadow(const QPalette& palette) {
    return palette.color(QPalette::Dark);
}
QColor clBtnText(const QPalette& palette) {
    return palette.color(QPalette::ButtonText);
}
QColor clWindow(const QPalette& palette) {
    return palette.color(QPalette::Base);
}
QColor clWindowText(const QPalette& palette) {
    return palette.color(QPalette::Text);
}
QColor clGrayText(const QPalette& palette) {
    return palette.color(QPalette::Disabled, QPalette::Text);
}
QColor clHighlight(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}
QColor clHighlightText(const QPalette& palette) {
    return palette.color(QPalette::HighlightedText);
}
QColor clInfoBk(const QPalette& palette) {
    return palette.color(QPalette::ToolTipBase);
}
