/*
 * Drives the main window with simulated keys and mouse clicks and checks what it shows: layout,
 * tab order, key filtering, the mode switch, the report, error boxes, the stale-report note,
 * tooltips and the file menu. Where a test has a table, its _data slot fills the rows, and the
 * test fetches one row, builds a TRunningProgram and then reaches the window through the global
 * FMorvalet. The kEdits table is shared by the tests that walk over the labelled edits, and its
 * names also serve as row tags read back with currentDataTag. Where a modal window is due, the
 * TModalWatcher has to be told before the key or click that opens it.
 */
#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/OpenRafterFile.h"
#include "ui/UMain.h"
#include "ui/WindowStyle.h"

#include "rafterfile/RafterFormat.h"
#include "tests/calc/DefaultInput.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Every labelled edit in the tab order, with its caption and text at start.
struct TEditExpectation {
    // Object name passed to findChild. It doubles as the row tag in the tables built from kEdits,
    // so it has to be unique and spelled exactly as in the window.
    const char *Name;
    // UTF-8 text compared whole with the label, so trailing blanks count: "Угол наклона, град "
    // ends in one, "Пролет А, м" does not.
    const char *Caption;
    const char *Text; // nullptr: the snow factor, written with the decimal separator
    // Whether typed characters pass the number filter. The two unfiltered entries are also the
    // ones enabled in the given-loads mode alone, and everyNumericFieldIsFiltered_data relies on
    // that to pick the mode for each row.
    bool Filtered;
};

// Of the fourteen entries two are the given loads, seven are listed in kComputedLoadEdits and five
// (spans, slope, rafter section) stay enabled in both modes. A new edit needs an entry here, a
// place in the geometry table, positions in both tab orders and, if one mode disables it, a name
// in kComputedLoadEdits.
const TEditExpectation kEdits[] = {
    { "LEqr", "q(расч), кг/м", "200", false },
    { "LEqn", "q(норм), кг/м", "130", false },
    { "LEA", "Пролет А, м", "3", true },
    { "LESnow", "Снеговая, кг/м2", "120", true },
    { "LEB", "Пролет В, м", "2", true },
    { "LEYf", "Коэф. запаса для снега", nullptr, true },
    { "LEUgol", "Угол наклона, град ", "30", true },
    { "LEPokr", "Покрытие, кг/м2", "10", true },
    { "LEStrB", "Ширина сечения ноги, мм", "50", true },
    { "LEObrB", "Ширина обрешетки, мм ", "100", true },
    { "LEStrH", "Высота сечения ноги, мм ", "150", true },
    { "LEObrH", "Высота обрешетки, мм ", "32", true },
    { "LEStrStep", "Шаг стропил, мм ", "1200", true },
    { "LEObrStep", "Шаг обрешетки, мм ", "350", true },
};

// Disabled in the given-loads mode.
const QStringList kComputedLoadEdits = { "LEStrStep", "LEObrB", "LEObrH", "LEObrStep",
                                         "LEPokr",    "LEYf",   "LESnow" };

// Finds an edit by object name among the window's descendants. The window must be running already,
// so a TRunningProgram has to exist before the call.
TLabeledEdit *Edit(const QString &name)
{
    auto *edit = FMorvalet->findChild<TLabeledEdit *>(name);
    // A helper that returns a value cannot use QVERIFY, which expands to a bare return. qFatal
    // ends the whole run instead, so a misspelt name is reported by name and not as a null pointer
    // crash later.
    if (!edit)
        qFatal("no edit %s", qPrintable(name));
    return edit;
}

// Same lookup as Edit, but for a widget of any class, so buttons, the list and the report are
// found too. findChild looks at descendants, not at the window itself, which is why the geometry
// test treats the parent "FMorvalet" separately.
QWidget *Control(const QString &name)
{
    auto *control = FMorvalet->findChild<QWidget *>(name);
    // Ends the run on an unknown name, for the same reason as in Edit.
    if (!control)
        qFatal("no control %s", qPrintable(name));
    return control;
}

// Snapshot of the edits' texts in the order of kEdits, so two snapshots can be compared position
// by position to show that nothing was rewritten in between.
QStringList AllTexts()
{
    QStringList texts;
    for (const TEditExpectation &edit : kEdits)
        texts << Edit(edit.Name)->text();
    return texts;
}

// The worked report of the window's initial texts, with the given decimal separator.
QStringList InitialReport(QChar separator)
{
    // The figures follow from the 50 x 150 mm section: W = 50*150²/6 = 187500 mm3 = 187,5 cm3 and
    // I = 50*150³/12 = 14062500 mm4, shown as 1406,3 cm4. The moment 241,7 exceeds the capacity
    // 195,0, so strength fails, while the deflection 14,4 is below the limit 17,3. Commas occur in
    // these lines only as decimal separators, so replacing every comma changes the numbers and
    // nothing else.
    return QStringList{
        "Прочность не обеспечена.",
        "По прогибам сечение проходит.",
        "",
        "Максимальный момент 241,7 кг*м. Несущая способность 195,0 кг*м.",
        "Максимальный прогиб 14,4 мм (пролет А). Допустимый прогиб 17,3 мм.",
        "",
        "Расчетные параметры.",
        "Момент сопротивления сечения W = 187,5 см3.",
        "Момент инерции сечения I = 1406,3 см4.",
        "Расчетное сопротивление на изгиб fmd = 10,4 МПа.",
    }
            .replaceInStrings(",", separator);
}

// The pixels of the report box as it is drawn now.
QImage DrawnReport()
{
    // grab() renders the viewport with its own children, so a label lying over the box from the
    // window is not in the picture. The fixed RGB32 format gives opaque pixels that can be counted
    // and lets two pictures be compared for equality.
    return FMorvalet->Report->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether a pixel has a hue: the verdicts' red and green and their anti-aliased edges have, grey
// text and the white ground have none.
bool IsColoured(QRgb pixel)
{
    // The spread between the strongest and the weakest channel stands for hue: pure red gives 255
    // - 0 = 255 and counts, mid grey gives 0, and a faint tint such as 200, 180, 160 gives 40 and
    // does not. The bound of 48 therefore ignores weak colour noise.
    const int high = std::max({ qRed(pixel), qGreen(pixel), qBlue(pixel) });
    const int low = std::min({ qRed(pixel), qGreen(pixel), qBlue(pixel) });
    return high - low > 48;
}

// Visits every pixel, so the result depends on the size of the picture and on the font. The tests
// compare it with zero or with a low bound, not with an exact count.
int ColouredPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += IsColoured(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The darkest pixel of an image, by luminance: the text's own colour where the text is dark.
QColor DarkestPixel(const QImage &image)
{
    // The search starts from white, whose contrast with white is the lowest possible, so any
    // darker pixel replaces it. A wholly white picture gives white back. Contrast with white grows
    // as a colour gets darker, which makes it usable as a measure of darkness.
    QColor darkest(Qt::white);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ContrastRatio(QColor(image.pixel(x, y)), Qt::white)
                > ContrastRatio(darkest, Qt::white))
                darkest = QColor(image.pixel(x, y));
    return darkest;
}

// The colour most pixels of an image have: its ground.
QColor CommonestPixel(const QImage &image)
{
    // Counts by exact colour value. This works for a flat ground, where one value covers most of
    // the area; a gradient would spread over many keys and leave no clear winner.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb commonest = 0;
    int most = 0;
    // The strict comparison keeps the first of two equally common colours, and a QHash has no
    // fixed order, so a tie could go either way. An image without pixels leaves the initial value,
    // black.
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        if (count.value() > most) {
            most = count.value();
            commonest = count.key();
        }
    return QColor(commonest);
}

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot with the suffix
// _data once before the test of that name to build its rows. The test then runs once for each row.
// The _data slots must not touch FMorvalet, because the window is started inside the test itself,
// separately for each row.
class TestUMain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The suffix is a naming rule of Qt Test: a _data slot whose name does not match its test
    // exactly is not used as its table, and the QFETCH calls would then find no data.
    void opensCentredWithTheDefaultTextsInTheComputedLoadsMode_data();
    void opensCentredWithTheDefaultTextsInTheComputedLoadsMode();
    void everyControlHasItsFixedParentPlaceAndSize_data();
    void everyControlHasItsFixedParentPlaceAndSize();
    void captionsStandBesideTheirEdits();
    void tabVisitsTheEnabledControlsInTheFixedOrderBothWays_data();
    void tabVisitsTheEnabledControlsInTheFixedOrderBothWays();
    void numericFieldTakesDigitsAndTheUserSeparatorOnly_data();
    void numericFieldTakesDigitsAndTheUserSeparatorOnly();
    void charactersBeyondAsciiAreRejected_data();
    void charactersBeyondAsciiAreRejected();
    void editingKeysWorkWhateverTheirCharacter_data();
    void editingKeysWorkWhateverTheirCharacter();
    void clipboardAndUndoKeysWorkInAFilteredEdit_data();
    void clipboardAndUndoKeysWorkInAFilteredEdit();
    void everyNumericFieldIsFiltered_data();
    void everyNumericFieldIsFiltered();
    void modeSwitchEnablesExactlyTheModesFieldsAndKeepsEveryText_data();
    void modeSwitchEnablesExactlyTheModesFieldsAndKeepsEveryText();
    void calculateShowsTheWorkedReport_data();
    void calculateShowsTheWorkedReport();
    void secondCalculationReplacesTheFirst();
    void missingTextShowsMessageThenFocusesItsField_data();
    void missingTextShowsMessageThenFocusesItsField();
    void f9CalculatesWhereverTheFocusIs_data();
    void f9CalculatesWhereverTheFocusIs();
    void f9StopsAtAMissingTextAsTheButtonDoes();
    void errorIsExplainedBelowItsMessage_data();
    void errorIsExplainedBelowItsMessage();
    void errorShowsTheErrorDisplayAndKeepsTheReport_data();
    void errorShowsTheErrorDisplayAndKeepsTheReport();
    void staleNoteFollowsTheInputOfTheShownRun();
    void staleNoteIsNotShownWithAnEmptyReport();
    void staleNoteStandsClearOfTheVerdicts_data();
    void staleNoteStandsClearOfTheVerdicts();
    void reportIsSelectedWithTheMouseUnderTheStaleNote();
    void staleReportIsDrawnInGrey_data();
    void staleReportIsDrawnInGrey();
    void staleNoteIsBoldOnATintClearOfTheLinesAndDescribed_data();
    void staleNoteIsBoldOnATintClearOfTheLinesAndDescribed();
    void keysPressOnlyTheFocusedButton_data();
    void keysPressOnlyTheFocusedButton();
    void reportIsSelectableButReadOnly();
    void everyInputExplainsItselfOnHoverAndToAScreenReader_data();
    void everyInputExplainsItselfOnHoverAndToAScreenReader();
    void fileButtonDropsDownTheFileCommands();
};

