#include "ui/PrintPreview.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {

// Where the module is: installed beside the program's libraries (the path from the program's own
// folder), or else where the build made it, for the programs run from the build tree.
QStringList ModuleCandidates()
{
    return { QDir(QCoreApplication::applicationDirPath())
                     .filePath(QStringLiteral(MORVALET_PRINT_MODULE_FROM_BINDIR)),
             QStringLiteral(MORVALET_PRINT_MODULE_BUILT) };
}

} // namespace

QString ShowPrintPreview(QWidget &window, const QString &title, const QString &documentName,
                         const TPagePainter &paint)
{
    // Loaded once and kept for the rest of the run, as Qt keeps its own plugins.
    static TPrintPreviewEntry entry = nullptr;
    static QString failure;
    if (!entry) {
        for (const QString &candidate : ModuleCandidates()) {
            QLibrary module(candidate);
            entry = reinterpret_cast<TPrintPreviewEntry>(module.resolve(kPrintPreviewEntryName));
            if (entry)
                break;
            failure = module.errorString();
        }
        if (!entry)
            return failure;
    }
    entry(window, title, documentName, paint);
    return QString();
}
