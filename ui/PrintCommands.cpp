#include "ui/PrintCommands.h"

#include "ui/ErrorDisplay.h"
#include "ui/PrintPreview.h"
#include "ui/WindowStyle.h"

#include "document/RunDocument.h"
#include "rafterfile/RafterStorage.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QPagedPaintDevice>
#include <QWidget>

#include <filesystem>
#include <optional>

namespace {

const QString kPdfExtension = QStringLiteral(".pdf");

// The document's name where no rafter file gives one; also the print job's.
const QString kUnnamedDocument = QStringLiteral("Расчет стропила");

QAction *NewAction(QObject &owner, const char *name, const QString &text)
{
    auto *action = new QAction(text, &owner);
    action->setObjectName(QLatin1String(name));
    // There is no document before a calculation has completed.
    action->setEnabled(false);
    return action;
}

} // namespace

QByteArray ProposedPdfPath(const QByteArray &rafterFile)
{
    if (rafterFile.isEmpty())
        return QFile::encodeName(QDir::home().filePath(kUnnamedDocument + kPdfExtension));
    // In the system's bytes, so that a name that is not UTF-8 keeps every byte of it.
    const QByteArray extension(kRafterFileExtension);
    QByteArray name = rafterFile;
    if (name.size() >= extension.size()
        && qstrnicmp(name.constData() + name.size() - extension.size(), extension.constData(),
                     static_cast<uint>(extension.size()))
                == 0)
        name.chop(extension.size());
    return name + kPdfExtension.toLatin1();
}

QString ProposedPdfName(const QString &rafterFile)
{
    return QFile::decodeName(ProposedPdfPath(QFile::encodeName(rafterFile)));
}

TPrintCommands::TPrintCommands(QWidget &window, TRunReader readRun, TRunConfirmation confirmRun)
    : QObject(&window), window_(window), readRun_(std::move(readRun)),
      confirmRun_(std::move(confirmRun))
{
    ActionPrint = NewAction(*this, "ActionPrint", QStringLiteral("Печать…"));
    ActionPrint->setShortcut(QKeySequence::Print);
    ActionExportPdf = NewAction(*this, "ActionExportPdf", QStringLiteral("Экспорт в PDF…"));
    connect(ActionPrint, &QAction::triggered, this, Guarded(this, &TPrintCommands::Print));
    connect(ActionExportPdf, &QAction::triggered, this,
            [this] { RunGuarded([this] { ExportPdf(); }); });
}

void TPrintCommands::RunCompleted()
{
    ActionPrint->setEnabled(true);
    ActionExportPdf->setEnabled(true);
}

void TPrintCommands::RunNoLongerShown()
{
    ActionPrint->setEnabled(false);
    ActionExportPdf->setEnabled(false);
}

void TPrintCommands::Print()
{
    if (!readRun_() || !confirmRun_())
        return;
    const TRunRecord *last = readRun_();
    if (!last)
        return;
    // The preview draws again whenever asked while it is open: its own copy stays as it is.
    const std::optional<TRunRecord> run = *last;
    const std::string moment = CurrentDocumentMoment();
    const QString documentName = run->FileName.empty() ? kUnnamedDocument
                                                       : QString::fromStdString(run->FileName);
    const QString failure = ShowPrintPreview(
            window_, QStringLiteral("Печать — %1").arg(kApplicationTitle), documentName,
            [&run, &moment](QPagedPaintDevice &device) {
                RunGuarded([&] {
                    if (const QString failure = PaintRunDocument(device, *run, moment);
                        !failure.isEmpty())
                        ShowWarning(
                                QStringLiteral("Не удалось напечатать документ.\n%1").arg(failure));
                });
            });
    if (!failure.isEmpty())
        ShowWarning(QStringLiteral("Не удалось открыть предварительный просмотр печати.\n%1")
                            .arg(failure));
    // The keyboard comes back to the window, as after its other dialogs.
    window_.activateWindow();
}

bool TPrintCommands::ExportPdf()
{
    if (!readRun_() || !confirmRun_())
        return false;
    const TRunRecord *last = readRun_();
    if (!last)
        return false;
    // The dialogs run their own event loops; the document is of the run that was asked for.
    const std::optional<TRunRecord> run = *last;
    const QByteArray proposedPath = ProposedPdfPath(
            QByteArray::fromStdString(run->FilePath.native()));
    const QString proposal = QFile::decodeName(proposedPath);
    QString path = chooseFileName_(window_, TFileDialogKind::ExportPdf, proposal);
    if (!path.isEmpty())
        path = FileNameToWrite(path, kPdfExtension);
    if (path.isEmpty())
        return false;
    // The proposal taken as it stands is written under its own bytes: a rafter file's name that
    // is not UTF-8 shows its undecodable bytes as U+FFFD, which would name another file.
    const std::filesystem::path target(path == proposal ? proposedPath.toStdString()
                                                        : QFile::encodeName(path).toStdString());
    const QString failure = SaveRunDocumentPdf(target, *run, CurrentDocumentMoment());
    if (!failure.isEmpty()) {
        ShowWarning(QStringLiteral("Не удалось экспортировать документ «%1».\n%2")
                            .arg(QFileInfo(path).fileName(), failure));
        return false;
    }
    return true;
}
