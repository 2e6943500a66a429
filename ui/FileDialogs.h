#pragma once

#include <QString>

#include <functional>

class QWidget;

// The standard file dialogs of the file commands and of the PDF export, and the name a save
// dialog's answer stands for.

// The dialog a file command needs: one to pick an existing file to open, one to name the file to
// save into, or one to name the PDF file a run's document is exported to (both of which ask before
// they replace a file).
enum class TFileDialogKind {
    Open,
    Save,
    ExportPdf,
};

// Asks the user for a file name with a dialog of the given kind over window, starting at proposal
// (a file or a folder; empty: the dialog's own choice). Returns the name chosen, or an empty text
// when the user cancelled.
using TFileNameChooser
        = std::function<QString(QWidget &window, TFileDialogKind kind, const QString &proposal)>;

// The standard file dialog: titled "Открыть" or "Сохранить как" and filtered to "Файлы Морвалет
// (*.morvalet)", or titled "Экспорт в PDF" and filtered to "Документы PDF (*.pdf)"; a save dialog
// adds the extension to a name typed without one.
QString ChooseFileNameByDialog(QWidget &window, TFileDialogKind kind, const QString &proposal);

// The file a save dialog's answer path names: path with extension (".morvalet", ".pdf") appended
// when it does not end in it, in any case. The dialog asked before the name as typed replaced a
// file, not before this one: when the extension was appended and that names a file that exists,
// this asks "Файл «крыша.pdf» уже существует. Заменить его?". Returns an empty text when the user
// keeps that file.
QString FileNameToWrite(const QString &path, const QString &extension);
