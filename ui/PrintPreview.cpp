#include "ui/PrintPreview.h"

#include "storage/ProgramModule.h"

namespace {

constexpr TModuleKind kPrintModule{ "Модуль печати", "morvalet_print.so", kPrintPreviewEntryName };

} // namespace

QString ShowPrintPreview(QWidget &window, const QString &title, const QString &documentName,
                         const TPagePainter &paint)
{
    // Loaded once and kept for the rest of the run, as Qt keeps its own plugins; a module that
    // could not be loaded is looked for again next time, so one put in place meanwhile is found.
    static TPrintPreviewEntry entry = nullptr;
    if (!entry) {
        std::string failure;
        entry = reinterpret_cast<TPrintPreviewEntry>(
                LoadProgramModule(kPrintModule, MORVALET_VERSION, failure));
        if (!entry)
            return QString::fromStdString(failure);
    }
    entry(window, title, documentName, paint);
    return QString();
}