void TestUMain::opensCentredWithTheDefaultTextsInTheComputedLoadsMode_data()
{
    // The locale matters here because the snow factor is the one initial text with a fraction.
    // With a decimal comma it reads 1,6 and with a point 1.6.
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("snowFactor");
    QTest::newRow("decimal comma") << RussianLocale() << "1,6";
    QTest::newRow("decimal point") << QLocale::c() << "1.6";
}

void TestUMain::opensCentredWithTheDefaultTextsInTheComputedLoadsMode()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, snowFactor);
    // Constructed after the fetches and before the first use of FMorvalet. The locale goes to the
    // constructor because the initial texts are already written with its separator.
    const TRunningProgram program(locale);

    QCOMPARE(FMorvalet->windowTitle(), "Морвалет 1.1");
    // Equal minimum and maximum sizes are what make the window impossible to resize; checking
    // size() alone would not show that.
    QCOMPARE(FMorvalet->size(), QSize(650, 415));
    QCOMPARE(FMorvalet->minimumSize(), QSize(650, 415));
    QCOMPARE(FMorvalet->maximumSize(), QSize(650, 415));
    // A window of fixed size has no use for a maximize button, so its hint has to be absent while
    // minimize and close remain.
    const Qt::WindowFlags flags = FMorvalet->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Centred before the first showing, when the frame is not known yet: within its width.
    QVERIFY((FMorvalet->frameGeometry().center() - ScreenCentre(*FMorvalet)).manhattanLength()
            <= 4);

    // Each edit is checked together with its label, because a disabled edit with an enabled
    // caption would mislead the user about the mode.
    for (const TEditExpectation &expected : kEdits) {
        const TLabeledEdit *edit = Edit(expected.Name);
        QCOMPARE(edit->EditLabel()->text(), QString::fromUtf8(expected.Caption));
        QCOMPARE(edit->text(), expected.Text ? QString::fromUtf8(expected.Text) : snowFactor);
        // The window opens in the computed-loads mode, so the two given loads start disabled and
        // the other twelve edits enabled.
        const bool givenLoadEdit = edit == FMorvalet->LEqr || edit == FMorvalet->LEqn;
        QCOMPARE(edit->isEnabled(), !givenLoadEdit);
        QCOMPARE(edit->EditLabel()->isEnabled(), !givenLoadEdit);
        QCOMPARE(edit->maxLength(), 32767); // Qt's "no limit"
    }
    QCOMPARE(FMorvalet->GroupBox1->title(), " Исходные данные ");
    QCOMPARE(FMorvalet->CB1->text(), "Считать по заданным значениям нагрузки");
    QVERIFY(!FMorvalet->CB1->isChecked());
    QCOMPARE(FMorvalet->Button1->text(), "Расчет");
    QCOMPARE(FMorvalet->Button2->text(), "О программе");
    QCOMPARE(FMorvalet->ButtonSection->text(), "Подбор сечения");
    QVERIFY(!FMorvalet->ButtonSection->toolTip().isEmpty());
    QCOMPARE(FMorvalet->Label1->text(), "Сорт древесины");
    // A list that cannot be edited limits the grade to its three items, so the grade cannot be a
    // mistyped text.
    QVERIFY(!FMorvalet->CBSort->isEditable());
    QCOMPARE(FMorvalet->CBSort->count(), 3);
    QCOMPARE(FMorvalet->CBSort->itemText(0), "1");
    QCOMPARE(FMorvalet->CBSort->itemText(1), "2");
    QCOMPARE(FMorvalet->CBSort->itemText(2), "3");
    QCOMPARE(FMorvalet->CBSort->currentText(), "2");
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QVERIFY(FMorvalet->Report->isReadOnly());
    // With no default button, Enter pressed in a field does not start a calculation or open a
    // window. keysPressOnlyTheFocusedButton checks the behaviour that follows from this.
    QVERIFY(!FMorvalet->Button1->isDefault());
    QVERIFY(!FMorvalet->Button2->isDefault());
    QVERIFY(!FMorvalet->ButtonSection->isDefault());
    // The tab order test starts from this widget without setting the focus itself, so a change of
    // the initial focus breaks that test too.
    QCOMPARE(QApplication::focusWidget(), FMorvalet->CB1);
    QVERIFY(!FMorvalet->Image1->pixmap().isNull());
    // The picture has the size given for Image1 in the geometry table, 245 by 218, so it is shown
    // unscaled.
    QCOMPARE(FMorvalet->Image1->pixmap().size(), QSize(245, 218));
}

void TestUMain::everyControlHasItsFixedParentPlaceAndSize_data()
{
    // The geometry is relative to the parent, not to the window. LEA at (16, 80) inside GroupBox1,
    // itself at (264, 4), lies 280 pixels from the window's left edge before any inner margin of
    // the box is considered.
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    // Uses the control's object name as the row tag, from which the test finds the control again,
    // so no separate column for the name is needed.
    const auto row = [](const char *name, const char *parent, int x, int y, int w, int h) {
        QTest::newRow(name) << parent << QRect(x, y, w, h);
    };
    row("GroupBox1", "FMorvalet", 264, 4, 377, 229);
    row("Panel1", "FMorvalet", 8, 8, 249, 225);
    row("Image1", "Panel1", 0, 0, 245, 218);
    row("Button2", "FMorvalet", 8, 240, 97, 25);
    row("CBSort", "FMorvalet", 264, 240, 41, 21);
    row("Button1", "FMorvalet", 564, 240, 75, 25);
    row("ButtonFile", "FMorvalet", 112, 240, 70, 25);
    row("ButtonDiagrams", "FMorvalet", 186, 240, 72, 25);
    row("ButtonSection", "FMorvalet", 448, 240, 110, 25);
    row("Report", "FMorvalet", 8, 272, 633, 137);
    row("CB1", "GroupBox1", 16, 24, 241, 17);
    // The edits share one size, 41 by 21, and one parent, so a position for each name is enough.
    for (const TEditExpectation &edit : kEdits) {
        static const QHash<QString, QPoint> places = {
            { "LEqr", { 16, 48 } },       { "LEqn", { 200, 48 } },       { "LEA", { 16, 80 } },
            { "LESnow", { 200, 80 } },    { "LEB", { 16, 104 } },        { "LEYf", { 200, 104 } },
            { "LEUgol", { 16, 128 } },    { "LEPokr", { 200, 128 } },    { "LEStrB", { 16, 152 } },
            { "LEObrB", { 200, 152 } },   { "LEStrH", { 16, 176 } },     { "LEObrH", { 200, 176 } },
            { "LEStrStep", { 16, 200 } }, { "LEObrStep", { 200, 200 } },
        };
        // QHash::value returns (0, 0) for a name it does not hold, so an edit added to kEdits
        // without a place here fails the position check instead of being skipped.
        const QPoint place = places.value(edit.Name);
        row(edit.Name, "GroupBox1", place.x(), place.y(), 41, 21);
    }
}

void TestUMain::everyControlHasItsFixedParentPlaceAndSize()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    const TRunningProgram program;
    const QWidget *control = Control(QTest::currentDataTag());
    // findChild does not return the widget it is called on, so the window is named directly. A
    // parent name that is not found gives a null pointer, which then fails the comparison below.
    const QWidget *expectedParent = parent == "FMorvalet" ? FMorvalet
                                                          : FMorvalet->findChild<QWidget *>(parent);
    QCOMPARE(control->parentWidget(), expectedParent);
    // Position, height and width are compared one by one, and not as a whole rectangle, because
    // the width of the mode switch has a looser rule than the rest.
    QCOMPARE(control->pos(), geometry.topLeft());
    QCOMPARE(control->height(), geometry.height());
    // The mode switch, like a label, grows to fit its caption in a wider font.
    if (control == FMorvalet->CB1)
        QVERIFY(control->width() >= geometry.width());
    else
        QCOMPARE(control->width(), geometry.width());
}

void TestUMain::captionsStandBesideTheirEdits()
{
    const TRunningProgram program;
    for (const TEditExpectation &expected : kEdits) {
        const TLabeledEdit *edit = Edit(expected.Name);
        const QLabel *label = edit->EditLabel();
        // Label and edit have to share a parent, otherwise the coordinates compared below would
        // belong to different systems.
        QCOMPARE(label->parentWidget(), FMorvalet->GroupBox1);
        // QRect::right() is the last column inside the rectangle, so the 1 leads to the first free
        // column and the 3 is the gap. For LEA, 16 + 41 = 57 is the first free column and the
        // label starts at 60.
        QCOMPARE(label->x(), edit->geometry().right() + 1 + 3);
        // Comparing the centres keeps caption and edit level even when a different font changes
        // the label's height.
        QCOMPARE(label->geometry().center().y(), edit->geometry().center().y());
        // A label narrower than its size hint would cut its caption. The expected name is the
        // failure message, since the loop gives no row tag.
        QVERIFY2(label->width() >= label->sizeHint().width(), expected.Name);
        QVERIFY(label->isVisible());
    }
    // The grade's caption stands to the right of the list.
    QCOMPARE(FMorvalet->Label1->pos(), QPoint(308, 242));
    QVERIFY(FMorvalet->Label1->width() >= FMorvalet->Label1->sizeHint().width());
}

