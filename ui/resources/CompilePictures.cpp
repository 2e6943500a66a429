// Draws each SVG picture once into a QPicture: the painter's commands themselves, which the program
// replays at any size and pixel ratio without reading SVG, so that its start-up needs neither the
// SVG library nor the parsing. Run it after changing an SVG:
//   build/test/ui/morvalet_compile_pictures ui/resources
// It writes NAME.picture beside each NAME.svg that the program draws: the picture's own size, then
// the QPicture, in QDataStream's Qt 6.0 format (VectorPicture reads them).

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPicture>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE-FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (const char *name : { "scheme", "logo", "morvalet" }) {
        const QString source = folder.filePath(QString::fromLatin1(name) + ".svg");
        QSvgRenderer renderer(source);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "%s is no SVG picture\n", qPrintable(source));
            return 1;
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
        const QString target = folder.filePath(QString::fromLatin1(name) + ".picture");
        QFile file(target);
        bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        if (written) {
            QDataStream stream(&file);
            stream.setVersion(QDataStream::Qt_6_0);
            stream << size << picture;
            written = stream.status() == QDataStream::Ok && file.flush();
        }
        if (!written) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(target));
            return 1;
        }
    }
    return 0;
}
