#include "drawing/VectorSource.h"

#include <QDataStream>
#include <QFile>
#include <QPainter>

std::unique_ptr<TVectorSource> ReadVectorSource(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QDataStream stream(&file);
    stream.setVersion(kPictureStreamVersion);
    auto source = std::make_unique<TVectorSource>();
    stream >> source->Size >> source->Commands;
    if (stream.status() != QDataStream::Ok || source->Size.isEmpty())
        return nullptr;
    return source;
}

void PaintVectorPicture(QPainter &painter, const TVectorSource &source, const QRectF &area)
{
    const QSizeF picture = source.Size;
    const QSizeF fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(area.x() + (area.width() - fitted.width()) / 2,
                      area.y() + (area.height() - fitted.height()) / 2);
    painter.scale(fitted.width() / picture.width(), fitted.height() / picture.height());
    // A QPicture keeps its size in inches: replayed on a device of another resolution than its
    // own (a PDF page) it is enlarged by the ratio of the two, which this takes back.
    if (const QPaintDevice *device = painter.device()) {
        painter.scale(qreal(source.Commands.logicalDpiX()) / device->logicalDpiX(),
                      qreal(source.Commands.logicalDpiY()) / device->logicalDpiY());
    }
    painter.drawPicture(0, 0, source.Commands);
}