void TestUMain::tabVisitsTheEnabledControlsInTheFixedOrderBothWays_data()
{
    QTest::addColumn<bool>("givenLoads");
    // Names in the order the focus should reach them, starting and ending with CB1 so that the
    // wrap from the last control to the first is covered. The computed-loads row has 20 names,
    // hence 19 key presses, and the given-loads row 15 names and 14 presses.
    QTest::addColumn<QStringList>("order");
    QTest::newRow("computed loads")
            << false
            << QStringList{ "CB1",     "LEA",       "LESnow",     "LEB",           "LEYf",
                            "LEUgol",  "LEPokr",    "LEStrB",     "LEObrB",        "LEStrH",
                            "LEObrH",  "LEStrStep", "LEObrStep",  "Button2",       "CBSort",
                            "Button1", "Report",    "ButtonFile", "ButtonSection", "CB1" };
    QTest::newRow("given loads") << true
                                 << QStringList{ "CB1",        "LEqr",          "LEqn",    "LEA",
                                                 "LEB",        "LEUgol",        "LEStrB",  "LEStrH",
                                                 "Button2",    "CBSort",        "Button1", "Report",
                                                 "ButtonFile", "ButtonSection", "CB1" };
}

void TestUMain::tabVisitsTheEnabledControlsInTheFixedOrderBothWays()
{
    QFETCH(bool, givenLoads);
    QFETCH(QStringList, order);
    const TRunningProgram program;
    // Space toggles the switch without moving the focus away from it, so the walk starts at CB1 in
    // both modes.
    if (givenLoads)
        QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);

    QStringList forwards{ QApplication::focusWidget()->objectName() };
    for (int step = 1; step < order.size(); ++step) {
        // keyClick sends the key to the widget it is given, so the focused widget has to be asked
        // for again at each step. A held pointer would keep sending Tab to the control that was
        // already left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        forwards << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(forwards, order);

    // The forward walk ended on CB1, so the way back starts there without resetting the focus.
    // Prepending each name makes the list read in forward order, and the same expectation serves
    // for both directions.
    QStringList backwards{ QApplication::focusWidget()->objectName() };
    for (int step = 1; step < order.size(); ++step) {
        // Qt reports Shift+Tab as the separate key Backtab with Shift held, so the simulated press
        // has to use that form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        backwards.prepend(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(backwards, order);
}

void TestUMain::numericFieldTakesDigitsAndTheUserSeparatorOnly_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("start");
    // Keys are recorded here and replayed in the test, because no window exists while the table is
    // being built.
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("shown");

    const auto typed = [](const QString &text) {
        QTestEventList keys;
        keys.addKeyClicks(text);
        return keys;
    };
    // Builds a sequence of special keys followed by plain typing. The typing shows where the
    // cursor ended up: after Home, a typed 3 turns 12 into 312.
    const auto pressed = [](std::initializer_list<Qt::Key> list, const QString &then = {}) {
        QTestEventList keys;
        for (Qt::Key key : list)
            keys.addKeyClick(key);
        keys.addKeyClicks(then);
        return keys;
    };
    const QLocale comma = RussianLocale();
    const QLocale point = QLocale::c();

    QTest::newRow("point types a comma") << comma << "" << typed("1.5") << "1,5";
    QTest::newRow("comma stays a comma") << comma << "" << typed("1,5") << "1,5";
    QTest::newRow("comma types a point") << point << "" << typed("1,5") << "1.5";
    QTest::newRow("point stays a point") << point << "" << typed("1.5") << "1.5";
    // The filter looks at one character at a time and not at the whole number, so a second
    // separator gets through. The resulting text is refused later, when the calculation reads it;
    // see the rows with '1,,5' in the error tables.
    QTest::newRow("two separators pass one by one") << comma << "" << typed("1.,5") << "1,,5";
    QTest::newRow("minus rejected") << comma << "" << typed("-2") << "2";
    QTest::newRow("plus rejected") << point << "" << typed("+2") << "2";
    // Rejected characters drop out while those around them stay: 1e5 becomes 15. The text is then
    // a valid but different number, so the table fixes exactly what remains.
    QTest::newRow("exponent letter rejected") << point << "" << typed("1e5") << "15";
    QTest::newRow("blank rejected") << comma << "" << typed("1 5") << "15";
    QTest::newRow("Latin letters rejected") << point << "" << typed("a1Z") << "1";
    QTest::newRow("other signs rejected") << point << "" << typed("1/2*(3)") << "123";
    QTest::newRow("Enter and Escape rejected")
            << comma << "12" << pressed({ Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape }) << "12";
    QTest::newRow("Backspace deletes") << comma << "123" << pressed({ Qt::Key_Backspace }) << "12";
    QTest::newRow("Delete deletes")
            << point << "123" << pressed({ Qt::Key_Home, Qt::Key_Delete }) << "23";
    QTest::newRow("Home moves to the start")
            << comma << "12" << pressed({ Qt::Key_Home }, "3") << "312";
    QTest::newRow("Left arrow moves back")
            << point << "12" << pressed({ Qt::Key_Left }, "3") << "132";
    // Home and Right put the cursor between the two digits, so 12,5 is reached only if End really
    // moves it on. Without End the text would become 1,52.
    QTest::newRow("End moves to the end")
            << comma << "12" << pressed({ Qt::Key_Home, Qt::Key_Right, Qt::Key_End }, ".5")
            << "12,5";
    // Shift+Left selects the final 5 of 125. An accepted key replaces the selection and leaves 12
    // with a separator, whereas a rejected one must not delete it.
    QTestEventList selectAndType;
    selectAndType.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    selectAndType.addKeyClicks(".");
    QTest::newRow("separator replaces a selection") << comma << "125" << selectAndType << "12,";
    QTestEventList selectAndReject;
    selectAndReject.addKeyClick(Qt::Key_Left, Qt::ShiftModifier);
    selectAndReject.addKeyClicks("x-");
    QTest::newRow("rejected key keeps a selection") << comma << "125" << selectAndReject << "125";
}

void TestUMain::numericFieldTakesDigitsAndTheUserSeparatorOnly()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, start);
    QFETCH(QTestEventList, keys);
    QFETCH(QString, shown);
    const TRunningProgram program(locale);
    TModalWatcher watcher;

    TLabeledEdit *edit = FMorvalet->LEA;
    edit->setFocus();
    // setText leaves the cursor at the end, so the recorded keys continue the starting text unless
    // they move the cursor first.
    edit->setText(start);
    keys.simulate(edit);

    QCOMPARE(edit->text(), shown);
    // Enter and Escape must neither leave the field nor start anything, so focus, report and modal
    // windows are checked as well as the text.
    QCOMPARE(QApplication::focusWidget(), edit);
    QVERIFY(FMorvalet->Report->document()->isEmpty()); // no key pressed a button
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::charactersBeyondAsciiAreRejected_data()
{
    QTest::addColumn<QString>("character");
    // The letters could not be part of a number, but the Arabic digit and separator and the
    // no-break space do occur in numbers of some locales. The filter has to refuse them all the
    // same and let through ASCII digits and the separator.
    QTest::newRow("Cyrillic small letter") << QString("ж");
    QTest::newRow("Cyrillic capital letter") << QString("Д");
    QTest::newRow("Arabic-Indic digit") << QString(QChar(0x0663));
    QTest::newRow("Arabic decimal separator") << QString(QChar(0x066B));
    QTest::newRow("no-break space") << QString(QChar(0x00A0));
}

void TestUMain::charactersBeyondAsciiAreRejected()
{
    QFETCH(QString, character);
    const TRunningProgram program(RussianLocale());
    TLabeledEdit *edit = FMorvalet->LEB;
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    // Typed as a keyboard with that letter types it: the key's code and the character.
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(character.front().toUpper().unicode()),
                        character, Qt::NoModifier);
    QCOMPARE(edit->text(), "2");
}

void TestUMain::editingKeysWorkWhateverTheirCharacter_data()
{
    // Some platforms attach a control character to editing and moving keys and to the clipboard
    // commands; they must work still, while any other control character typed with Ctrl is
    // discarded like any character the filter does not take.
    QTest::addColumn<int>("key");
    // Key and modifiers travel as plain integers and are cast back to the Qt types in the test.
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("focus");
    // All rows start from 123 with the cursor after the 1. Delete then removes the 2 and leaves
    // 13.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "\x7f"
                            << "13"
                            << "LEA";
    // Backspace takes the character before the cursor, the 1, and leaves 23.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "\b"
                               << "23"
                               << "LEA";
    // Here the text stays and the focus moves: LESnow follows LEA in the computed-loads tab order.
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "\t"
                         << "123"
                         << "LESnow";
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "\x1b"
                            << "123"
                            << "LEA";
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "\r"
                           << "123"
                           << "LEA";
    // Ctrl with a letter carries the letter's number in the alphabet, and V is the 22nd, hex 16.
    // The clipboard's 99 goes in after the 1 and gives 19923.
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "\x16"
                            << "19923"
                            << "LEA";
    // Carries a control character like Ctrl+V but is no editing command, so the text must stay
    // 123. This row keeps the filter from simply letting all control characters pass.
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << "\x11"
                            << "123"
                            << "LEA";
}

void TestUMain::editingKeysWorkWhateverTheirCharacter()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, character);
    QFETCH(QString, shown);
    QFETCH(QString, focus);
    const TRunningProgram program;
    // Set after the program has started and before the key is sent, since the Ctrl+V row needs
    // known contents whatever an earlier test left in the clipboard.
    QApplication::clipboard()->setText("99");
    TLabeledEdit *edit = FMorvalet->LEA;
    edit->setFocus();
    edit->setText("123");
    // A cursor in the middle tells the two deleting keys apart: at the end of the text Delete
    // would have nothing to remove.
    edit->setCursorPosition(1);
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(key), character,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(edit->text(), shown);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
}

