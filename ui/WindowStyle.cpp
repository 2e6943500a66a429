#include "ui/WindowStyle.h"

#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace {

// The icon's sizes as drawn into the resources, smallest first.
constexpr int kIconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };

constexpr QLatin1StringView kWindowFontFamily("MS Sans Serif");

// Debian's fonts-wine ships a free "MS Sans Serif" (with its Cyrillic letters) in a folder the
// system's font configuration does not search.
constexpr QLatin1StringView kFreeWindowFont("/usr/share/wine/fonts/ms_sans_serif.ttf");

} // namespace

void LoadResources()
{
    static const bool loaded = [] {
        // The pictures sit in a static library, where nothing else would pull them in.
        Q_INIT_RESOURCE(morvalet);
        if (!QFontDatabase::hasFamily(kWindowFontFamily) && QFileInfo::exists(kFreeWindowFont))
            QFontDatabase::addApplicationFont(kFreeWindowFont);
        return true;
    }();
    (void)loaded;
}

QIcon ApplicationIcon()
{
    LoadResources();
    QIcon icon;
    for (const int size : kIconSizes)
        icon.addFile(QStringLiteral(":/morvalet/icons/morvalet-%1.png").arg(size),
                     QSize(size, size));
    return icon;
}

QFont WindowFont(int pixelSize, bool bold)
{
    // The layout is drawn for "MS Sans Serif"; a condensed sans keeps the captions in their places
    // best where it is missing, and the system's sans-serif comes last.
    QStringList families = { kWindowFontFamily, QStringLiteral("DejaVu Sans Condensed") };
    // Qt draws a bitmap face in its one weight only, so bold text takes the faces after it.
    if (bold && QFontDatabase::hasFamily(families.front())
        && !QFontDatabase::isSmoothlyScalable(families.front()))
        families.removeFirst();
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void CentreOnScreen(QWidget &window)
{
    const QScreen *screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window.frameGeometry().size();
    window.move(area.x() + (area.width() - size.width()) / 2,
                area.y() + (area.height() - size.height()) / 2);
}
