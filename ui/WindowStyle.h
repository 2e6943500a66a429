#pragma once

#include <QString>
#include <Qt>

class QFont;
class QIcon;
class QWidget;

// How the program presents itself in every window and box: its title, icon, font, title-bar
// buttons and where a window first stands.

// The application title: the main window's caption and the caption of every message box.
inline const QString kApplicationTitle = QStringLiteral("Морвалет 1.1");

// The character height, in pixels, of the font both windows are drawn for.
inline constexpr int kWindowFontPixels = 11;

// The title bar of a window of fixed size: system menu, minimise and close, never maximise or
// help. Combined with Qt::Window or Qt::Dialog.
inline constexpr Qt::WindowFlags kFixedWindowTitleBar = Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint;

// The application icon, in every size the resources hold; both windows show it.
QIcon ApplicationIcon();

// The windows' font: "MS Sans Serif" at pixelSize pixels, a condensed sans or the system's
// sans-serif where it is missing or cannot be drawn bold.
QFont WindowFont(int pixelSize, bool bold = false);

// Registers the pictures compiled into the library and the windows' font where the system has it
// but does not offer it; the windows call it before they are built.
void LoadResources();

// Moves a window that has not been shown yet so that it stands in the middle of its screen.
void CentreOnScreen(QWidget &window);
