/*
 * Turns a completed run into a document, shown in the print preview or written as a PDF file. Both
 * commands take the run from readRun_, stop quietly when there is none, and stamp it with the
 * current time before drawing. The actions start disabled, and RunCompleted enables them.
 */
#include "ui/RunDocumentCommands.h"

#include "ui/ErrorDisplay.h"
#include "ui/PrintPreview.h"
#include "ui/WindowStyle.h"

#include "rafterfile/RafterStorage.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QPagedPaintDevice>
#include <QWidget>

namespace {

const QString kPdfExtension = QStringLiteral(".pdf");

// The document's name where no rafter file gives one; also the print job's.
const QString kUnnamedDocument = QStringLiteral("Расчет стропила");

// The moment as the document's header shows it: now, in local time.
std::string NowMoment()
{
    // The clock is read once, so the date and the time cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    return DocumentMoment(day.year(), day.month(), day.day(), time.hour(), time.minute());
}

QAction *NewAction(QObject &owner, const char *name, const QString &text)
{
    auto *action = new QAction(text, &owner);
    action->setObjectName(QLatin1String(name));
    // There is no document before a calculation has completed.
    action->setEnabled(false);
    return action;
}

} // namespace

// Only a trailing rafter extension is replaced, in any letter case: "/a/roof.MORVALET" gives
// "/a/roof.pdf", while "/a/roof.txt" gives "/a/roof.txt.pdf".
QString ProposedPdfName(const QString &rafterFile)
{
    if (rafterFile.isEmpty())
        return QDir::home().filePath(kUnnamedDocument + kPdfExtension);
    const QString extension = QString::fromLatin1(kRafterFileExtension);
    QString name = rafterFile;
    if (name.endsWith(extension, Qt::CaseInsensitive))
        name.chop(extension.size());
    return name + kPdfExtension;
}

TRunDocumentCommands::TRunDocumentCommands(QWidget &window, TRunReader readRun)
    : QObject(&window), window_(window), readRun_(std::move(readRun))
{
    ActionPrint = NewAction(*this, "ActionPrint", QStringLiteral("Печать…"));
    ActionPrint->setShortcut(QKeySequence::Print);
    ActionExportPdf = NewAction(*this, "ActionExportPdf", QStringLiteral("Экспорт в PDF…"));
    connect(ActionPrint, &QAction::triggered, this, Guarded(this, &TRunDocumentCommands::Print));
    // The lambda drops ExportPdf's result, which matters only to direct callers.
    connect(ActionExportPdf, &QAction::triggered, this,
            [this] { RunGuarded([this] { ExportPdf(); }); });
}

void TRunDocumentCommands::RunCompleted()
{
    ActionPrint->setEnabled(true);
    ActionExportPdf->setEnabled(true);
}

void TRunDocumentCommands::Print()
{
    std::optional<TRunToPrint> run = readRun_();
    if (!run)
        return;
    // Stamped once, before the preview opens, so pages drawn again for the printer carry the same
    // time as those on the screen.
    run->Source.Moment = NowMoment();
    const QString documentName = run->Source.FileName.empty()
            ? kUnnamedDocument
            : QString::fromStdString(run->Source.FileName);
    // The painter holds run by reference; this is sound because the preview is modal and run
    // outlives the call.
    const QString failure = ShowPrintPreview(
            window_, QStringLiteral("Печать — %1").arg(kApplicationTitle), documentName,
            [&run](QPagedPaintDevice &device) {
                // The preview calls the painter back, so each drawing gets a guard of its own
                // inside the one around Print.
                RunGuarded([&] {
                    if (!PaintRunDocument(device, run->Source))
                        ShowWarning(QStringLiteral("Не удалось напечатать документ."));
                });
            });
    if (!failure.isEmpty())
        ShowWarning(QStringLiteral("Не удалось открыть предварительный просмотр печати.\n%1")
                            .arg(failure));
    // The keyboard comes back to the window, as after its other dialogs.
    window_.activateWindow();
}

bool TRunDocumentCommands::ExportPdf()
{
    std::optional<TRunToPrint> run = readRun_();
    if (!run)
        return false;
    QString path = chooseFileName_(window_, TFileDialogKind::ExportPdf,
                                   ProposedPdfName(run->RafterFile));
    // An empty path, whether from the chooser or from FileNameToWrite, ends the export without a
    // message.
    if (!path.isEmpty())
        path = FileNameToWrite(path, kPdfExtension);
    if (path.isEmpty())
        return false;
    // Set after the dialogs, so time spent choosing a name does not make the stamp stale.
    run->Source.Moment = NowMoment();
    const QString failure = SaveRunDocumentPdf(path, run->Source);
    if (!failure.isEmpty()) {
        // Both values go in through one arg call, so a "%2" within the file name is not taken for
        // a placeholder.
        ShowWarning(QStringLiteral("Не удалось экспортировать документ «%1».\n%2")
                            .arg(QFileInfo(path).fileName(), failure));
        return false;
    }
    return true;
}
