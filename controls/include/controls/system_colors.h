// The system's colour names over Qt's palette roles, so the window's code can use them.
#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

// Each takes the palette of the widget that paints (the application's by default).
QColor clBtnFace(const QPalette& palette = QGuiApplication::palette());
QColor clBtnHighlight(const QPalette& palette = QGuiApplication::palette());
QColor clBtnShadow(const QPalette& palette = QGuiApplication::palette());
QColor clBtnText(const QPalette& palette = QGuiApplication::palette());
QColor clWindow(const QPalette& palette = QGuiApplication::palette());
QColor clWindowText(const QPalette& palette = QGuiApplication::palette());
QColor clGrayText(const QPalette& palette = QGuiApplication::palette());
QColor clHighlight(const QPalette& palette = QGuiApplication::palette());
QColor clHighlightText(const QPalette& palette = QGuiApplication::palette());
QColor clInfoBk(const QPalette& palette = QGuiApplication::palette());
