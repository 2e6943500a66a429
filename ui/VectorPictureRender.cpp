#include "ui/VectorPictureRender.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <utility>

QPixmap RenderVectorPicture(const QString &resource, QSize size, qreal devicePixelRatio)
{
    const std::unique_ptr<TVectorSource> source = ReadVectorSource(resource);
    return source ? RenderVectorPicture(*source, size, devicePixelRatio) : QPixmap();
}

QSize DevicePixels(QSize size, qreal devicePixelRatio)
{
    return { static_cast<int>(std::ceil(size.width() * devicePixelRatio - 0.01)),
             static_cast<int>(std::ceil(size.height() * devicePixelRatio - 0.01)) };
}

QPixmap RenderVectorPicture(const TVectorSource &source, QSize size, qreal devicePixelRatio)
{
    if (size.isEmpty() || !(devicePixelRatio > 0))
        return {};
    QPixmap pixmap(DevicePixels(size, devicePixelRatio));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintVectorPicture(painter, source, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QPixmap PixmapOfMask(const TPictureMask &mask)
{
    // The image has the bytes as its own, writable, so that it takes its ratio and goes into the
    // pixmap without a copy; kept as it is, for converted it would take four bytes a pixel again.
    QImage coverage(mask.Coverage, mask.Width, mask.Height, mask.BytesPerLine,
                    QImage::Format_Alpha8);
    coverage.setDevicePixelRatio(mask.Ratio);
    return QPixmap::fromImage(std::move(coverage), Qt::NoFormatConversion);
}
