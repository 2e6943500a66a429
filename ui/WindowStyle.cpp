#include "ui/WindowStyle.h"

#include "ui/VectorPicture.h"

#include <QApplication>
#include <QColor>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The relative luminance of an sRGB colour, as WCAG 2 defines it.
double RelativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF())
            + 0.0722 * linear(colour.blueF());
}

// Liberation Sans has the letter widths of the bitmap "MS Sans Serif" the layout was drawn for (at
// 11 pixels every caption is as long to within a pixel, so each keeps its place), Cyrillic letters,
// a true bold and hinted outlines that follow any screen scale.
constexpr QLatin1StringView kWindowFontFamily("Liberation Sans");

// The picture Qt's Fusion style draws a group box's frame from.
const QString kGroupBoxFramePicture = QStringLiteral(
        ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// Appends value's bytes in memory order, each as two lowercase hexadecimal digits, low one first,
// as QPixmap writes the numbers of its cache keys.
template <typename T>
void AppendKeyNumber(QString &key, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (const unsigned char byte : bytes) {
        key += QLatin1Char("0123456789abcdef"[byte & 0xF]);
        key += QLatin1Char("0123456789abcdef"[byte >> 4]);
    }
}

// The key under which QPixmap keeps a picture it read from file in the pixmap cache, in Qt 6's own
// form. Should Qt change it, the frame is read by name as before, and the Application suite's
// check that no image format plugin is loaded fails.
QString PictureFileCacheKey(const QString &file)
{
    const QFileInfo info(file);
    QString key = QStringLiteral("qt_pixmap") + info.absoluteFilePath();
    AppendKeyNumber(key, static_cast<uint>(info.lastModified().toSecsSinceEpoch()));
    AppendKeyNumber(key, static_cast<quint64>(info.size()));
    // A pixmap, not a bitmap.
    AppendKeyNumber(key, 0U);
    return key;
}

} // namespace

void PreloadGroupBoxFrame()
{
    // A picture read by file name makes Qt offer it to every image format plugin before its own
    // PNG reader, which loads them all (and their libraries) just to draw the one group box's
    // frame. Read with the PNG reader alone and put where a pixmap read by name is looked for
    // first, the pixmap cache, the frame costs a few kilobytes of PNG instead.
    // Without a widgets application there is no style, and no group box to draw.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())
        || QApplication::style()->name() != QLatin1String("fusion"))
        return;
    QImageReader reader(kGroupBoxFramePicture, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage frame = reader.read();
    if (!frame.isNull())
        QPixmapCache::insert(PictureFileCacheKey(kGroupBoxFramePicture), QPixmap::fromImage(frame));
}

void LoadResources()
{
    static const bool loaded = [] {
        // The pictures sit in a static library, where nothing else would pull them in.
        Q_INIT_RESOURCE(morvalet);
        QApplication::setFont(WindowFont(kWindowFontPixels));
        PreloadGroupBoxFrame();
        return true;
    }();
    (void)loaded;
}

QIcon ApplicationIcon()
{
    LoadResources();
    return VectorIcon(QStringLiteral(":/morvalet/morvalet.picture"));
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

namespace {

// The screen a window opens on: its own once it has a native window, before that its parent's.
const QScreen *OpeningScreen(const QWidget &window)
{
    if (!window.windowHandle() && window.parentWidget())
        return window.parentWidget()->screen();
    return window.screen();
}

// The frame the window system draws around a window's contents on each side, none before the
// window is shown or where it draws none.
QMargins DrawnFrame(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                    frame.right() - inner.right(), frame.bottom() - inner.bottom());
}

// The frame around a window's contents on each side: the window system's where it draws one,
// else the allowance for one.
QMargins FrameMargins(const QWidget &window)
{
    const QMargins drawn = DrawnFrame(window);
    return QMargins(qMax(drawn.left(), kFrameAllowance.left()),
                    qMax(drawn.top(), kFrameAllowance.top()),
                    qMax(drawn.right(), kFrameAllowance.right()),
                    qMax(drawn.bottom(), kFrameAllowance.bottom()));
}

} // namespace

QSize ScreenRoom(const QWidget &window)
{
    const QScreen *screen = OpeningScreen(window);
    if (!screen)
        return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QMargins frame = FrameMargins(window);
    return screen->availableGeometry().size()
            - QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
}

void CentreOnScreen(QWidget &window)
{
    const QScreen *screen = OpeningScreen(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins known = DrawnFrame(window);
    const QMargins frame = FrameMargins(window);
    // The drawn frame in the middle of the area ...
    const QSize outer = window.size().grownBy(known);
    QPoint contents(area.x() + (area.width() - outer.width()) / 2 + known.left(),
                    area.y() + (area.height() - outer.height()) / 2 + known.top());
    // ... yet with room for a title bar the window system has not drawn yet; a window too large
    // for the area keeps its title bar in view rather than its lower edge.
    contents.setX(qMin(contents.x(), area.right() - frame.right() - window.width() + 1));
    contents.setY(qMin(contents.y(), area.bottom() - frame.bottom() - window.height() + 1));
    contents.setX(qMax(contents.x(), area.left() + frame.left()));
    contents.setY(qMax(contents.y(), area.top() + frame.top()));
    // move() places the drawn frame's corner.
    window.move(contents - QPoint(known.left(), known.top()));
}

void FitToScreen(QWidget &window)
{
    const QSize room = ScreenRoom(window);
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room).expandedTo(window.minimumSize()));
    CentreOnScreen(window);
}

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double first = RelativeLuminance(a);
    const double second = RelativeLuminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}