void TestUMain::clipboardAndUndoKeysWorkInAFilteredEdit_data()
{
    // Every key the platform gives each command, pressed as a keyboard sends it: a Ctrl+letter
    // carries its control character (Ctrl+C is 3), other keys none.
    QTest::addColumn<QKeySequence::StandardKey>("command");
    // The rows are generated from the platform's own key lists, so their number and tags differ
    // between platforms.
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("character");
    const std::pair<QKeySequence::StandardKey, const char *> commands[] = {
        { QKeySequence::Copy, "copy" },   { QKeySequence::Cut, "cut" },
        { QKeySequence::Paste, "paste" }, { QKeySequence::SelectAll, "select all" },
        { QKeySequence::Undo, "undo" },   { QKeySequence::Redo, "redo" },
    };
    for (const auto &[command, name] : commands) {
        const QList<QKeySequence> bindings = QKeySequence::keyBindings(command);
        // An empty list would silently produce no rows for the command, and the test would pass
        // without trying it.
        QVERIFY2(!bindings.isEmpty(), name);
        for (const QKeySequence &binding : bindings) {
            // A key sequence may hold several strokes; the first one is taken as the whole
            // command.
            const QKeyCombination keys = binding[0];
            const int key = keys.key();
            QString character;
            // The modifiers must equal Ctrl alone, not merely include it, so Ctrl+Shift+Z gets no
            // character. For a letter the character is its place in the alphabet: V gives 22.
            if (keys.keyboardModifiers() == Qt::ControlModifier && key >= Qt::Key_A
                && key <= Qt::Key_Z)
                character = QChar(key - Qt::Key_A + 1);
            // Command and key together form the tag, because one command may have several bindings
            // and each needs a tag of its own.
            QTest::addRow("%s %s", name, qPrintable(binding.toString()))
                    << command << keys << character;
        }
    }
    // The keys the issue names, whatever the platform's list.
    QVERIFY(QKeySequence::keyBindings(QKeySequence::Paste)
                    .contains(QKeySequence(Qt::SHIFT | Qt::Key_Insert)));
    QVERIFY(QKeySequence::keyBindings(QKeySequence::Copy)
                    .contains(QKeySequence(Qt::CTRL | Qt::Key_Insert)));
    QVERIFY(QKeySequence::keyBindings(QKeySequence::Cut)
                    .contains(QKeySequence(Qt::SHIFT | Qt::Key_Delete)));
}

void TestUMain::clipboardAndUndoKeysWorkInAFilteredEdit()
{
    QFETCH(QKeySequence::StandardKey, command);
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, character);
    const TRunningProgram program(RussianLocale());
    TLabeledEdit *edit = FMorvalet->LEA;
    edit->setFocus();
    // The pasted text holds what the filter would reject: it is taken as it stands.
    QApplication::clipboard()->setText("-4.5e x");
    edit->setText("12"); // and nothing to undo before it
    // Typed and not set, so that the edit has exactly one step to undo: from 123 back to 12.
    QTest::keyClicks(edit, "3");
    QCOMPARE(edit->text(), "123");
    // Sends the row's key combination with its character in a single event, as the platform would.
    // Each case below prepares the selection or cursor first and presses afterwards.
    const auto press = [&] {
        QTest::sendKeyEvent(QTest::Click, edit, keys.key(), character, keys.keyboardModifiers());
    };

    switch (command) {
    case QKeySequence::Copy:
        edit->selectAll();
        press();
        // The clipboard held another text before, so finding 123 there proves that the key copied
        // the selection.
        QCOMPARE(QApplication::clipboard()->text(), "123");
        QCOMPARE(edit->text(), "123");
        break;
    case QKeySequence::Cut:
        edit->selectAll();
        press();
        QCOMPARE(QApplication::clipboard()->text(), "123");
        QCOMPARE(edit->text(), "");
        break;
    case QKeySequence::Paste:
        edit->setCursorPosition(1);
        press();
        // The whole clipboard text goes in after the 1, letters, minus and blank included.
        // Filtering applies to typed characters, not to pasted text.
        QCOMPARE(edit->text(), "1-4.5e x23");
        break;
    case QKeySequence::SelectAll:
        edit->setCursorPosition(1);
        press();
        QCOMPARE(edit->selectedText(), "123");
        break;
    case QKeySequence::Undo:
        press();
        QCOMPARE(edit->text(), "12");
        break;
    case QKeySequence::Redo:
        // Redo needs something undone first. Calling undo() directly keeps this row independent of
        // the undo key, which has rows of its own.
        edit->undo();
        QCOMPARE(edit->text(), "12");
        press();
        QCOMPARE(edit->text(), "123");
        break;
    default:
        QFAIL("no such command in the table");
    }
    // The filter goes on as before: a letter is still rejected, a point types the separator.
    edit->setFocus();
    // Drops any selection left by copying or selecting all and moves the cursor to the end.
    // Otherwise the typed separator would replace the selected text and the comparison below would
    // fail.
    edit->end(false);
    const QString before = edit->text();
    QTest::keyClicks(edit, "a.");
    QCOMPARE(edit->text(), before + ",");
}

void TestUMain::everyNumericFieldIsFiltered_data()
{
    QTest::addColumn<bool>("givenLoads");
    QTest::addColumn<QString>("shown");
    // One input is used for all edits: a filtered one reduces 1.-a 5 to 1,5 by turning the point
    // into a comma and dropping the minus, the letter and the blank.
    for (const TEditExpectation &edit : kEdits) {
        if (edit.Filtered)
            QTest::newRow(edit.Name) << false << "1,5";
        else
            QTest::newRow(edit.Name) << true << "1.-a 5"; // given loads take any character
    }
}

void TestUMain::everyNumericFieldIsFiltered()
{
    QFETCH(bool, givenLoads);
    QFETCH(QString, shown);
    const TRunningProgram program(RussianLocale());
    if (givenLoads)
        QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    TLabeledEdit *edit = Edit(QTest::currentDataTag());
    // Guards against a row that types into a disabled edit, where an unchanged text would say
    // nothing about the filter.
    QVERIFY(edit->isEnabled());
    Retype(edit, "1.-a 5");
    QCOMPARE(edit->text(), shown);
}

void TestUMain::modeSwitchEnablesExactlyTheModesFieldsAndKeepsEveryText_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("mouse click") << true;
    QTest::newRow("space bar") << false;
}

void TestUMain::modeSwitchEnablesExactlyTheModesFieldsAndKeepsEveryText()
{
    QFETCH(bool, byMouse);
    const TRunningProgram program;
    // Taken before the first toggle, so both later checks compare with the texts from the start
    // and not with each other.
    const QStringList texts = AllTexts();
    const auto toggle = [byMouse] {
        if (byMouse)
            QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
        else
            QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    };
    // Returns a description of the first difference, or a null string if there is none. A QVERIFY
    // inside the lambda would return from the lambda and not from the test, so the caller compares
    // the returned text instead.
    const auto checkMode = [&texts](bool givenLoads) {
        for (const TEditExpectation &expected : kEdits) {
            const TLabeledEdit *edit = Edit(expected.Name);
            // The prefix LEq matches LEqr and LEqn and no other name in kEdits. Of the remaining
            // twelve, the seven in kComputedLoadEdits follow the opposite mode and five are
            // expected to stay enabled.
            const bool enabled = QString(expected.Name).startsWith("LEq")
                    ? givenLoads
                    : (kComputedLoadEdits.contains(expected.Name) ? !givenLoads : true);
            if (edit->isEnabled() != enabled || edit->EditLabel()->isEnabled() != enabled)
                return QString("%1 enabled %2").arg(expected.Name).arg(edit->isEnabled());
        }
        // An initializer list needs a single element type, hence the casts to QWidget. These five
        // controls have to work in both modes.
        for (const QWidget *control :
             { static_cast<QWidget *>(FMorvalet->CBSort),
               static_cast<QWidget *>(FMorvalet->Button1),
               static_cast<QWidget *>(FMorvalet->Button2), static_cast<QWidget *>(FMorvalet->CB1),
               static_cast<QWidget *>(FMorvalet->ButtonSection) })
            if (!control->isEnabled())
                return control->objectName() + " disabled";
        if (AllTexts() != texts)
            return QString("texts changed: %1").arg(AllTexts().join('|'));
        return QString();
    };

    // Toggled twice, so the way back to the computed loads is tested as well; a mode that could be
    // entered but not fully left would fail the second check.
    toggle();
    QVERIFY(FMorvalet->CB1->isChecked());
    QCOMPARE(checkMode(true), QString());
    QCOMPARE(QApplication::focusWidget(), FMorvalet->CB1);
    toggle();
    QVERIFY(!FMorvalet->CB1->isChecked());
    QCOMPARE(checkMode(false), QString());
}

void TestUMain::calculateShowsTheWorkedReport_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("decimal comma") << RussianLocale() << QChar(',');
    QTest::newRow("decimal point") << QLocale::c() << QChar('.');
}

