/*
 * Holds the Qt style sheets as strings whose text is laid out at compile time, inline so that all
 * includers use one object of each.
 */
#pragma once

#include <QString>

namespace rillmint::styles {

inline const QString kWindow = QStringLiteral(
    "QMainWindow, QWidget { background-color: #2c3e50; } QLabel { color: #ecf0f1; font-size: 14px; } "
    "QPushButton { background-color: #e74c3c; color: white; font-size: 16px; font-weight: bold; padding: "
    "10px; border-radius: 5px; } QPushButton:disabled { background-color: #95a5a6; }");

inline const QString kBaseReel = QStringLiteral(
    "QLabel { background-color: #ecf0f1; color: #2c3e50; font-family: 'Segoe UI Symbol'; font-size: 50px; "
    "font-weight: bold; border: 2px solid #34495e; border-radius: 10px; }");

// Matches the text colour declaration inside kBaseReel character for character, so a change to one
// needs the same change in the other.
inline const QString kReelTextColour = QStringLiteral("color: #2c3e50;");
inline const QString kWinReelTextColour = QStringLiteral("color: #e74c3c;");

inline const QString kNavigationButton =
    QStringLiteral("font-size: 14px; padding: 5px; background-color: #34495e;");

} // namespace rillmint::styles
