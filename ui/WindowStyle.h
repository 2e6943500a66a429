#pragma once

#include <QMargins>
#include <QSize>
#include <QString>
#include <Qt>

class QColor;
class QFont;
class QIcon;
class QWidget;

// How the program presents itself in every window and box: its title, icon, font, title-bar
// buttons and where a window first stands.

// The application title: the main window's caption and the caption of every message box.
inline const QString kApplicationTitle = QStringLiteral("Морвалет 1.1");

// The character height, in pixels, of the font both windows are drawn for.
inline constexpr int kWindowFontPixels = 11;

// The distance, in pixels, from one line of text to the next in a box of several lines: that of
// the 11-pixel face the layout was first drawn for (2 pixels of leading), which the report keeps.
inline constexpr int kWindowLinePixels = 13;

// The title bar of a window of fixed size: system menu, minimise and close, never maximise or
// help. Combined with Qt::Window or Qt::Dialog.
inline constexpr Qt::WindowFlags kFixedWindowTitleBar = Qt::CustomizeWindowHint
        | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
        | Qt::WindowCloseButtonHint;

// WCAG's least contrast for normal text: every text the windows colour themselves keeps it
// against its background.
inline constexpr double kReadableContrast = 4.5;

// The contrast ratio of two sRGB colours as WCAG 2 defines it, from 1 (the same luminance) to 21
// (black and white); the order of the two does not matter.
double ContrastRatio(const QColor &a, const QColor &b);

// The application icon, drawn from its vectors at every size and pixel ratio; both windows show it.
QIcon ApplicationIcon();

// The windows' font at pixelSize logical pixels, regular or bold: Liberation Sans, a face whose
// outlines scale smoothly with the screen and which has a true bold, then DejaVu Sans Condensed,
// then the system's sans-serif where the faces before are missing. The same family for regular
// and bold text.
QFont WindowFont(int pixelSize, bool bold = false);

// Once per process: registers the pictures compiled into the library and makes the 11-pixel window
// font the application's, so that message boxes, menus and tooltips are drawn in it too. The
// windows call it before they are built.
void LoadResources();

// Puts the picture the Fusion style draws group box frames from into the pixmap cache, read by
// Qt's PNG reader alone, so that the first group box drawn loads no image format plugin. Nothing
// under another style. LoadResources calls it.
void PreloadGroupBoxFrame();

// What a window's frame is taken to need where the window system has not said yet (before the
// window is first shown) or draws none: a title bar and thin borders, in logical pixels. A window
// placed with this room left around it keeps its title bar on the screen under any window manager.
inline constexpr QMargins kFrameAllowance(4, 32, 4, 4);

// The room a window's contents may take on the screen it opens on (its parent's while it has none
// of its own): the screen's available area, less the panels, less the frame the window system
// draws or kFrameAllowance, whichever is larger on each side.
QSize ScreenRoom(const QWidget &window);

// Moves a window so that it stands in the middle of its screen's available area, its frame (or
// kFrameAllowance) inside that area as far as the window's size allows.
void CentreOnScreen(QWidget &window);

// Makes a window no larger than ScreenRoom, never smaller than its least size, and centres it with
// CentreOnScreen. Called before the window is first shown.
void FitToScreen(QWidget &window);
