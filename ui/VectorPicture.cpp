#include "ui/VectorPicture.h"

#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace {

// The sizes a window manager or a desktop is offered; the picture is drawn at any other too.
constexpr int kIconSizes[] = { 16, 24, 32, 48, 64, 128, 256 };

// Draws the SVG picture into painter's rectangle area, in proportion and centred.
void DrawVector(QSvgRenderer &renderer, QPainter &painter, const QRectF &area)
{
    QSizeF picture = renderer.defaultSize();
    if (picture.isEmpty())
        picture = area.size();
    const QSizeF fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.x() + (area.width() - fitted.width()) / 2,
                        area.y() + (area.height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
}

class TVectorIconEngine final : public QIconEngine
{
public:
    explicit TVectorIconEngine(QString resource) : resource_(std::move(resource)) { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        QSvgRenderer renderer(resource_);
        if (renderer.isValid())
            DrawVector(renderer, *painter, rect);
    }

    // Qt asks for the pixels the icon covers on the device and sets the pixel ratio itself.
    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return RenderVectorPicture(resource_, size, 1.0);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : kIconSizes)
            sizes << QSize(size, size);
        return sizes;
    }

    QIconEngine *clone() const override { return new TVectorIconEngine(resource_); }
    QString key() const override { return QStringLiteral("morvalet-svg"); }

private:
    QString resource_;
};

} // namespace

QPixmap RenderVectorPicture(const QString &resource, QSize size, qreal devicePixelRatio)
{
    QSvgRenderer renderer(resource);
    if (size.isEmpty() || !renderer.isValid() || !(devicePixelRatio > 0))
        return {};
    // Whole device pixels: a fractional ratio rounds the pixmap up, never cutting the picture.
    const QSize pixels(static_cast<int>(std::ceil(size.width() * devicePixelRatio - 0.01)),
                       static_cast<int>(std::ceil(size.height() * devicePixelRatio - 0.01)));
    QPixmap pixmap(pixels);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawVector(renderer, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

QIcon VectorIcon(const QString &resource)
{
    return QIcon(new TVectorIconEngine(resource));
}

TVectorPicture::TVectorPicture(const QString &resource, QWidget *parent)
    : QLabel(parent), resource_(resource)
{ }

void TVectorPicture::showEvent(QShowEvent *event)
{
    // A hidden label gets no resize events; it is drawn at its final size when it is shown.
    Redraw();
    QLabel::showEvent(event);
}

void TVectorPicture::paintEvent(QPaintEvent *event)
{
    // The window may have moved to a screen of another scale since the pixmap was drawn.
    Redraw();
    QLabel::paintEvent(event);
}

void TVectorPicture::resizeEvent(QResizeEvent *event)
{
    Redraw();
    QLabel::resizeEvent(event);
}

void TVectorPicture::Redraw()
{
    const qreal ratio = devicePixelRatioF();
    const QPixmap &shown = pixmap();
    if (!shown.isNull() && shown.devicePixelRatio() == ratio
        && shown.deviceIndependentSize().toSize() == size())
        return;
    setPixmap(RenderVectorPicture(resource_, size(), ratio));
}
