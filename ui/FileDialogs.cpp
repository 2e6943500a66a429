#include "ui/FileDialogs.h"

#include "ui/ErrorDisplay.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {

// The dialog of each kind: its title, the files it shows and their extension without the point.
struct TDialogRow {
    TFileDialogKind Kind;
    const char *Title;
    const char *Filter;
    const char *Suffix;
};

const TDialogRow kDialogs[] = {
    { TFileDialogKind::Open, "Открыть", "Файлы Морвалет (*.morvalet)", "morvalet" },
    { TFileDialogKind::Save, "Сохранить как", "Файлы Морвалет (*.morvalet)", "morvalet" },
    { TFileDialogKind::ExportPdf, "Экспорт в PDF", "Документы PDF (*.pdf)", "pdf" },
};

// A file as the user knows it in a question: its name without the folder.
QString ShownName(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

} // namespace

QString ChooseFileNameByDialog(QWidget &window, TFileDialogKind kind, const QString &proposal)
{
    const TDialogRow &row = *std::find_if(
            std::begin(kDialogs), std::end(kDialogs),
            [kind](const TDialogRow &row) { return row.Kind == kind; });
    const bool opening = kind == TFileDialogKind::Open;
    QFileDialog dialog(&window, QString::fromUtf8(row.Title));
    dialog.setNameFilter(QString::fromUtf8(row.Filter));
    dialog.setAcceptMode(opening ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(opening ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The dialog adds it before it asks whether to replace a file, so that it asks about the right
    // one; FileNameToWrite adds it for a dialog that does not.
    if (!opening)
        dialog.setDefaultSuffix(QLatin1String(row.Suffix));
    if (const QFileInfo start(proposal); !proposal.isEmpty()) {
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().front();
}

QString FileNameToWrite(const QString &path, const QString &extension)
{
    if (path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    const QString lengthened = path + extension;
    if (QFileInfo::exists(lengthened)
        && AskQuestion(QStringLiteral("Файл «%1» уже существует. Заменить его?")
                               .arg(ShownName(lengthened)),
                       { QStringLiteral("Заменить"), QStringLiteral("Отмена") }, 1)
                != 0)
        return QString();
    return lengthened;
}