void TestUMain::calculateShowsTheWorkedReport()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    const TRunningProgram program(locale);
    TModalWatcher watcher;

    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);

    const QStringList expected = InitialReport(separator);
    // One colour for each line, blank ones included. The first verdict is red because strength
    // fails and the second green because the deflection passes. The blank line after it shares the
    // colour of the deflection verdict, here green and in secondCalculationReplacesTheFirst red.
    const QList<QColor> colours
            = { kRed, kGreen, kGreen, kRed, kRed, kRed, kRed, kRed, kRed, kRed };
    const QList<TShownLine> shown = ShownReport();
    // The count is checked before the loop because indexing a shorter list would be out of range.
    QCOMPARE(shown.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(shown[i].Text, expected[i]);
        QCOMPARE(shown[i].Colour, colours[i]);
        QVERIFY2(shown[i].Bold, qPrintable(expected[i]));
    }
    QCOMPARE(FMorvalet->Report->toPlainText(), expected.join('\n'));
    // No scroll bars: the ten lines must fit the box.
    QVERIFY(FMorvalet->Report->document()->size().height()
            <= FMorvalet->Report->viewport()->height());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::secondCalculationReplacesTheFirst()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QCOMPARE(ShownReport().size(), 10);

    // This input turns both verdicts round: the long span A raises the deflection, while the wider
    // section and the better grade raise the capacity.
    Retype(FMorvalet->LEA, "6");
    Retype(FMorvalet->LEB, "1");
    Retype(FMorvalet->LEStrB, "150");
    Retype(FMorvalet->LEStrStep, "600");
    FMorvalet->CBSort->setFocus();
    // One step up from the initial grade 2 leads to grade 1. A real key press is used, so the
    // list's own handling is part of the test.
    QTest::keyClick(FMorvalet->CBSort, Qt::Key_Up);
    QCOMPARE(FMorvalet->CBSort->currentText(), "1");
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);

    const QList<TShownLine> shown = ShownReport();
    QCOMPARE(shown.size(), 10);
    QCOMPARE(shown[0].Text, "Прочность обеспечена.");
    QCOMPARE(shown[0].Colour, kGreen);
    QCOMPARE(shown[1].Text, "По прогибам сечение не проходит.");
    // Starts at 1 because the first line alone is green. The blank line at index 2 is red this
    // time, like the verdict above it.
    for (int i = 1; i < 10; ++i)
        QCOMPARE(shown[i].Colour, kRed);
    // The reserve relates the surplus to the moment: (720,0 - 590,5) / 590,5 gives 21,93% from the
    // rounded figures, and 21,94% comes from the unrounded ones.
    QCOMPARE(shown[3].Text,
             "Максимальный момент 590,5 кг*м. Несущая способность 720,0 кг*м. Запас 21,94%.");
    QCOMPARE(shown[4].Text, "Максимальный прогиб 40,1 мм (пролет А). Допустимый прогиб 34,6 мм.");
    // The width is now 150 mm, so I = 150*150³/12 = 42187500 mm4, three times the value for 50 mm,
    // shown as 4218,8 cm4.
    QCOMPARE(shown[8].Text, "Момент инерции сечения I = 4218,8 см4.");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::missingTextShowsMessageThenFocusesItsField_data()
{
    // The two given loads can be missing only in the given-loads mode, so the table carries the
    // mode for each field.
    QTest::addColumn<bool>("givenLoads");
    QTest::addColumn<QString>("message");
    // Every edit in turn, so that each one is known to hand its own text to the calculation. The
    // "А" of span A is Cyrillic and the "B" of span B Latin.
    QTest::newRow("LEA") << false << "Укажите длину пролета А.";
    QTest::newRow("LEB") << false << "Укажите длину пролета B.";
    QTest::newRow("LEUgol") << false << "Укажите укол наклона стропильной ноги.";
    QTest::newRow("LEStrB") << false << "Укажите ширину сечения стропильной ноги.";
    QTest::newRow("LEStrH") << false << "Укажите высоту сечения стропильной ноги.";
    QTest::newRow("LEStrStep") << false << "Укажите шаг стропильных ног.";
    QTest::newRow("LEObrB") << false << "Укажите ширину сечения обрешетки.";
    QTest::newRow("LEObrH") << false << "Укажите высоту сечения обрешетки.";
    QTest::newRow("LEObrStep") << false << "Укажите шаг обрешетки.";
    QTest::newRow("LEPokr") << false << "Укажите вес покрытия.";
    QTest::newRow("LESnow") << false << "Укажите снеговую нагрузку.";
    QTest::newRow("LEYf") << false << "Укажите коэффициент запаса по снеговой нагрузке.";
    QTest::newRow("LEqr") << true << "Укажите расчетную нагрузку.";
    QTest::newRow("LEqn") << true << "Укажите нормативную нагрузку.";
}

void TestUMain::missingTextShowsMessageThenFocusesItsField()
{
    QFETCH(bool, givenLoads);
    QFETCH(QString, message);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    if (givenLoads)
        QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    // Kept as HTML and not as plain text, so that a change of colour or weight in the old report
    // would be noticed too.
    const QString report = FMorvalet->Report->toHtml();
    QVERIFY(!FMorvalet->Report->document()->isEmpty());

    TLabeledEdit *edit = Edit(QTest::currentDataTag());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    // Deleting with Backspace goes through the same key handling as a user's editing. If the
    // filter swallowed the key, the loop would not end.
    while (!edit->text().isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    // Announced before the click: the click does not return until the modal box is closed, so a
    // later line could not deal with it.
    watcher.ExpectMessageBox();
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    QCOMPARE(box.Text, message);
    // A missing text is a plain prompt without an icon. The error boxes in the tests below carry
    // the critical icon, and the difference is part of what is checked.
    QCOMPARE(box.Icon, QMessageBox::NoIcon);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QCOMPARE(box.Modality, Qt::ApplicationModal);
    QVERIFY2((box.FrameGeometry.center() - ScreenCentre(*FMorvalet)).manhattanLength() <= 4,
             "the box stands in the middle of the screen");
    // The focus returns through window activation, which may arrive some event loop turns after
    // the box has closed. The check is therefore repeated for up to two seconds.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), edit, 2000);
    // A refused run must leave the earlier report untouched rather than empty it.
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::f9CalculatesWhereverTheFocusIs_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("focus");
    // An edit first and last in the tab order, the grade's list, the report and the buttons.
    for (const char *focus : { "LEA", "LEObrStep", "CBSort", "Report", "ButtonFile", "CB1" })
        QTest::addRow("%s, comma", focus) << RussianLocale() << QChar(',') << QString(focus);
    QTest::addRow("LEUgol, point") << QLocale::c() << QChar('.') << QString("LEUgol");
}

void TestUMain::f9CalculatesWhereverTheFocusIs()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    QFETCH(QString, focus);
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    QWidget *control = Control(focus);
    control->setFocus();
    // The cast gives null for controls that are not edits, and the text comparison below is
    // skipped for them.
    auto *edit = qobject_cast<QLineEdit *>(control);
    const QString text = edit ? edit->text() : QString();

    Press(Qt::Key_F9);

    QCOMPARE(FMorvalet->Report->toPlainText(), InitialReport(separator).join('\n'));
    // The key is not a character for the edit's filter, and the focus stays where it was.
    if (edit)
        QCOMPARE(edit->text(), text);
    QCOMPARE(QApplication::focusWidget(), control);
    // The tooltip is where the user can learn of the key, so it has to name it.
    QVERIFY(FMorvalet->Button1->toolTip().contains("F9"));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::f9StopsAtAMissingTextAsTheButtonDoes()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    // Produces a first report with the key itself, which gives the refused second run something to
    // leave in place.
    Press(Qt::Key_F9);
    const QString report = FMorvalet->Report->toHtml();
    Retype(FMorvalet->LEStrH, "");
    // The focus is put on a field other than the missing one, so the later check proves that the
    // window moved it to LEStrH.
    FMorvalet->LEB->setFocus();

    watcher.ExpectMessageBox();
    Press(Qt::Key_F9);

    QCOMPARE(watcher.Boxes().size(), 1);
    QCOMPARE(watcher.Boxes().front().Text, "Укажите высоту сечения стропильной ноги.");
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), FMorvalet->LEStrH, 2000);
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::errorIsExplainedBelowItsMessage_data()
{
    // Name of the button that starts the run. Both the calculation and the section selection are
    // covered, since for some inputs they explain the same failure differently.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("givenLoads");
    // Fields and typed texts are parallel lists: the text at each index belongs to the field at
    // the same index, so both need equal lengths.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("explanation");
    // Explanations expected from both buttons are kept in one variable each, so the calculation
    // and the section selection are held to the same words.
    const QString spansZero = "Пролеты А и В в сумме равны нулю: расчет балки невозможен. Укажите "
                              "в полях «Пролет А, м» и «Пролет В, м» длины больше нуля.";
    const QString slope90
            = "При таком угле наклона стропильная нога почти вертикальна: расчет "
              "балки невозможен. Укажите в поле «Угол наклона, град» угол меньше 90°.";
    const QString battens = "Шаг обрешетки равен нулю: нагрузку от обрешетки вычислить нельзя. "
                            "Укажите в поле «Шаг обрешетки, мм» шаг больше нуля.";
    // The filter turns both points into commas, so the message quotes 1,,5 and not the 1..5 that
    // was typed.
    QTest::newRow("two separators in a span")
            << "Button1" << false << QStringList{ "LEA" } << QStringList{ "1..5" }
            << "'1,,5' is not a valid floating point value."
            << "Поле «Пролет А, м»: нужно число, а введено «1,,5».";
    // A given load is not filtered, so the point stays in the text. With a decimal comma in force
    // the number cannot be read, and the explanation offers the corrected spelling 3,5.
    QTest::newRow("pasted point in a given load")
            << "Button1" << true << QStringList{ "LEqr" } << QStringList{ "3.5" }
            << "'3.5' is not a valid floating point value."
            << "Поле «q(расч), кг/м»: нужно число, а введено «3.5». Дробную часть отделяйте "
               "запятой: «3,5».";
    // The filter lets the separator through, but a section width has to be a whole number of
    // millimetres, so the failure shows up only when the text is read.
    QTest::newRow("fractional millimetres")
            << "Button1" << false << QStringList{ "LEStrB" } << QStringList{ "50.5" }
            << "'50,5' is not a valid integer value."
            << "Поле «Ширина сечения ноги, мм»: нужно целое число миллиметров, а введено «50,5».";
    QTest::newRow("zero span A") << "Button1" << false << QStringList{ "LEA" } << QStringList{ "0" }
                                 << "Invalid floating point operation."
                                 << "Пролет А равен нулю: расчет балки невозможен. Укажите в поле "
                                    "«Пролет А, м» длину больше нуля.";
    QTest::newRow("zero span B") << "Button1" << false << QStringList{ "LEB" } << QStringList{ "0" }
                                 << "Invalid floating point operation."
                                 << "Пролет В равен нулю: расчет балки невозможен. Укажите в поле "
                                    "«Пролет В, м» длину больше нуля.";
    // With both spans zero the explanation has to name both fields. Naming only one, as in the two
    // rows above, would lead the user to a second error.
    QTest::newRow("both spans zero")
            << "Button1" << false << QStringList{ "LEA", "LEB" } << QStringList{ "0", "0" }
            << "Invalid floating point operation." << spansZero;
    QTest::newRow("slope 90") << "Button1" << false << QStringList{ "LEUgol" }
                              << QStringList{ "90" } << "Floating point overflow." << slope90;
    QTest::newRow("zero batten spacing")
            << "Button1" << false << QStringList{ "LEObrStep" } << QStringList{ "0" }
            << "Floating point division by zero." << battens;
    QTest::newRow("zero section") << "Button1" << false << QStringList{ "LEStrB" }
                                  << QStringList{ "0" } << "Floating point division by zero."
                                  << "Ширина сечения ноги равна нулю: момент инерции I равен "
                                     "нулю, и прогиб вычислить нельзя. Укажите в поле «Ширина "
                                     "сечения ноги, мм» ширину больше нуля.";
    // Neither size is zero, yet b·h² = 1*2² = 4, and 4/6 is less than one cubic millimetre. The
    // explanation therefore asks for larger sizes and not for values above zero.
    QTest::newRow("b·h² below 6")
            << "Button1" << false << QStringList{ "LEStrB", "LEStrH" } << QStringList{ "1", "2" }
            << "Floating point division by zero."
            << "Момент сопротивления сечения W равен нулю: при b·h² меньше 6 мм³ он округляется "
               "до нуля, и напряжение вычислить нельзя. Увеличьте размеры в полях «Ширина сечения "
               "ноги, мм» и «Высота сечения ноги, мм».";
    QTest::newRow("zero given design load")
            << "Button1" << true << QStringList{ "LEqr" } << QStringList{ "0" }
            << "Floating point division by zero."
            << "Расчетная нагрузка равна нулю: напряжения в ноге нет, и запас прочности "
               "вычислить нельзя. Укажите в поле «q(расч), кг/м» нагрузку больше нуля.";
    QTest::newRow("zero given normative load")
            << "Button1" << true << QStringList{ "LEqn" } << QStringList{ "0" }
            << "Invalid floating point operation."
            << "Нормативная нагрузка равна нулю: прогиб пролета А вычислить нельзя. Укажите в "
               "поле «q(норм), кг/м» нагрузку больше нуля.";
    // A one with forty zeros, 1e40, is beyond the largest float, about 3.4e38, though a double
    // could hold it. The explanation shortens the long number with an ellipsis so that the box
    // stays readable.
    QTest::newRow("overflow")
            << "Button1" << false << QStringList{ "LESnow" }
            << QStringList{ "1" + QString(40, u'0') } << "Floating point overflow."
            << "Поле «Снеговая, кг/м2»: число «100000000000000000000000000000…"
               "000000000» слишком велико для расчета. Укажите реальное значение.";
    // A span far too long fails in the other span's curve: the box names the field to fix.
    QTest::newRow("span A far too long")
            << "Button1" << false << QStringList{ "LEA" } << QStringList{ "99999" }
            << "Floating point overflow."
            << "Расчет прерван из-за значения «99999» в поле «Пролет А, м»: получилось число, "
               "слишком большое для расчета. Проверьте это значение.";
    QTest::newRow("given loads, span B far too long")
            << "Button1" << true << QStringList{ "LEB" } << QStringList{ "99999" }
            << "Floating point overflow."
            << "Расчет прерван из-за значения «99999» в поле «Пролет В, м»: получилось число, "
               "слишком большое для расчета. Проверьте это значение.";
    // The section selection ends as "Расчет" does when no section can help.
    QTest::newRow("section selection, slope 90")
            << "ButtonSection" << false << QStringList{ "LEUgol" } << QStringList{ "90" }
            << "Floating point overflow." << slope90;
    QTest::newRow("section selection, zero batten spacing")
            << "ButtonSection" << false << QStringList{ "LEObrStep" } << QStringList{ "0" }
            << "Floating point division by zero." << battens;
    // The selection's runs are many: its error is explained without trying fields.
    QTest::newRow("section selection, span A far too long")
            << "ButtonSection" << false << QStringList{ "LEA" } << QStringList{ "99999" }
            << "Floating point overflow."
            << "Расчет прерван при вычислении точки наибольшего прогиба пролета В (корней "
               "кубического уравнения): получилось число, слишком большое для расчета. Проверьте "
               "введенные значения.";
    QTest::newRow("section selection, both spans zero")
            << "ButtonSection" << false << QStringList{ "LEA", "LEB" } << QStringList{ "0", "0" }
            << "Invalid floating point operation." << spansZero;
}

