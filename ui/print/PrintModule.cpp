#include "ui/PrintPreview.h"

#include "storage/ProgramModule.h"

#include <QAction>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

// The document lays out its own A4 portrait pages whatever the printer is set to, so the
// preview's orientation buttons and its page setup would offer what no printout honours. The
// dialog names its actions with its own translations; the same lookup finds them in any language.
void HideLayoutChoices(QPrintPreviewDialog &preview)
{
    const QString hidden[] = {
        QCoreApplication::translate("QPrintPreviewDialog", "Portrait"),
        QCoreApplication::translate("QPrintPreviewDialog", "Landscape"),
        QCoreApplication::translate("QPrintPreviewDialog", "Page setup"),
    };
    for (QAction *action : preview.findChildren<QAction *>()) {
        if (std::find(std::begin(hidden), std::end(hidden), action->text()) != std::end(hidden)) {
            action->setVisible(false);
            action->setEnabled(false);
        }
    }
}

} // namespace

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
    HideLayoutChoices(preview);
    // Its own size shows a page at a quarter of its size on a scaled screen and leaves its tools
    // hidden; three quarters of the screen show a page whole and legible.
    if (const QScreen *screen = window.screen())
        preview.resize(screen->availableGeometry().size() * 3 / 4);
    // Drawn for the preview's pages and again for the printer when its button prints them.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&paint](QPrinter *device) { paint(*device); });
    preview.exec();
}

MORVALET_MODULE_VERSION(MORVALET_VERSION)
