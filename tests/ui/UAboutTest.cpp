/*
 * Checks the About window from the outside: its texts, layout, scaling, ways of closing and link.
 * Most tests start the whole program and press Button2 of the main window; because the window that
 * opens is modal, the steps to take while it is open are queued with TModalWatcher::Expect before
 * the press. The queued callback stores what it sees in locals and closes the window with Button1,
 * and the assertions on those locals follow the press. The scaling and selection tests build a
 * TFAbout of their own instead and need no modal session.
 */
#include "TestSupport.h"

#include "ui/UAbout.h"
#include "ui/UMain.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

// Adjacent literals with no comma between them join into one entry, so this is eight paragraphs,
// the count the tests expect from the memo's document. The spaces at the ends of some entries are
// compared too.
const QStringList kDescription = {
    "Программа \"Морвалет\" предназначена для расчета двухпролетной стропильной ноги.",
    "Расчет производится по ТКП 45-5.05-146-2009 \"Деревянные конструкции\". На изгиб стропильная "
    "нога ",
    "проверяется по условию (7.14). Ниже следует перечень условностей и допущений, примененных в ",
    "расчете.",
    "1. Коэффициент условий работы kmod принят равным 0.8.",
    "2. Все прочие коэффициенты, влияющие на расчетное сопротивление изгибу, принимаются равными "
    "1.",
    "3. Модуль упругости дерева E = 8500 МПа (с учетом kmod = 0.8, E = 6800 МПа).",
    "4. Объемный вес древесины - 600 кг/м3.",
};

// What the About window showed while it was open.
struct TAboutSeen {
    // The defaults are failing values: if the callback that fills the struct never runs, the
    // checks on Shown and Modal fail.
    bool Shown = false;
    bool Modal = false;
    QString Caption;
    QPoint Position;
    // Only compared with another pointer, never followed or deleted.
    QWidget *Focus = nullptr;
    QString Memo;
    // Counts blocks of the document, so lines made by word wrap do not add to it.
    int Paragraphs = 0;
};

// Has to run inside the modal callback, once the window is active. The modal argument serves only
// to prove that the window being watched is FAbout; everything else is read from FAbout itself.
TAboutSeen See(QWidget &modal)
{
    TAboutSeen seen;
    seen.Shown = &modal == FAbout && FAbout->isVisible();
    // Both conditions are needed: the first says the window is the one blocking input now, the
    // second that it blocks the whole application and not just a parent window.
    seen.Modal = QApplication::activeModalWidget() == FAbout
            && FAbout->windowModality() == Qt::ApplicationModal;
    seen.Caption = FAbout->windowTitle();
    seen.Position = FAbout->pos();
    seen.Focus = QApplication::focusWidget();
    seen.Memo = FAbout->Memo1->toPlainText();
    seen.Paragraphs = FAbout->Memo1->document()->blockCount();
    return seen;
}

} // namespace

// Receives what the program asks the desktop to open, in place of a browser.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in order of arrival with duplicates, so a link opened twice would show up as two
    // entries.
    QList<QUrl> Urls;

public Q_SLOTS:
    // Must stay a slot with this name, since QDesktopServices finds it by the string "Open".
    void Open(const QUrl &url) { Urls << url; }
};

// Qt Test runs each private slot as a test, and a slot with a _data partner once for every row of
// that partner. Each test builds its own TRunningProgram or TFAbout.
class TestUAbout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsModallyWithItsDescription();
    void everyControlHasItsFixedPlaceAndSize_data();
    void everyControlHasItsFixedPlaceAndSize();
    void reopensWhereItWasLeft();
    void onlyTheCloseButtonAndTheTitleBarCloseTheWindow_data();
    void onlyTheCloseButtonAndTheTitleBarCloseTheWindow();
    void linkOpensTheMakersPageOnly();
    void layoutAndFontScaleWithTheScreensPixelsPerInch_data();
    void layoutAndFontScaleWithTheScreensPixelsPerInch();
    void firstShowingOfANewWindowShowsTheDescriptionAndLaterOnesKeepTheSelection();
};

