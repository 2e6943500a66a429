// Draws each SVG picture once into a QPicture: the painter's commands themselves, which the program
// replays at any size and pixel ratio without reading SVG, so that its start-up needs neither the
// SVG library nor the parsing. Run it after changing an SVG:
//   build/test/ui/morvalet_compile_pictures ui/resources
// It writes NAME.picture beside each NAME.svg that the program draws: the picture's own size, then
// the QPicture, in the stream format drawing/VectorSource reads them in (kPictureStreamVersion).
// The letters become outlines there, in the face each text names; it fails, writing nothing, when
// that face is not installed and another would stand in for it.
//
// The build runs it too, to draw the pictures a window shows at their own size into the masks the
// program is built with (TPictureMask), for the pixel ratios 1 and 2, so that its first paint
// draws no vectors:
//   morvalet_compile_pictures --masks OUTPUT.cpp RESOURCE=FOLDER/NAME.picture...
// RESOURCE is the name the program reads the cache by (":/morvalet/scheme.picture"). The pixels
// are the cache's, drawn by the program's own RenderVectorPicture. It fails, writing nothing, when
// a face the SVG beside the cache names is not installed, or when a picture is not black on a
// transparent ground.

#include "ui/VectorPictureRender.h"

#include "drawing/VectorSource.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QRawFont>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QXmlStreamReader>

#include <cstdio>
#include <optional>

namespace {

// The pixel ratios the build draws the masks for: the screens at 100 % and at 200 %.
constexpr int kMaskRatios[] = { 1, 2 };

// Why a text of the SVG at source would be drawn in another face than the one it names (Qt stands
// another in for a face that is not installed); empty when none would be. Each text is set as Qt
// SVG sets it, in a font of the family named by the text or the nearest group around it.
QString ForeignFace(const QString &source)
{
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read");
    QXmlStreamReader reader(&file);
    // A text that names no face takes Qt's default, whichever it is.
    QStringList families(QString{});
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QStringView named = reader.attributes().value(QLatin1String("font-family"));
            families.push_back(named.isEmpty() ? families.back() : named.toString());
        } else if (reader.isEndElement()) {
            families.pop_back();
        } else if (reader.isCharacters() && !reader.isWhitespace() && !families.back().isEmpty()) {
            const QString text = reader.text().toString();
            QTextLayout layout(text, QFont(families.back()));
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns()) {
                const QString used = run.rawFont().familyName();
                if (used != families.back())
                    return QStringLiteral("«%1» would be drawn in %2, not in %3: install %3")
                            .arg(text, used, families.back());
            }
        }
    }
    return reader.hasError() ? reader.errorString() : QString();
}

// The cache of the SVG at source, as its file holds it; none, with the reason printed, when the
// SVG cannot be read or names a face that is not installed.
std::optional<QByteArray> CacheOf(const QString &source)
{
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "%s is no SVG picture\n", qPrintable(source));
        return std::nullopt;
    }
    if (const QString foreign = ForeignFace(source); !foreign.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(foreign));
        return std::nullopt;
    }
    // Drawn at its own size, smoothed as the program draws it.
    const QSize size = renderer.defaultSize();
    QPicture picture;
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    QByteArray cache;
    QDataStream stream(&cache, QIODevice::WriteOnly);
    stream.setVersion(kPictureStreamVersion);
    stream << size << picture;
    return cache;
}

// The bytes a mask's row takes: its pixels padded to whole 32-bit words, as images keep rows
// (PixmapOfMask shows the rows so).
int MaskBytesPerLine(int pixels)
{
    return (pixels + 3) / 4 * 4;
}

// The mask of a drawing in black on a transparent ground (premultiplied ARGB), rows padded by
// MaskBytesPerLine; empty, with why set, when a pixel holds any other colour.
QByteArray CoverageOf(const QImage &drawn, QString *why)
{
    const QImage image = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int line = MaskBytesPerLine(image.width());
    QByteArray coverage(qsizetype(line) * image.height(), '\0');
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Premultiplied black keeps no colour at any coverage; anything else would be lost.
            if ((row[x] & 0x00ffffffU) != 0) {
                if (why)
                    *why = QStringLiteral("pixel (%1, %2) is #%3, not black")
                                   .arg(x)
                                   .arg(y)
                                   .arg(row[x], 8, 16, QLatin1Char('0'));
                return {};
            }
            coverage[qsizetype(line) * y + x] = static_cast<char>(qAlpha(row[x]));
        }
    }
    return coverage;
}

