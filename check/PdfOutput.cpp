#include "check/PdfOutput.h"

#include "document/RunDocument.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QString>

namespace {

// Qt's application keeps these for its whole life.
int gArgumentCount = 1;
char gProgramName[] = "morvalet-check";
char *gArguments[] = { gProgramName, nullptr };

} // namespace

TPdfOutput::TPdfOutput() = default;

TPdfOutput::~TPdfOutput() = default;

std::string TPdfOutput::Write(std::string_view path, TRunDocumentSource source)
{
    if (!application_) {
        // Whatever display the terminal has: the document is drawn the same everywhere, and a
        // script may run where there is none.
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
        application_ = std::make_unique<QGuiApplication>(gArgumentCount, gArguments);
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QDate day = now.date();
    const QTime time = now.time();
    source.Moment = DocumentMoment(day.year(), day.month(), day.day(), time.hour(), time.minute());
    const QString target = QFile::decodeName(QByteArray(path.data(), qsizetype(path.size())));
    return SaveRunDocumentPdf(target, source).toStdString();
}