// The error box keeps its message and adds what to change, naming the field by its caption; the
// keys are typed as a user types them, so the edits' filter has its say.
void TestUMain::errorIsExplainedBelowItsMessage()
{
    QFETCH(QString, command);
    QFETCH(bool, givenLoads);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    QFETCH(QString, explanation);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    if (givenLoads)
        QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    for (int i = 0; i < fields.size(); ++i)
        Retype(Edit(fields[i]), typed[i]);
    // The button is focused and pressed with Space, so the focus after the box has closed can be
    // compared with a known widget.
    auto *button = qobject_cast<QPushButton *>(Control(command));
    button->setFocus();
    // Has to precede the key press, which does not return while the box is open.
    watcher.ExpectMessageBox();
    QTest::keyClick(button, Qt::Key_Space);

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    QCOMPARE(box.Text, message);
    // The main text carries the short message and the informative text the advice, so the two are
    // compared separately.
    QCOMPARE(box.InformativeText, explanation);
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), button, 2000);
    // No calculation succeeded in this run of the program, so the box must still be empty; a
    // partly written report would show here.
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::errorShowsTheErrorDisplayAndKeepsTheReport_data()
{
    QTest::addColumn<bool>("givenLoads");
    // Parallel lists again, one typed text for each field. The rows cover a bad real number, a bad
    // whole number and a failure inside the arithmetic.
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number in a given load")
            << true << QStringList{ "LEqr" } << QStringList{ "12a" }
            << "'12a' is not a valid floating point value.";
    QTest::newRow("two separators") << false << QStringList{ "LEA" } << QStringList{ "1..5" }
                                    << "'1,,5' is not a valid floating point value.";
    QTest::newRow("fractional section width")
            << false << QStringList{ "LEStrB" } << QStringList{ "50.5" }
            << "'50,5' is not a valid integer value.";
    QTest::newRow("arithmetic failure")
            << false << QStringList{ "LEStrB", "LEStrH" } << QStringList{ "1", "2" }
            << "Floating point division by zero.";
}

void TestUMain::errorShowsTheErrorDisplayAndKeepsTheReport()
{
    QFETCH(bool, givenLoads);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, typed);
    QFETCH(QString, message);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    if (givenLoads)
        QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QVERIFY(!FMorvalet->Report->document()->isEmpty());
    const QString report = FMorvalet->Report->toHtml();

    QStringList before;
    for (int i = 0; i < fields.size(); ++i) {
        // The original texts are saved in the order of the fields, so that the loop at the end can
        // put each one back where it came from.
        before << Edit(fields[i])->text();
        Retype(Edit(fields[i]), typed[i]);
    }
    watcher.ExpectMessageBox();
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);

    QCOMPARE(watcher.Boxes().size(), 1);
    const TBoxRecord &box = watcher.Boxes().front();
    QCOMPARE(box.Caption, "Морвалет 1.1");
    QCOMPARE(box.Text, message);
    QCOMPARE(box.Icon, QMessageBox::Critical);
    QCOMPARE(box.Buttons, QStringList{ "OK" });
    QCOMPARE(box.Modality, Qt::ApplicationModal);
    // The earlier report survives the failed run with its colours, which is why the HTML is
    // compared.
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), FMorvalet->Button1, 2000);

    // The window works on: the same command runs again once the texts are put right.
    for (int i = 0; i < fields.size(); ++i)
        Retype(Edit(fields[i]), before[i]);
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    // With the original input restored, the new run has to give the same HTML as the first.
    // Anything left over from the failed run would show as a difference.
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QCOMPARE(watcher.Unexpected(), 0);
}

