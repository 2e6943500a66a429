#include "check/PdfOutput.h"

#include "document/RunDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <cstdio>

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

} // namespace

TPdfOutput::TPdfOutput() = default;

TPdfOutput::~TPdfOutput() = default;

std::string TPdfOutput::Write(std::string_view path, const TRunRecord &record)
{
    if (!application_) {
        // Whatever display the terminal has: the document is drawn the same everywhere, and a
        // script may run where there is none.
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        qInstallMessageHandler(QtMessage);
        application_ = std::make_unique<QGuiApplication>(gArgumentCount, gArguments);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    const std::string moment = DocumentMoment(day.year(), day.month(), day.day(), time.hour(),
                                              time.minute());
    const QString target = QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
    return SaveRunDocumentPdf(target, record, moment).toStdString();
}
