/*
 * Runs the application's forms inside a test, sends them keyboard and mouse input, and reads back
 * what they show. The helpers that reach for FMorvalet work only while a TRunningProgram is alive.
 * A modal window blocks the call that opened it, so its handler must be queued in a TModalWatcher
 * before the action that opens it. The watcher's timer then meets the window from inside the
 * window's own event loop.
 */
#include "TestSupport.h"

#include "ui/Application.h"
#include "ui/UMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// ctest gives each suite a configuration folder of its own; a suite run by hand gets a passing
// one too, so that the files it opens never join the user's own recent files.
const bool kOwnConfiguration = [] {
    // A folder that is already set is kept. The static QTemporaryDir lasts until the process ends
    // and then deletes its directory.
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
        static QTemporaryDir folder;
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.path()));
    }
    return true;
}();

constexpr int kPollMilliseconds = 10;

} // namespace

TModalWatcher::TModalWatcher()
{
    // Whichever event loop is running delivers the timeout, a modal window's nested loop included,
    // so Poll runs even while the test's own call is blocked.
    connect(&timer_, &QTimer::timeout, this, &TModalWatcher::Poll);
    timer_.start(kPollMilliseconds);
}

void TModalWatcher::Expect(THandler handler)
{
    handlers_.push(std::move(handler));
}

void TModalWatcher::ExpectMessageBox()
{
    Expect([this](QWidget &modal) {
        // Recorded before the click, because the click may close the box. A box without buttons is
        // left for Poll to reject.
        boxes_ << Record(modal);
        if (auto *box = qobject_cast<QMessageBox *>(&modal); box && !box->buttons().isEmpty())
            QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
    });
}

TBoxRecord TModalWatcher::Record(const QWidget &modal)
{
    TBoxRecord record;
    record.Caption = modal.windowTitle();
    record.FrameGeometry = modal.frameGeometry();
    record.Modality = modal.windowModality();
    if (const auto *box = qobject_cast<const QMessageBox *>(&modal)) {
        record.Text = box->text();
        record.InformativeText = box->informativeText();
        record.Icon = box->icon();
        record.TextFormat = box->textFormat();
        for (const QAbstractButton *button : box->buttons())
            record.Buttons << button->text();
    }
    return record;
}

void TModalWatcher::Poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    // A handler may spin the event loop, for example by waiting for a resize, and the timer then
    // fires again on the same window. Without busy_ that window would use up the next handler or
    // count as unexpected.
    if (busy_ || !modal || !modal->isVisible())
        return;
    busy_ = true;
    if (handlers_.empty()) {
        ++unexpected_;
        boxes_ << Record(*modal);
    } else {
        // Taken off the queue before it runs, so Pending() no longer counts it and it may itself
        // call Expect.
        const THandler handler = std::move(handlers_.front());
        handlers_.pop();
        handler(*modal);
    }
    // Whatever the handler left open must not block the test.
    if (modal == QApplication::activeModalWidget() && modal->isVisible()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    }
    busy_ = false;
}

TRunningProgram::TRunningProgram(const QLocale &locale)
{
    // Set before the forms are created, so that their constructors already see this locale as the
    // default.
    QLocale::setDefault(locale);
    forms_ = std::make_unique<TApplicationForms>();
    FMorvalet->show();
    FMorvalet->activateWindow();
    if (!QTest::qWaitForWindowActive(FMorvalet))
        qWarning("The main window did not become active");
}

TRunningProgram::~TRunningProgram()
{
    // Done by hand because members are destroyed after this body, when the default locale would
    // already be C again.
    forms_.reset();
    QLocale::setDefault(QLocale::c());
}

QLocale RussianLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

QPoint ScreenCentre(const QWidget &widget)
{
    return widget.screen()->geometry().center();
}

bool operator==(const TShownLine &left, const TShownLine &right)
{
    return left.Text == right.Text && left.Colour == right.Colour && left.Bold == right.Bold;
}

char *toString(const TShownLine &line)
{
    // A green bold line prints as "text" #008000 bold. A line of mixed colours has an invalid
    // colour, which prints as #000000.
    const QString shown = QStringLiteral("\"%1\" %2%3")
                                  .arg(line.Text, line.Colour.name(),
                                       line.Bold ? QStringLiteral(" bold") : QString());
    // QTest releases the result with delete[], which matches qstrdup's allocation.
    return qstrdup(shown.toUtf8().constData());
}

QList<TShownLine> ShownReport()
{
    QList<TShownLine> lines;
    const QTextDocument *document = FMorvalet->Report->document();
    // An empty document still holds one block, which would otherwise be returned as one empty
    // line.
    if (document->isEmpty())
        return lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // An empty line shows the format of its paragraph mark.
        const QTextCharFormat format = block.begin().atEnd()
                ? block.charFormat()
                : block.begin().fragment().charFormat();
        lines << TShownLine{ block.text(), format.foreground().color(),
                             format.fontWeight() >= QFont::Bold };
        // Every fragment of a line has the line's format.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            if (fragment.fragment().charFormat().foreground().color() != lines.back().Colour)
                lines.back().Colour = QColor(); // mixed colours never match an expectation
    }
    return lines;
}

TShownLine Green(const char *text)
{
    return { QString::fromUtf8(text), kGreen, true };
}

TShownLine Red(const char *text)
{
    return { QString::fromUtf8(text), kRed, true };
}

QString FocusName()
{
    const QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QString();
}

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        qFatal("no widget has the focus");
    QTest::keyClick(focus, key, modifiers);
}

void Retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    // Deleting as a step of its own leaves the field empty when text is empty, since no key is
    // typed then.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void Calculate()
{
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // The placeholder keeps a failed read distinct from an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

void ExpectAnswer(TModalWatcher &watcher, TBoxRecord &record, const QString &answer)
{
    // The handler runs after this function has returned, so answer is copied, while record is held
    // by reference and must outlive the wait.
    watcher.Expect([&record, answer](QWidget &modal) {
        record = TModalWatcher::Record(modal);
        auto *box = qobject_cast<QMessageBox *>(&modal);
        if (!box)
            return;
        if (answer.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // When no button has this text nothing is clicked, and Poll rejects the box;
        // record.Buttons still tells which were offered.
        for (QAbstractButton *button : box->buttons())
            if (button->text() == answer)
                QTest::mouseClick(button, Qt::LeftButton);
    });
}

std::unique_ptr<QTemporaryDir> FolderWithOwnSettings()
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid() || !QDir(folder->path()).mkdir(QStringLiteral("settings")))
        return nullptr;
    const QString settings = QDir(folder->path()).filePath(QStringLiteral("settings"));
    // The path is kept per format and affects only QSettings objects created afterwards, so call
    // this before the program opens its settings. The caller must hold the returned folder, whose
    // destruction deletes the files.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings);
    return folder;
}