// The texts, the mode and the grade each make the report stale; putting them back as calculated,
// or calculating again, makes it current.
void TestUMain::staleNoteFollowsTheInputOfTheShownRun()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QLabel *note = FMorvalet->ReportState;
    QCOMPARE(note->text(), "Данные изменены после расчета");
    QCOMPARE(note->accessibleName(), "Состояние отчета");
    QVERIFY(note->testAttribute(Qt::WA_TransparentForMouseEvents));
    Calculate();
    const QString report = FMorvalet->Report->toHtml();
    // A fresh report matches its input, so the note starts hidden. The following steps each change
    // one kind of input and put it back.
    QVERIFY(!note->isVisible());

    Retype(FMorvalet->LEStrB, "40");
    QVERIFY(note->isVisible());
    // The report itself stays as it is, colours and all.
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    // Restoring the text hides the note without a new run, so the note depends on a comparison
    // with the input of the shown run and not on whether anything was ever edited.
    Retype(FMorvalet->LEStrB, "50");
    QVERIFY(!note->isVisible());

    QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    QVERIFY(note->isVisible());
    QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    QVERIFY(!note->isVisible());

    FMorvalet->CBSort->setFocus();
    // Down leads from grade 2 to grade 3 and Up back to 2, the grade of the calculation.
    QTest::keyClick(FMorvalet->CBSort, Qt::Key_Down);
    QVERIFY(note->isVisible());
    QTest::keyClick(FMorvalet->CBSort, Qt::Key_Up);
    QVERIFY(!note->isVisible());

    // The next calculation makes the report current again.
    Retype(FMorvalet->LEA, "3,5");
    QVERIFY(note->isVisible());
    Calculate();
    QVERIFY(!note->isVisible());
    // 3 was the span of the first run, but the report now belongs to 3,5, so the old value counts
    // as a change. The comparison is with the latest run, not with the initial texts.
    Retype(FMorvalet->LEA, "3");
    QVERIFY(note->isVisible());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::staleNoteIsNotShownWithAnEmptyReport()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QLabel *note = FMorvalet->ReportState;
    // No run yet.
    Retype(FMorvalet->LEA, "4");
    QVERIFY(!note->isVisible());

    // A file's input empties the report: there is nothing to be stale, before or after an edit.
    QTemporaryDir folder;
    const QString path = folder.filePath("крыша.morvalet");
    TRafterInput input = DefaultInput(',');
    // The file differs from the window's initial texts in span A, so opening it really changes the
    // input.
    input.TextA = "3,5";
    WriteFile(path, QByteArray::fromStdString(FormatRafterFile(TRafterFile{ input, ',' })));
    Calculate();
    // The note is made visible first; otherwise its absence after opening the file could simply
    // mean that it had not been shown before.
    Retype(FMorvalet->LEA, "5");
    QVERIFY(note->isVisible());
    QVERIFY(FMorvalet->OpenRafterFile->Open(path));
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QVERIFY(!note->isVisible());
    // Editing after the file was opened makes the input differ again, yet with no report on show
    // the note has to stay hidden.
    Retype(FMorvalet->LEA, "4");
    QVERIFY(!note->isVisible());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::staleNoteStandsClearOfTheVerdicts_data()
{
    QTest::addColumn<QString>("spanA");
    // The verdicts differ in wording and length, so the row selects which pair of lines has to fit
    // beside the note.
    QTest::newRow("strength fails") << "3";
    QTest::newRow("both fail") << "6";
    QTest::newRow("both pass") << "1";
}

// The note sits over the report box's top right corner, and the verdicts of the first two lines
// end left of it.
void TestUMain::staleNoteStandsClearOfTheVerdicts()
{
    QFETCH(QString, spanA);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Retype(FMorvalet->LEA, spanA);
    Calculate();
    // Appending a digit gives a span that differs from the calculated one for every row, 3
    // becoming 31. That makes the report stale while the lines of the first span stay on show.
    Retype(FMorvalet->LEA, spanA + "1");
    QLabel *note = FMorvalet->ReportState;
    QVERIFY(note->isVisible());
    // In window coordinates the box covers x from 8 to 640 and y from 272 to 408. The note spans x
    // 440 to 635 and y 275 to 289, so it lies inside near the top right corner.
    QCOMPARE(note->geometry(), QRect(440, 275, 196, 15));
    QVERIFY(FMorvalet->Report->geometry().contains(note->geometry()));
    QWidget *viewport = FMorvalet->Report->viewport();
    QTextBlock block = FMorvalet->Report->document()->firstBlock();
    for (int line = 0; line < 2; ++line, block = block.next()) {
        QVERIFY(block.isValid() && !block.text().isEmpty());
        const QTextLayout *layout = block.layout();
        // A wrapped verdict would have a second line that the check below does not look at, so one
        // line is required first.
        QCOMPARE(layout->lineCount(), 1);
        // naturalTextRect covers the text itself, while the line's full rectangle would reach
        // across the box. It is relative to the block's layout, so the layout's position is added
        // to get document coordinates; these match the viewport as long as the text is not
        // scrolled.
        const QRectF shown = layout->lineAt(0).naturalTextRect().translated(layout->position());
        // The note is placed in the window's coordinates, so the end of the text has to be mapped
        // there before the two are compared.
        const QPoint right = viewport->mapTo(FMorvalet, shown.topRight().toPoint());
        QVERIFY2(right.x() < note->x(), qPrintable(block.text()));
    }
    QCOMPARE(watcher.Unexpected(), 0);
}

// The mouse reaches the report through the note: a drag that starts under it selects text.
void TestUMain::reportIsSelectedWithTheMouseUnderTheStaleNote()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    Retype(FMorvalet->LEA, "4");
    QLabel *note = FMorvalet->ReportState;
    QVERIFY(note->isVisible());
    const QPoint start = note->geometry().center();
    // childAt skips widgets that are transparent to the mouse, so it returns the text area below
    // the note and not the note.
    QCOMPARE(FMorvalet->childAt(start), FMorvalet->Report->viewport());
    QWindow *window = FMorvalet->windowHandle();
    // The events go to the window and not to a widget, so Qt chooses the receiver by position.
    // Sent straight to the viewport, they would pass even if the note blocked the mouse.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    // The drag ends near the left edge and lower down, still inside the box, so it crosses several
    // characters and has to leave a selection.
    QTest::mouseMove(window, QPoint(12, 300));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(12, 300));
    QVERIFY(FMorvalet->Report->textCursor().hasSelection());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::staleReportIsDrawnInGrey_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a text") << "text";
    QTest::newRow("the mode") << "mode";
    QTest::newRow("the grade") << "grade";
}

// While the note shows, every line is drawn in one readable grey; the lines keep their texts and
// their verdict colours, which are drawn again once the report is current.
void TestUMain::staleReportIsDrawnInGrey()
{
    QFETCH(QString, change);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    const QList<TShownLine> lines = ShownReport();
    const QImage current = DrawnReport();
    // Shows that the drawn report has coloured ink at all. Without this, the count of zero for the
    // stale report would prove nothing.
    QVERIFY(ColouredPixels(current) > 100);

    // One function makes the change and undoes it. The mode needs no distinction, as the same key
    // toggles it either way; for the grade, index 1 is the initial grade 2 and index 0 is grade 1.
    const auto makeChange = [&change](bool back) {
        if (change == "text")
            Retype(FMorvalet->LEA, back ? "3" : "4");
        else if (change == "mode")
            QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
        else
            FMorvalet->CBSort->setCurrentIndex(back ? 1 : 0);
    };
    makeChange(false);
    QVERIFY(FMorvalet->ReportState->isVisible());
    // Drawn anew after the change, since the picture taken before is a copy and does not follow
    // the widget.
    const QImage stale = DrawnReport();
    QCOMPARE(ColouredPixels(stale), 0);
    // The ink is a neutral grey, lighter than black yet readable on the box's ground.
    const QColor ink = DarkestPixel(stale);
    const QColor ground = FMorvalet->Report->palette().color(QPalette::Base);
    // Channels within 2 of each other count as neutral, which leaves room for rounding in the
    // colour or its blending.
    QVERIFY2(std::abs(ink.red() - ink.green()) <= 2 && std::abs(ink.green() - ink.blue()) <= 2,
             qPrintable(ink.name()));
    // The two bounds enclose the grey: enough contrast to be read, and less than 7 so that it
    // clearly differs from the nearly black ink of ordinary text.
    QCOMPARE_GE(ContrastRatio(ink, ground), kReadableContrast);
    QCOMPARE_LT(ContrastRatio(ink, ground), 7.0);
    // Only the drawing greys: the lines, what is copied from them, and the run keep their colours.
    QCOMPARE(ShownReport(), lines);
    QCOMPARE(QColor(QRgb(FMorvalet->LastRun()->ReportLines.front().Colour)), kRed);

    makeChange(true);
    QVERIFY(FMorvalet->ReportState->isHidden());
    // Whole pictures are compared, so the restored report has to match the original pixel for
    // pixel, not merely contain some colour again.
    QCOMPARE(DrawnReport(), current);

    // A new calculation from the changed input shows its own report in its own colours.
    makeChange(false);
    QCOMPARE(ColouredPixels(DrawnReport()), 0);
    Calculate();
    QVERIFY(ColouredPixels(DrawnReport()) > 100);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::staleNoteIsBoldOnATintClearOfTheLinesAndDescribed_data()
{
    QTest::addColumn<QString>("spanA");
    QTest::newRow("strength fails") << "3";
    // Span A of 6 makes the moment and deflection figures larger and their lines longer, which
    // leaves the least room beside the note.
    QTest::newRow("both fail, the longest lines") << "6";
}

// The note is bold dark text on a light warm tint that hides no part of any line, and a screen
// reader says what it says.
void TestUMain::staleNoteIsBoldOnATintClearOfTheLinesAndDescribed()
{
    QFETCH(QString, spanA);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Retype(FMorvalet->LEA, spanA);
    Calculate();
    Retype(FMorvalet->LEA, spanA + "1");
    QLabel *note = FMorvalet->ReportState;
    QVERIFY(note->isVisible());

    // QFontInfo describes the font actually in use, whereas QFont would only repeat what was asked
    // for, even if no bold face were available.
    QVERIFY(QFontInfo(note->font()).bold());
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(note);
    QVERIFY(accessible);
    // The name says what the element is and the description what it reports at the moment, so both
    // are needed for the spoken version to match the visible one.
    QCOMPARE(accessible->text(QAccessible::Name), "Состояние отчета");
    QCOMPARE(accessible->text(QAccessible::Description), "Данные изменены после расчета");

    const QImage drawn = note->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The ground takes up more of the label than its letters do, so the commonest colour is the
    // tint and the darkest is the ink.
    const QColor tint = CommonestPixel(drawn);
    const QColor ground = FMorvalet->Report->palette().color(QPalette::Base);
    // Lightness runs up to 255, so above 200 is a light colour, and more red than blue makes it
    // warm. It also has to differ from the box's own ground, or the note would not stand out.
    QVERIFY2(tint != ground && tint.lightness() > 200 && tint.red() > tint.blue(),
             qPrintable(tint.name()));
    QCOMPARE_GE(ContrastRatio(DarkestPixel(drawn), tint), kReadableContrast);

    // No line of the report runs under it.
    QWidget *viewport = FMorvalet->Report->viewport();
    // Goes over all blocks and each laid-out line in them, so a wrapped line is checked too.
    // staleNoteStandsClearOfTheVerdicts looks only at the first two lines, but asks that they end
    // to the left of the note.
    for (QTextBlock block = FMorvalet->Report->document()->firstBlock(); block.isValid();
         block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int line = 0; line < layout->lineCount(); ++line) {
            const QRectF shown = layout->lineAt(line).naturalTextRect().translated(
                    layout->position());
            // The top left corner is mapped to the window and the size kept, since mapping between
            // widgets shifts coordinates without scaling them.
            const QRect inWindow(viewport->mapTo(FMorvalet, shown.topLeft().toPoint()),
                                 shown.size().toSize());
            // Blank lines are let through because they have no text that the note could cover.
            QVERIFY2(block.text().isEmpty() || !inWindow.intersects(note->geometry()),
                     qPrintable(block.text()));
        }
    }
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::keysPressOnlyTheFocusedButton_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    // Whether the key fills the report. Opening another window and calculating exclude each other
    // in these rows, so a key that did both would fail.
    QTest::addColumn<bool>("calculates");
    QTest::addColumn<QString>("opens"); // the title of the window the key opens, if any
    const QString none;
    const QString about = "О программе";
    const QString section = "Подбор сечения";
    QTest::newRow("Enter on Расчет") << "Button1" << int(Qt::Key_Return) << true << none;
    QTest::newRow("keypad Enter on Расчет") << "Button1" << int(Qt::Key_Enter) << true << none;
    QTest::newRow("Space on Расчет") << "Button1" << int(Qt::Key_Space) << true << none;
    QTest::newRow("Enter on О программе") << "Button2" << int(Qt::Key_Return) << false << about;
    QTest::newRow("Space on О программе") << "Button2" << int(Qt::Key_Space) << false << about;
    QTest::newRow("Enter on Подбор сечения")
            << "ButtonSection" << int(Qt::Key_Return) << false << section;
    QTest::newRow("Space on Подбор сечения")
            << "ButtonSection" << int(Qt::Key_Space) << false << section;
    QTest::newRow("Escape on Расчет") << "Button1" << int(Qt::Key_Escape) << false << none;
    QTest::newRow("Escape on Подбор сечения")
            << "ButtonSection" << int(Qt::Key_Escape) << false << none;
    // The rows for fields and for the mode switch expect nothing to happen, which guards against a
    // default button that would answer Enter from anywhere in the window.
    QTest::newRow("Enter in a field") << "LEA" << int(Qt::Key_Return) << false << none;
    QTest::newRow("Enter in a given load") << "LEqr" << int(Qt::Key_Return) << false << none;
    QTest::newRow("Enter on the mode switch") << "CB1" << int(Qt::Key_Return) << false << none;
    QTest::newRow("Escape in a field") << "LEA" << int(Qt::Key_Escape) << false << none;
}

