/*
 * Checks the message boxes that report errors and plain messages, with the program's main window
 * running. A watcher is told beforehand to expect a box, the box is raised by a direct call or by
 * a button whose handler throws, and the recorded caption, text, icon and buttons are compared
 * afterwards. Error texts may gain a final point; plain messages stay unchanged.
 */
#include "TestSupport.h"

#include "ui/ErrorDisplay.h"
#include "ui/UMain.h"

#include "calc/Numbers.h"

#include <QPushButton>
#include <QTest>

#include <stdexcept>

namespace {

// A handler that fails the way it is told to.
struct TFailingHandler {
    std::function<void()> Failure;
    int Runs = 0;
    void Run()
    {
        // Counted before the call, since Failure leaves by throwing and nothing after it would
        // run.
        ++Runs;
        Failure();
    }
};

} // namespace

class TestErrorDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void errorDisplayAddsTheFinalPoint_data();
    void errorDisplayAddsTheFinalPoint();
    void guardShowsWhatLeavesAHandler_data();
    void guardShowsWhatLeavesAHandler();
    void messageBoxShowsTheTextAsItIs();
};

void TestErrorDisplay::errorDisplayAddsTheFinalPoint_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Latin letter") << "Invalid floating point operation"
                                  << "Invalid floating point operation.";
    QTest::newRow("Cyrillic letter") << "Ошибка"
                                     << "Ошибка.";
    QTest::newRow("digit") << "code 12"
                           << "code 12.";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("colon") << "a:"
                           << "a:.";
    // In these rows a point is added when the last character's code is above that of the point
    // itself (0x2E): a slash (0x2F) or question mark (0x3F) gets one, a minus (0x2D) or comma
    // (0x2C) does not.
    QTest::newRow("question mark") << "why?"
                                   << "why?.";
    QTest::newRow("quote") << "'12a'"
                           << "'12a'";
    QTest::newRow("point") << "Done."
                           << "Done.";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("minus") << "a-"
                           << "a-";
    QTest::newRow("exclamation mark") << "a!"
                                      << "a!";
    QTest::newRow("closing bracket") << "(a)"
                                     << "(a)";
    QTest::newRow("blank") << "a "
                           << "a ";
    QTest::newRow("empty") << ""
                           << "";
    // The text ends in '>', so it gets a point, and the tags must survive as typed.
    QTest::newRow("markup is plain text") << "<b>x</b>"
                                          << "<b>x</b>.";
}

void TestErrorDisplay::errorDisplayAddsTheFinalPoint()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const TRunningProgram program;
    TModalWatcher watcher;
    // Must come before ShowException: the box has already been recorded when that call returns.
    watcher.ExpectMessageBox();
    ShowException(message);

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    QCOMPARE(box.Text, shown);
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QCOMPARE(box.Modality, Qt::ApplicationModal);
    QCOMPARE(box.TextFormat, Qt::PlainText);
    QTRY_VERIFY(FMorvalet->isActiveWindow()); // the window active before gets its focus back
}

void TestErrorDisplay::guardShowsWhatLeavesAHandler_data()
{
    QTest::addColumn<std::function<void()>>("failure");
    QTest::addColumn<QString>("shown");
    // The lambda is wrapped explicitly because QTest requires the streamed type to match the
    // column's type exactly.
    QTest::newRow("calculation error") << std::function<void()>([] {
        throw ECalcError(TErrorKind::ConvertError, "'ж' is not a valid floating point value");
    }) << "'ж' is not a valid floating point value.";
    QTest::newRow("standard error")
            << std::function<void()>([] { throw std::runtime_error("Сбой"); }) << "Сбой.";
    // An int carries no message, yet a box is still expected, with empty text and no point.
    QTest::newRow("error of an unknown kind") << std::function<void()>([] { throw 42; }) << "";
}

void TestErrorDisplay::guardShowsWhatLeavesAHandler()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, shown);
    const TRunningProgram program;
    TModalWatcher watcher;
    // Declared after program, so it is destroyed first and detaches from its parent, which would
    // otherwise delete a stack object.
    QPushButton button(FMorvalet);
    TFailingHandler handler{ failure };
    QObject::connect(&button, &QPushButton::clicked, &button,
                     Guarded(&handler, &TFailingHandler::Run));
    button.show();

    // The handler fails twice: the program goes on after the first box.
    watcher.ExpectMessageBox();
    watcher.ExpectMessageBox();
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);

    QCOMPARE(handler.Runs, 2);
    QCOMPARE(watcher.Boxes().size(), 2);
    for (const TBoxRecord &box : watcher.Boxes()) {
        QCOMPARE(box.Caption, "Морвалет 1.1");
        QCOMPARE(box.Text, shown);
        QCOMPARE(box.Icon, QMessageBox::Critical);
        QCOMPARE(box.Buttons, QStringList{ "OK" });
    }
    // The exception is raised while the mouse release is being handled, so the button must not
    // stay pressed or keep the mouse grabbed.
    QVERIFY(!button.isDown());
    QVERIFY(!QWidget::mouseGrabber());
}

void TestErrorDisplay::messageBoxShowsTheTextAsItIs()
{
    const TRunningProgram program;
    TModalWatcher watcher;
    watcher.ExpectMessageBox();
    ShowMessage("Укажите длину пролета А");

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    QCOMPARE(box.Text, "Укажите длину пролета А"); // no point added here
    QCOMPARE(box.TextFormat, Qt::PlainText);
    QCOMPARE(box.Icon, QMessageBox::NoIcon);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QCOMPARE(box.Modality, Qt::ApplicationModal);
    // The horizontal and vertical offsets from the screen centre are summed: 2 and 2 pixels pass,
    // 3 and 2 fail.
    QVERIFY((box.FrameGeometry.center() - ScreenCentre(*FMorvalet)).manhattanLength() <= 4);
}

QTEST_MAIN(TestErrorDisplay)
#include "ErrorDisplayTest.moc"
