#pragma once

#include "ui/FileDialogs.h"

#include "run/RunRecord.h"

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QWidget;

// The commands on the document of a completed run: "Печать…" (Ctrl+P) shows it in the print
// preview, from which it goes to a printer, and "Экспорт в PDF…" writes it into a PDF file. They
// show the run record the window lends them, never the window's texts as they stand, so that a
// document always matches the report it was calculated with; they stamp it with the time they
// make it.

// The name the PDF export proposes for the run of rafterFile: the rafter file's own name with
// ".pdf" in place of ".morvalet", in its folder; with no rafter file, "Расчет стропила.pdf" in the
// user's home folder.
QString ProposedPdfName(const QString &rafterFile);
// The same in the system's bytes, for the rafter file's path as the system knows it.
QByteArray ProposedPdfPath(const QByteArray &rafterFile);

// The print commands of one window: enabled while the window shows a completed run's report
// (from RunCompleted until RunNoLongerShown), disabled otherwise. They run in the error display's
// guard.
class TPrintCommands : public QObject
{
    Q_OBJECT

public:
    using TRunReader = std::function<const TRunRecord *()>;
    // Asked before a command prints anything: whether it may go on. The window may replace the
    // run on the way (a new calculation), so the run is read only after it has answered.
    using TRunConfirmation = std::function<bool()>;

    // The commands belong to window, over which their dialogs and messages are shown; readRun
    // gives the record of the last completed run (PDF files are named after its rafter file), or
    // nullptr for none; confirmRun is asked before each command that has a run to print.
    TPrintCommands(QWidget &window, TRunReader readRun, TRunConfirmation confirmRun);

    // "Печать…" (Ctrl+P) and "Экспорт в PDF…", with no shortcut.
    QAction *ActionPrint;
    QAction *ActionExportPdf;

    // A run has completed: the commands are enabled.
    void RunCompleted();
    // The window no longer shows the run's report (another file's input replaced it): the
    // commands are disabled until the next run completes.
    void RunNoLongerShown();

    // Shows the run's document in the print preview, on A4 in portrait; its print button opens
    // the system's print dialog. Nothing happens without a run or when confirmRun says no.
    void Print();

    // Unless confirmRun says no, asks for the PDF file's name (ProposedPdfName proposed; ".pdf"
    // added to a name without it, with a question before that replaces another file) and writes the
    // run's document there. A file that cannot be written is named in a warning with the reason,
    // and whatever stood there stays. Returns whether the document was written.
    bool ExportPdf();

    // Replaces the standard file dialog (tests choose names without one).
    void SetFileNameChooser(TFileNameChooser chooser) { chooseFileName_ = std::move(chooser); }

private:
    QWidget &window_;
    TRunReader readRun_;
    TRunConfirmation confirmRun_;
    TFileNameChooser chooseFileName_ = ChooseFileNameByDialog;
};
