#include "ui/PrintPreview.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <type_traits>

extern "C" Q_DECL_EXPORT void MorvaletShowPrintPreview(QWidget &window, const QString &title,
                                                       const QString &documentName,
                                                       const TPagePainter &paint)
{
    static_assert(std::is_same_v<decltype(&MorvaletShowPrintPreview), TPrintPreviewEntry>);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDocName(documentName);
    QPrintPreviewDialog preview(&printer, &window);
    preview.setWindowTitle(title);
    // Its own size shows a page at a quarter of its size on a scaled screen and leaves its tools
    // hidden; three quarters of the screen show a page whole and legible.
    if (const QScreen *screen = window.screen())
        preview.resize(screen->availableGeometry().size() * 3 / 4);
    // Drawn for the preview's pages and again for the printer when its button prints them.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter *device) { paint(*device); });
    preview.exec();
}
