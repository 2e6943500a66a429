#include "ui/WindowStyle.h"

#include "ui/VectorPicture.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QScreen>
#include <QWidget>

namespace {

// Liberation Sans has the letter widths of the bitmap "MS Sans Serif" the layout was drawn for (at
// 11 pixels every caption is as long to within a pixel, so each keeps its place), Cyrillic letters,
// a true bold and hinted outlines that follow any screen scale.
constexpr QLatin1StringView kWindowFontFamily("Liberation Sans");

} // namespace

void LoadResources()
{
    static const bool loaded = [] {
        // The pictures sit in a static library, where nothing else would pull them in.
        Q_INIT_RESOURCE(morvalet);
        QApplication::setFont(WindowFont(kWindowFontPixels));
        return true;
    }();
    (void)loaded;
}

QIcon ApplicationIcon()
{
    LoadResources();
    return VectorIcon(QStringLiteral(":/morvalet/morvalet.svg"));
}

QFont WindowFont(int pixelSize, bool bold)
{
    // A condensed sans keeps the captions in their places best where Liberation Sans is missing,
    // and the system's sans-serif comes last.
    QFont font;
    font.setFamilies({ kWindowFontFamily, QStringLiteral("DejaVu Sans Condensed") });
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