void TestUMain::keysPressOnlyTheFocusedButton()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, calculates);
    QFETCH(QString, opens);
    const TRunningProgram program;
    TModalWatcher watcher;
    // LEqr is disabled at the start and could not take the focus, so this row has to switch the
    // mode first.
    if (focus == "LEqr")
        QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    QString shown;
    if (!opens.isEmpty()) {
        // Registered before the key press, which does not return while the modal window is open.
        // The callback notes the title and closes the window; shown is captured by reference and
        // outlives the call.
        watcher.Expect([&shown](QWidget &modal) {
            shown = modal.windowTitle();
            modal.close();
        });
    }
    QWidget *control = Control(focus);
    control->setFocus();
    QTest::keyClick(control, Qt::Key(key));

    QCOMPARE(!FMorvalet->Report->document()->isEmpty(), calculates);
    QCOMPARE(shown, opens);
    // An expected window that did not open would still be pending here, and one that opened
    // without being expected would be counted on the next line.
    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUMain::reportIsSelectableButReadOnly()
{
    const TRunningProgram program(RussianLocale());
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    const QString text = FMorvalet->Report->toPlainText();

    // Mouse events of a scroll area belong to its viewport, while the keys below go to the text
    // box itself, which holds the focus.
    QTest::mouseClick(FMorvalet->Report->viewport(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), FMorvalet->Report);
    QTest::keyClicks(FMorvalet->Report, "xyz");
    // Deleting keys are tried as well as letters, because they change a text without typing a
    // character.
    QTest::keyClick(FMorvalet->Report, Qt::Key_Delete);
    QTest::keyClick(FMorvalet->Report, Qt::Key_Backspace);
    QCOMPARE(FMorvalet->Report->toPlainText(), text);

    QTest::keyClick(FMorvalet->Report, Qt::Key_A, Qt::ControlModifier);
    // The selection is converted through a document fragment because selectedText() separates
    // paragraphs with U+2029 and not with a line feed, and would not equal toPlainText().
    QCOMPARE(FMorvalet->Report->textCursor().selection().toPlainText(), text);
}

void TestUMain::everyInputExplainsItselfOnHoverAndToAScreenReader_data()
{
    // What each text must say: the value, its unit, where it matters.
    QTest::addColumn<QStringList>("phrases");
    // Stores the phrases under the control's name, which the test uses to find the control. Only
    // key phrases are fixed, so the rest of a tooltip can be reworded freely.
    const auto row = [](const char *control, std::initializer_list<const char *> phrases) {
        QStringList list;
        for (const char *phrase : phrases)
            list << QString::fromUtf8(phrase);
        QTest::newRow(control) << list;
    };
    row("CB1", { "q(расч)", "q(норм)", "собираются", "снега" });
    row("LEqr", { "Расчетная нагрузка", "кг на метр горизонтальной проекции", "прочность" });
    row("LEqn", { "Нормативная нагрузка", "кг на метр горизонтальной проекции", "прогиб" });
    row("LEA", { "Пролет А", "горизонтальная проекция", "от нижней опоры до средней", ", м." });
    row("LEB", { "Пролет В", "горизонтальная проекция", "от средней опоры до верхней", ", м." });
    row("LESnow", { "снеговая нагрузка", "кг на м2 горизонтальной проекции", "уклон" });
    row("LEYf", { "Коэффициент надежности по нагрузке для снега", "умножается снеговая нагрузка" });
    row("LEUgol", { "Угол наклона", "градусы" });
    row("LEPokr", { "покрытия", "кг на м2" });
    row("LEStrB", { "Ширина сечения стропильной ноги", "мм", "целое", "момент сопротивления" });
    row("LEStrH", { "Высота сечения стропильной ноги", "мм", "целое", "момент инерции" });
    row("LEStrStep", { "Шаг стропильных ног", "мм" });
    row("LEObrB", { "Ширина", "обрешетки", "мм" });
    row("LEObrH", { "Высота", "обрешетки", "мм" });
    row("LEObrStep", { "Шаг", "обрешетки", "мм" });
    row("CBSort", { "Сорт древесины", "таблице расчетных сопротивлений", "изгибу" });
}

void TestUMain::everyInputExplainsItselfOnHoverAndToAScreenReader()
{
    QFETCH(QStringList, phrases);
    const TRunningProgram program;
    QWidget *control = Control(QTest::currentDataTag());
    const QString tip = control->toolTip();
    // Case is ignored because the same phrase may begin a sentence or stand inside one; on failure
    // the message shows the missing phrase together with the whole tooltip.
    for (const QString &phrase : phrases)
        QVERIFY2(tip.contains(phrase, Qt::CaseInsensitive), qPrintable(phrase + " in: " + tip));
    // A tooltip, not a manual: two short sentences at most.
    QVERIFY2(tip.size() <= 180, qPrintable(tip));

    // A screen reader gets the text through the accessible description, so it has to be the same
    // as the one shown on hovering.
    QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description), tip);
    // The caption beside the control says the same.
    if (const auto *edit = qobject_cast<const TLabeledEdit *>(control))
        QCOMPARE(edit->EditLabel()->toolTip(), tip);
    // The grade's caption is a separate label and not part of a TLabeledEdit, so it is compared on
    // its own.
    if (control == FMorvalet->CBSort)
        QCOMPARE(FMorvalet->Label1->toolTip(), tip);

    // Hovering shows it, whether the control is enabled or not.
    const QPoint place(5, 5);
    // Sending the tooltip request directly avoids waiting for the hover delay and moving the real
    // pointer. The event needs the position both in the control and on the screen, where the
    // tooltip is placed.
    QHelpEvent hover(QEvent::ToolTip, place, control->mapToGlobal(place));
    QApplication::sendEvent(control, &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    // The tooltip is shared by the whole application; left open, it could make the visibility
    // check of the next row pass too early.
    QToolTip::hideText();
}

void TestUMain::fileButtonDropsDownTheFileCommands()
{
    const TRunningProgram program;
    QCOMPARE(FMorvalet->ButtonFile->text(), "Файл");
    QVERIFY(!FMorvalet->ButtonFile->isDefault());
    QCOMPARE(FMorvalet->ButtonFile->menu(), FMorvalet->MenuFile);
    // The commands in groups, parted by separators, up to the recent files.
    QList<QStringList> groups{ {} };
    for (const QAction *action : FMorvalet->MenuFile->actions()) {
        if (action->isSeparator()) {
            groups.append(QStringList());
            continue;
        }
        // A command without a shortcut ends in the blank that joins the two parts, which is why
        // the expected text "Материалы… " has one. Actions are taken whether visible or not.
        groups.back() << action->text() + " " + action->shortcut().toString();
    }
    QCOMPARE(groups.size(), 3);
    QCOMPARE(groups.at(0),
             (QStringList{ "Открыть… Ctrl+O", "Сохранить Ctrl+S", "Сохранить как… Ctrl+Shift+S",
                           "Сведения об объекте… ", "Материалы… " }));
    QCOMPARE(groups.at(1), (QStringList{ "Печать… Ctrl+P", "Экспорт в PDF… " }));
    // The last group is checked by its count alone, as the texts of its entries depend on which
    // files were opened before.
    QCOMPARE(groups.at(2).size(), kRecentFileCount);
}

// Supplies main() with a QApplication, which the widgets need, and runs the slots of the class.
// The .moc file is included after it because a class with Q_OBJECT defined in a source file needs
// its generated code in the same translation unit.
QTEST_MAIN(TestUMain)
#include "UMainTest.moc"
