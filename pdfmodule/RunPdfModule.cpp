#include "pdfmodule/RunPdfModule.h"

#include "document/RunDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <filesystem>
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
// Qt cannot go on from is written.
void QtMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "morvalet-check: %s\n", message.toLocal8Bit().constData());
}

std::string DrawAndSave(std::string_view path, const TRunRecord &record)
{
    // Whatever display the terminal has: the document is drawn the same everywhere, and a script
    // may run where there is none. The application lives for this one document.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    qInstallMessageHandler(QtMessage);
    const QGuiApplication application(gArgumentCount, gArguments);

    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    const std::string moment = DocumentMoment(day.year(), day.month(), day.day(), time.hour(),
                                              time.minute());
    // The name as the command line gave it, byte for byte: one that is not UTF-8 stays itself.
    return SaveRunDocumentPdf(std::filesystem::path(std::string(path)), record, moment)
            .toStdString();
}

std::string Write(std::string_view path, const TRunRecord &record)
{
    // Nothing may unwind into the program that loaded the module.
    try {
        return DrawAndSave(path, record);
    } catch (const std::bad_alloc &) {
        return "Не хватило памяти, чтобы нарисовать документ.";
    } catch (...) {
        return "Модуль документов PDF не смог нарисовать документ.";
    }
}

constexpr TRunPdfModule kModule{ MORVALET_VERSION, Write };

} // namespace

extern "C" __attribute__((visibility("default"))) const TRunPdfModule *MorvaletRunPdfModule()
{
    return &kModule;
}

// The exported name is the one the loader looks up.
static_assert(std::string_view(kRunPdfModuleEntry) == "MorvaletRunPdfModule");
