#include "pdfmodule/RunPdfModule.h"

#include "document/RunDocument.h"
#include "pdfmodule/MemoryLimit.h"
#include "storage/AtomicFile.h"
#include "storage/ProgramModule.h"

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <new>

// The module morvalet-check loads for --pdf: Qt, the document's pages and the PDF writer are mapped
// into the process only here.

namespace {

// Qt's application keeps these for its whole life.
int gArgumentCount = 1;
char gProgramName[] = "morvalet-check";
char *gArguments[] = { gProgramName, nullptr };

// Qt's notes on its surroundings ("XDG_RUNTIME_DIR not set" and the like) say nothing about the
// document and would stand among the program's own messages, which scripts read: only a failure
// Qt cannot go on from is written. A fatal one ends the process the module runs in, and the
// program says why in its own words.
void QtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg)
        std::fprintf(stderr, "morvalet-check: %s\n", message.toLocal8Bit().constData());
}

std::string DrawAndWrite(int fd, const TRunRecord &record)
{
    // Whatever display the terminal has: the document is drawn the same everywhere, and a script
    // may run where there is none. The application lives for this one document.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qInstallMessageHandler(QtMessage);
    const QGuiApplication application(gArgumentCount, gArguments);
    // Short of memory, fontconfig goes on without the fonts it could not read: their absence
    // then is the lack of memory, which the program tells by its exit code.
    if (const QString missing = MissingDocumentFaces(); !missing.isEmpty()) {
        if (NearMemoryLimit())
            throw std::bad_alloc();
        return missing.toStdString();
    }

    const std::string moment = CurrentDocumentMoment();
    // Drawn whole into memory, then written: the program renames the file it gave only once the
    // document is all there.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (const QString failure = WriteRunDocumentPdf(buffer, record, moment); !failure.isEmpty())
        return failure.toStdString();
    buffer.close();
    return WriteToDescriptor(
            fd, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
}

std::string Write(int fd, const TRunRecord &record)
{
    // Only the lack of memory unwinds into the program that loaded the module, which tells it
    // by its exit code.
    try {
        return DrawAndWrite(fd, record);
    } catch (const std::bad_alloc &) {
        throw;
    } catch (...) {
        return "Модуль документов PDF не смог нарисовать документ.";
    }
}

constexpr TRunPdfModule kModule{ Write };

} // namespace

MORVALET_MODULE_VERSION(MORVALET_VERSION)

extern "C" __attribute__((visibility("default"))) const TRunPdfModule *MorvaletRunPdfModule()
{
    return &kModule;
}

// The exported name is the one the loader looks up.
static_assert(std::string_view(kRunPdfModuleEntry) == "MorvaletRunPdfModule");