void TestUAbout::showsModallyWithItsDescription()
{
    const TRunningProgram program;
    TModalWatcher watcher;
    // A QPointer turns null when its object is destroyed, which is how the end of the test can
    // tell a hidden window from a deleted one.
    const QPointer<TFAbout> about = FAbout;
    QVERIFY(!FAbout->isVisible());
    TAboutSeen seen;
    bool mainWindowBlocked = false;
    watcher.Expect([&](QWidget &modal) {
        // The platform activates the window, and with it the focus, in an event of its own: later
        // than the showing on a busy machine. (qWaitForWindowActive would not wait: the window's
        // style shares the main window's activation with the windows it owns.)
        if (!QTest::qWaitFor([] { return QApplication::activeWindow() == FAbout; }))
            qWarning("The About window did not become active");
        seen = See(modal);
        // A click on the main window goes nowhere while the About window is open: it holds the
        // activation.
        mainWindowBlocked = QApplication::activeModalWidget() == FAbout
                && QApplication::activeWindow() == FAbout;
        // Without this click the modal window would stay open and the test could not go on to its
        // assertions.
        QTest::mouseClick(FAbout->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(FMorvalet->Button2, Qt::LeftButton);

    QVERIFY(seen.Shown);
    QVERIFY(seen.Modal);
    QVERIFY(mainWindowBlocked);
    QCOMPARE(seen.Caption, "О программе");
    QCOMPARE(seen.Memo, kDescription.join('\n'));
    QCOMPARE(seen.Paragraphs, 8);
    QCOMPARE(seen.Focus, FAbout->Memo1);
    QVERIFY(FAbout->Memo1->isReadOnly());
    QCOMPARE(FAbout->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(FAbout->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(FAbout->Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(FAbout->Label1->text(), QString::fromUtf8("E-mail: " MORVALET_MAKER_EMAIL));
    QCOMPARE(FAbout->Label4->text(), QString::fromUtf8(MORVALET_MAKER_SITE));
    QCOMPARE(FAbout->Label4->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QVERIFY(FAbout->Label4->font().underline());
    QCOMPARE(FAbout->Label4->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(FAbout->Button1->text(), "Закрыть");
    // A default button would let Enter pressed elsewhere in the window trigger it.
    QVERIFY(!FAbout->Button1->isDefault());
    QVERIFY(!FAbout->Image1->pixmap().isNull());

    // Closing hides the window; the same one is kept for the next showing.
    QVERIFY(about);
    QVERIFY(!FAbout->isVisible());
    QCOMPARE(FAbout, about.data());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUAbout::everyControlHasItsFixedPlaceAndSize_data()
{
    // The row names double as object names: the test looks each control up by its current tag, so
    // a renamed control needs its row renamed too.
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Image1") << QRect(8, 8, 120, 120);
    QTest::newRow("Memo1") << QRect(8, 136, 537, 113);
    QTest::newRow("Label1") << QRect(8, 256, 161, 13);
    QTest::newRow("Label4") << QRect(194, 256, 135, 13);
    QTest::newRow("Button1") << QRect(472, 256, 75, 25);
}

void TestUAbout::everyControlHasItsFixedPlaceAndSize()
{
    QFETCH(QRect, geometry);
    const TRunningProgram program;
    QCOMPARE(FAbout->size(), QSize(556, 288));
    // Equal limits mean the user cannot resize the window.
    QCOMPARE(FAbout->minimumSize(), FAbout->maximumSize());
    const Qt::WindowFlags flags = FAbout->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));

    const auto *control = FAbout->findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(control);
    // A direct child's pos() is relative to the window, which is what the expected coordinates
    // assume.
    QCOMPARE(control->parentWidget(), FAbout);
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->height(), geometry.height());
    // Labels grow to fit their text; everything else has exactly its size.
    if (qobject_cast<const QLabel *>(control) && control != FAbout->Image1)
        QVERIFY(control->width() >= geometry.width());
    else
        QCOMPARE(control->width(), geometry.width());
}

void TestUAbout::reopensWhereItWasLeft()
{
    const TRunningProgram program;
    TModalWatcher watcher;
    QList<QPoint> positions;
    // One callback is queued for each of the two showings. The first notes the opening position
    // and then moves the window; the second only notes where it reopened.
    watcher.Expect([&positions](QWidget &) {
        positions << FAbout->pos();
        FAbout->move(40, 30);
        QTest::mouseClick(FAbout->Button1, Qt::LeftButton);
    });
    watcher.Expect([&positions](QWidget &) {
        positions << FAbout->pos();
        QTest::mouseClick(FAbout->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(FMorvalet->Button2, Qt::LeftButton);
    QTest::mouseClick(FMorvalet->Button2, Qt::LeftButton);

    QCOMPARE(positions.size(), 2);
    const QPoint centre = ScreenCentre(*FAbout);
    // Half the size is added to the corner to get the middle: a 556 by 288 window adds (278, 144).
    const QPoint firstCentre = positions[0] + QPoint(FAbout->width() / 2, FAbout->height() / 2);
    // The horizontal and vertical offsets are added together: 2 and 2 still pass, 3 and 2 do not.
    QVERIFY2((firstCentre - centre).manhattanLength() <= 4, "first shown in the screen's middle");
    QCOMPARE(positions[1], QPoint(40, 30));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUAbout::onlyTheCloseButtonAndTheTitleBarCloseTheWindow_data()
{
    // The text picks a branch in the test body, so it must match the strings compared there
    // exactly.
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Закрыть clicked") << "click" << true;
    QTest::newRow("Enter on Закрыть") << "enter on button" << true;
    QTest::newRow("Space on Закрыть") << "space on button" << true;
    QTest::newRow("title bar close") << "title bar" << true;
    QTest::newRow("Escape in the text") << "escape" << false;
    QTest::newRow("Escape on Закрыть") << "escape on button" << false;
    QTest::newRow("Enter in the text") << "enter" << false;
    QTest::newRow("e-mail clicked") << "email" << false;
}

void TestUAbout::onlyTheCloseButtonAndTheTitleBarCloseTheWindow()
{
    QFETCH(QString, action);
    QFETCH(bool, closes);
    const TRunningProgram program;
    TModalWatcher watcher;
    bool stillOpen = false;
    watcher.Expect([&](QWidget &) {
        if (action == "click") {
            QTest::mouseClick(FAbout->Button1, Qt::LeftButton);
        } else if (action.endsWith("on button")) {
            // This branch handles three rows: the start of the action picks Return or Space, and
            // what remains is Escape.
            FAbout->Button1->setFocus();
            const Qt::Key key = action.startsWith("enter")
                    ? Qt::Key_Return
                    : (action.startsWith("space") ? Qt::Key_Space : Qt::Key_Escape);
            QTest::keyClick(FAbout->Button1, key);
        } else if (action == "title bar") {
            // Closes the native window rather than the widget, so the request arrives as a close
            // event the way a title bar's would.
            FAbout->windowHandle()->close();
        } else if (action == "escape") {
            QTest::keyClick(FAbout->Memo1, Qt::Key_Escape);
        } else if (action == "enter") {
            QTest::keyClick(FAbout->Memo1, Qt::Key_Return);
        } else if (action == "email") {
            QTest::mouseClick(FAbout->Label1, Qt::LeftButton);
        }
        // Lets a close that was only posted take effect before visibility is read.
        QCoreApplication::processEvents();
        stillOpen = FAbout->isVisible();
        // Rows that must not close the window still have to end the modal session.
        if (stillOpen)
            QTest::mouseClick(FAbout->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(FMorvalet->Button2, Qt::LeftButton);

    // stillOpen starts out false, which is also the expected value for the closing rows, so those
    // would pass with a callback that never ran; this check rules that out.
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(stillOpen, !closes);
    QVERIFY(!FAbout->isVisible());
    QVERIFY(FMorvalet->isVisible()); // closing the About window never ends the program
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUAbout::linkOpensTheMakersPageOnly()
{
    const TRunningProgram program;
    TModalWatcher watcher;
    TUrlCatcher catcher;
    // Handlers are set per scheme and hold for the whole process. With all three caught, a click
    // on the e-mail label would be recorded if it opened anything.
    QDesktopServices::setUrlHandler("https", &catcher, "Open");
    QDesktopServices::setUrlHandler("http", &catcher, "Open");
    QDesktopServices::setUrlHandler("mailto", &catcher, "Open");
    bool openAfterLink = false;
    // Starts at -1 so that the expected 0 can only come from the callback.
    int urlsAfterEmail = -1;
    watcher.Expect([&](QWidget &) {
        QTest::mouseClick(FAbout->Label1, Qt::LeftButton);
        // Counted between the two clicks, so a URL opened by the e-mail label cannot be mistaken
        // for the link's.
        urlsAfterEmail = catcher.Urls.size();
        QTest::mouseClick(FAbout->Label4, Qt::LeftButton);
        openAfterLink = FAbout->isVisible();
        QTest::mouseClick(FAbout->Button1, Qt::LeftButton);
    });
    QTest::mouseClick(FMorvalet->Button2, Qt::LeftButton);
    // The handlers are removed before the first assertion because a failing QCOMPARE returns at
    // once, which would leave them pointing at the destroyed catcher.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("mailto");

    QCOMPARE(urlsAfterEmail, 0);
    QCOMPARE(catcher.Urls, QList<QUrl>{ QUrl(MORVALET_MAKER_URL) });
    QVERIFY(openAfterLink);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUAbout::layoutAndFontScaleWithTheScreensPixelsPerInch_data()
{
    QTest::addColumn<int>("pixelsPerInch");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("memo");
    QTest::addColumn<QRect>("button");
    // The font is rounded as well: 11 * 1.25 = 13.75 gives 14, and 11 * 1.5 = 16.5 gives 17.
    QTest::addColumn<int>("fontPixels");
    QTest::newRow("96") << 96 << QSize(556, 288) << QRect(8, 136, 537, 113)
                        << QRect(472, 256, 75, 25) << 11;
    // Edges are scaled and rounded: 8 * 1.25 = 10, (8 + 537) * 1.25 = 681.25 -> 681.
    QTest::newRow("120") << 120 << QSize(695, 360) << QRect(10, 170, 671, 141)
                         << QRect(590, 320, 94, 31) << 14;
    // Halves round up here: the memo's right edge is 545 * 1.5 = 817.5 -> 818, less the left edge
    // 12 leaves a width of 806.
    QTest::newRow("144") << 144 << QSize(834, 432) << QRect(12, 204, 806, 170)
                         << QRect(708, 384, 113, 38) << 17;
}

void TestUAbout::layoutAndFontScaleWithTheScreensPixelsPerInch()
{
    QFETCH(int, pixelsPerInch);
    QFETCH(QSize, client);
    QFETCH(QRect, memo);
    QFETCH(QRect, button);
    QFETCH(int, fontPixels);
    // The resolution is passed in, so the result does not depend on the screen the test runs on.
    const TFAbout about(nullptr, pixelsPerInch);
    QCOMPARE(about.size(), client);
    QCOMPARE(about.Memo1->geometry(), memo);
    QCOMPARE(about.Button1->geometry(), button);
    QCOMPARE(about.font().pixelSize(), fontPixels);
    QCOMPARE(about.Memo1->font().pixelSize(), fontPixels);
}

void TestUAbout::firstShowingOfANewWindowShowsTheDescriptionAndLaterOnesKeepTheSelection()
{
    // A window that was never shown before shows its description at once and keeps the selection.
    TFAbout about(nullptr, 96);
    // A plain show() returns at once, so no watcher is needed here.
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.Memo1->toPlainText(), kDescription.join('\n'));
    QCOMPARE(about.Memo1->document()->blockCount(), 8);
    // textCursor() returns a copy; the selection made on it reaches the memo only through
    // setTextCursor.
    QTextCursor cursor = about.Memo1->textCursor();
    cursor.setPosition(10);
    // KeepAnchor leaves the anchor at 10 while the position moves to 20, selecting characters 10
    // to 20.
    cursor.setPosition(20, QTextCursor::KeepAnchor);
    about.Memo1->setTextCursor(cursor);
    about.hide();

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.Memo1->toPlainText(), kDescription.join('\n'));
    QCOMPARE(about.Memo1->textCursor().selectionStart(), 10);
    QCOMPARE(about.Memo1->textCursor().selectionEnd(), 20);
}

QTEST_MAIN(TestUAbout)
#include "UAboutTest.moc"