bool Write(const QString &target, const QByteArray &contents)
{
    QSaveFile file(target);
    if (file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() && file.commit())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
    return false;
}

int CompileCaches(const QDir &folder)
{
    for (const char *name : { "scheme", "logo", "morvalet" }) {
        const std::optional<QByteArray> cache = CacheOf(
                folder.filePath(QString::fromLatin1(name) + ".svg"));
        if (!cache || !Write(folder.filePath(QString::fromLatin1(name) + ".picture"), *cache))
            return 1;
    }
    return 0;
}

// The masks of each RESOURCE=FILE.picture in pictures as the C++ source the program is built with.
int CompileMasks(const QString &output, const QStringList &pictures)
{
    QByteArray arrays;
    QByteArray masks;
    int count = 0;
    for (const QString &picture : pictures) {
        const qsizetype equals = picture.indexOf(QLatin1Char('='));
        const QString resource = picture.left(equals);
        const QString file = picture.mid(equals + 1);
        const std::unique_ptr<TVectorSource> source = equals > 0 ? ReadVectorSource(file) : nullptr;
        if (!source) {
            std::fprintf(stderr, "no picture cache in %s\n", qPrintable(file));
            return 1;
        }
        // The letters are outlines in the cache already, drawn in the SVG's faces where they are
        // installed (this tool refuses to draw them otherwise); where they are not, the program
        // is not built either, rather than with letters that are not the scheme's.
        const QFileInfo info(file);
        const QString svg = info.dir().filePath(info.completeBaseName() + ".svg");
        if (const QString foreign = ForeignFace(svg); !foreign.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(svg), qPrintable(foreign));
            return 1;
        }
        for (const int ratio : kMaskRatios) {
            const QImage drawn = RenderVectorPicture(*source, source->Size, ratio).toImage();
            QString why;
            const QByteArray coverage = CoverageOf(drawn, &why);
            if (coverage.isEmpty()) {
                std::fprintf(stderr, "%s at ratio %d: %s\n", qPrintable(file), ratio,
                             qPrintable(why));
                return 1;
            }
            const QByteArray name = "kCoverage" + QByteArray::number(count++);
            arrays += "alignas(4) unsigned char " + name + "[] = {";
            for (qsizetype k = 0; k < coverage.size(); ++k) {
                if (k % 32 == 0)
                    arrays += "\n    ";
                arrays += QByteArray::number(static_cast<unsigned char>(coverage[k])) + ',';
            }
            arrays += "\n};\n";
            masks += "    { \"" + resource.toUtf8() + "\", " + QByteArray::number(drawn.width())
                    + ", " + QByteArray::number(drawn.height()) + ", " + QByteArray::number(ratio)
                    + ", " + QByteArray::number(MaskBytesPerLine(drawn.width())) + ", " + name
                    + " },\n";
        }
    }
    return Write(output,
                 "// Drawn by morvalet_compile_pictures --masks from the pictures' caches.\n"
                 "#include \"ui/VectorPictureRender.h\"\n\nnamespace {\n\n"
                         + arrays + "\nconst TPictureMask kMasks[] = {\n" + masks
                         + "};\n\n} // namespace\n\n"
                           "std::span<const TPictureMask> BakedPictureMasks()\n{\n"
                           "    return kMasks;\n}\n")
            ? 0
            : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The pixels are the same on every platform; no scale set for the session may change them.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *setting : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI" })
        qunsetenv(setting);
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.size() == 1 && !arguments[0].startsWith(QLatin1Char('-')))
        return CompileCaches(QDir(arguments[0]));
    if (arguments.size() >= 3 && arguments[0] == QLatin1String("--masks"))
        return CompileMasks(arguments[1], arguments.mid(2));
    std::fprintf(stderr,
                 "usage: %s RESOURCE-FOLDER\n"
                 "       %s --masks OUTPUT.cpp RESOURCE=FILE.picture...\n",
                 argv[0], argv[0]);
    return 2;
}
