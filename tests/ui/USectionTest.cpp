#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/SelectionColours.h"
#include "ui/UMain.h"
#include "ui/USection.h"
#include "ui/WindowStyle.h"

#include "calc/SafeRange.h"
#include "calc/SectionSelection.h"
#include "run/SafeRangeWording.h"
#include "tests/calc/DefaultInput.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>

// The section window "Подбор сечения", opened from the main window with real keys, and what
// choosing in it, or not, does to the main window. The lists and reports expected below were
// worked out once and are written down; the test never asks the calculation it checks, except
// for the safe ranges of whole rows, which are compared with the calculation of one section.

namespace {

// The fourteen edits' texts, the mode and the grade: what must not change when nothing is chosen.
QStringList MainWindowState()
{
    QStringList state;
    for (const TLabeledEdit *edit : FMorvalet->findChildren<TLabeledEdit *>())
        state << edit->objectName() + '=' + edit->text();
    state << QStringLiteral("CB1=%1").arg(FMorvalet->CB1->isChecked());
    state << "CBSort=" + FMorvalet->CBSort->currentText();
    return state;
}

// One row of the list as shown: its seven cells of the selection joined by " | ". The safe
// ranges' cells fill in later and are checked on their own.
QString RowText(const QTreeWidgetItem &item)
{
    QStringList cells;
    for (int column = 0; column < TFSection::colSafeSpanA; ++column)
        cells << item.text(column);
    return cells.join(QStringLiteral(" | "));
}

QList<QTreeWidgetItem *> VisibleItems(const TFSection &window)
{
    QList<QTreeWidgetItem *> items;
    for (int index = 0; index < window.ListSections->topLevelItemCount(); ++index) {
        QTreeWidgetItem *item = window.ListSections->topLevelItem(index);
        if (!item->isHidden())
            items << item;
    }
    return items;
}

QStringList VisibleRows(const TFSection &window)
{
    QStringList rows;
    for (const QTreeWidgetItem *item : VisibleItems(window))
        rows << RowText(*item);
    return rows;
}

QString CurrentRow(const TFSection &window)
{
    const QTreeWidgetItem *item = window.ListSections->currentItem();
    return item ? RowText(*item) : QString();
}

const QTreeWidgetItem *FindRow(const TFSection &window, const QString &size)
{
    const QList<QTreeWidgetItem *> found = window.ListSections->findItems(size, Qt::MatchExactly,
                                                                          TFSection::colSize);
    return found.size() == 1 ? found.front() : nullptr;
}

// Every cell of the row is drawn in the list's own text colour: no colour of its own.
bool InListColour(const QTreeWidgetItem &item)
{
    for (int column = 0; column < item.columnCount(); ++column)
        if (item.data(column, Qt::ForegroundRole).isValid())
            return false;
    return true;
}

// The least contrast of the row's text against each background the list draws it on: the
// plain and the alternate row, and the selection, with the keyboard in the window or elsewhere.
// A cell's own foreground is used where it has one, the list's text colour where not; a
// selected row is drawn in the highlighted text colour whatever the cell's own.
double LeastContrast(const TFSection &window, const QTreeWidgetItem &item)
{
    const QPalette palette = window.ListSections->palette();
    double least = std::numeric_limits<double>::infinity();
    for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
        for (int column = 0; column < item.columnCount(); ++column) {
            const QVariant own = item.data(column, Qt::ForegroundRole);
            const QColor text = own.isValid() ? own.value<QBrush>().color()
                                              : palette.color(group, QPalette::Text);
            for (const QPalette::ColorRole background : { QPalette::Base, QPalette::AlternateBase })
                least = std::min(least, ContrastRatio(text, palette.color(group, background)));
            least = std::min(least,
                             ContrastRatio(palette.color(group, QPalette::HighlightedText),
                                           palette.color(group, QPalette::Highlight)));
        }
    }
    return least;
}

bool IsBold(const QTreeWidgetItem &item)
{
    for (int column = 0; column < item.columnCount(); ++column)
        if (!item.font(column).bold())
            return false;
    return true;
}

// Whether a cell shows its whole text: wrapped at its column's width within the cell's margins,
// no word is wider than the column and the lines fit the row's height.
// The room a cell's text leaves on either side, together.
int CellMargins(const QTreeWidget &list)
{
    return 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
}

bool CellIsWhole(const QTreeWidget &list, QTreeWidgetItem &item, int column)
{
    const int width = list.columnWidth(column) - CellMargins(list);
    const QRect needed = QFontMetrics(item.font(column))
                                 .boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap,
                                               item.text(column));
    return needed.width() <= width && needed.height() <= list.visualItemRect(&item).height();
}

// The faults of the list's cells and titles: a title wider than its column, a cell cut off.
QStringList CutCells(const QTreeWidget &list)
{
    QStringList faults;
    for (int column = 0; column < list.columnCount(); ++column) {
        if (list.columnWidth(column) < list.header()->sectionSizeHint(column))
            faults << QString("the title of column %1 is cut off").arg(column);
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            QTreeWidgetItem *item = list.topLevelItem(row);
            if (!item->isHidden() && !CellIsWhole(list, *item, column))
                faults << QString("%1 in column %2 is cut off").arg(item->text(0)).arg(column);
        }
    }
    return faults;
}

// A double-click as the mouse gives it: a click, then the second press as a double-click.
void DoubleClick(QTreeWidget &list, const QTreeWidgetItem &item)
{
    const QPoint centre = list.visualItemRect(&item).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Queues inside for the section window, once it is open and has the keyboard; anything else
// that opens modally is recorded as unexpected. The watcher closes the window if inside does not.
void ExpectSectionWindow(TModalWatcher &watcher, std::function<void(TFSection &)> inside)
{
    watcher.Expect([inside](QWidget &modal) {
        auto *window = qobject_cast<TFSection *>(&modal);
        if (!window) {
            qWarning("a modal window other than the section window opened: %s",
                     qPrintable(modal.windowTitle()));
            return;
        }
        // Not qWaitForWindowActive: a window counts as active there while the main window, its
        // transient parent, still has the keyboard.
        if (!QTest::qWaitFor([window] { return QApplication::activeWindow() == window; })) {
            qWarning("the section window did not become active");
            return;
        }
        inside(*window);
    });
}

// Moves the focus to "Подбор сечения" and presses it with the Space bar.
void PressSectionButton()
{
    FMorvalet->ButtonSection->setFocus();
    QTest::keyClick(FMorvalet->ButtonSection, Qt::Key_Space);
}

// The window's own texts: 3 m and 2 m, 30 degrees, 120 kg/m2 of snow and so on, grade 2. 50 of
// the 72 standard sections pass both checks; these are the first six and the last of them as the
// window lists them, with a decimal comma.
const QStringList kDefaultPassingHead = {
    "40 × 200 | 5,00 | 80,0 | 14,61 | 43,9 | А | самое легкое",
    "50 × 175 | 3,50 | 87,5 | 9,46 | 52,6 | А | проходит",
    "44 × 200 | 4,55 | 88,0 | 25,79 | 40,1 | А | проходит",
    "40 × 225 | 5,63 | 90,0 | 44,65 | 31,0 | А | проходит",
    "44 × 225 | 5,11 | 99,0 | 58,72 | 28,3 | А | проходит",
    "40 × 250 | 6,25 | 100,0 | 78,09 | 22,7 | А | проходит",
};
const QString kDefaultPassingLast = "250 × 250 | 1,00 | 625,0 | 1022,77 | 4,3 | А | проходит";

const QString kDefaultSummary
        = "Самое легкое стандартное сечение, которое проходит по прочности и по прогибу: "
          "40 × 200 мм. Выберите сечение и нажмите «Принять»: его ширина и высота будут "
          "записаны в исходные данные и рассчитаны.";

// The summary of a thickness entry with a passing section: which sections, and the lightest.
QString ThicknessSummary(const QString &which, const QString &lightest)
{
    return "Самое легкое стандартное сечение " + which
            + ", которое проходит по прочности и по прогибу: " + lightest
            + " мм. Выберите сечение и нажмите «Принять»: его ширина и высота будут записаны в "
              "исходные данные и рассчитаны.";
}

const QString kNoPassSummary = "Ни одно стандартное сечение не проходит по прочности и по "
                               "прогибу. В списке все сечения и то, что они не проходят.";

// The reports of three sections that pass with the window's other texts as they start.
const QList<TShownLine> kReport40x200 = {
    Green("Прочность обеспечена."),
    Green("По прогибам сечение проходит."),
    Green(""),
    Green("Максимальный момент 242,0 кг*м. Несущая способность 277,3 кг*м. Запас 14,61%."),
    Green("Максимальный прогиб 7,6 мм (пролет А). Допустимый прогиб 17,3 мм."),
    Green(""),
    Green("Расчетные параметры."),
    Green("Момент сопротивления сечения W = 266,7 см3."),
    Green("Момент инерции сечения I = 2666,7 см4."),
    Green("Расчетное сопротивление на изгиб fmd = 10,4 МПа."),
};

const QList<TShownLine> kReport50x175 = {
    Green("Прочность обеспечена."),
    Green("По прогибам сечение проходит."),
    Green(""),
    Green("Максимальный момент 242,5 кг*м. Несущая способность 265,4 кг*м. Запас 9,46%."),
    Green("Максимальный прогиб 9,1 мм (пролет А). Допустимый прогиб 17,3 мм."),
    Green(""),
    Green("Расчетные параметры."),
    Green("Момент сопротивления сечения W = 255,2 см3."),
    Green("Момент инерции сечения I = 2233,1 см4."),
    Green("Расчетное сопротивление на изгиб fmd = 10,4 МПа."),
};

const QList<TShownLine> kReport44x200 = {
    Green("Прочность обеспечена."),
    Green("По прогибам сечение проходит."),
    Green(""),
    Green("Максимальный момент 242,5 кг*м. Несущая способность 305,1 кг*м. Запас 25,79%."),
    Green("Максимальный прогиб 6,9 мм (пролет А). Допустимый прогиб 17,3 мм."),
    Green(""),
    Green("Расчетные параметры."),
    Green("Момент сопротивления сечения W = 293,3 см3."),
    Green("Момент инерции сечения I = 2933,3 см4."),
    Green("Расчетное сопротивление на изгиб fmd = 10,4 МПа."),
};

// The safe ranges' cells of every row: "size: span A | spacing".
QStringList RangeCells(const TFSection &window)
{
    QStringList cells;
    for (int index = 0; index < window.ListSections->topLevelItemCount(); ++index) {
        const QTreeWidgetItem *item = window.ListSections->topLevelItem(index);
        cells << item->text(TFSection::colSize) + ": " + item->text(TFSection::colSafeSpanA) + " | "
                        + item->text(TFSection::colSafeSpacing);
    }
    return cells;
}

// The span table's cells and their tooltips as the calculation gives them for one section.
struct TExpectedRangeCells {
    QString SpanA;
    QString Spacing;
    QString SpanAToolTip;
    QString SpacingToolTip;
};

TExpectedRangeCells ExpectedRangeCells(const TRafterInput &input, char separator, TSectionSize size)
{
    const TSafeRanges ranges = FindSectionSafeRanges(input, separator, size).Ranges;
    // name as the middle of a sentence writes it: "пролет А".
    const auto toolTip = [separator](const QString &name, const char *unit, const TSafeRange &range,
                                     TRangeQuantity quantity) {
        if (range.LimitedBy == TRangeLimit::NoRange)
            return "Ни один " + name + " от "
                    + QString::fromStdString(GridText(quantity, 1, separator)) + " до "
                    + QString::fromStdString(GridText(quantity, GridSize(quantity), separator))
                    + ' ' + QString::fromUtf8(unit) + " не проходит по прочности и по прогибу";
        return name.left(1).toUpper() + name.mid(1) + ' '
                + QString::fromStdString(SafeRangeText(range, quantity, separator)) + ' '
                + QString::fromUtf8(unit) + "; дальше — "
                + QString::fromStdString(RangeLimitWords(range));
    };
    return { QString::fromStdString(SafeRangeText(ranges.SpanA, TRangeQuantity::SpanA, separator)),
             QString::fromStdString(
                     SafeRangeText(ranges.RafterSpacing, TRangeQuantity::RafterSpacing, separator)),
             toolTip("пролет А", "м", ranges.SpanA, TRangeQuantity::SpanA),
             toolTip("шаг стропил", "мм", ranges.RafterSpacing, TRangeQuantity::RafterSpacing) };
}

// How a section is chosen once the window is open with the lightest row current.
enum class TChoice { Enter, KeypadEnter, DownThenEnter, TabToAcceptThenSpace, DoubleClick };

} // namespace

Q_DECLARE_METATYPE(TChoice)

class TestUSection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsThePassingSectionsLightestFirstInTheUsersNumbers_data();
    void listsThePassingSectionsLightestFirstInTheUsersNumbers();
    void strengthColumnIsTheReportsReserveOrTheOverload_data();
    void strengthColumnIsTheReportsReserveOrTheOverload();
    void choosingASectionWritesItAndShowsItsReport_data();
    void choosingASectionWritesItAndShowsItsReport();
    void escapeOrCancelChangesNothing_data();
    void escapeOrCancelChangesNothing();
    void switchShowsTheFailingSectionsReadablyWithTheCheckTheyFail_data();
    void switchShowsTheFailingSectionsReadablyWithTheCheckTheyFail();
    void withNoPassingSectionTheWindowSaysSoAndListsThemAll();
    void stopsAsCalculateDoesAndOpensNoWindow_data();
    void stopsAsCalculateDoesAndOpensNoWindow();
    void failedRunIsListedWithItsErrorAndCannotBeChosen();
    void thicknessChoiceMovesTheLightestAndWhatIsAccepted_data();
    void thicknessChoiceMovesTheLightestAndWhatIsAccepted();
    void thicknessEntriesNeedAWholeWidth_data();
    void thicknessEntriesNeedAWholeWidth();
    void resizingGrowsTheList();
    void columnsShareTheWidth_data();
    void columnsShareTheWidth();
    void everyControlIsNamedExplainedAndWhole_data();
    void everyControlIsNamedExplainedAndWhole();
    void safeRangesFillInForTheTypedSectionAndEveryRow_data();
    void safeRangesFillInForTheTypedSectionAndEveryRow();
    void givenLoadsLeaveTheSpacingOut();
    void closingWhileTheRangesAreCalculatedStopsThemWithNoLateRow_data();
    void closingWhileTheRangesAreCalculatedStopsThemWithNoLateRow();
    void selectionColoursDarkenOnlyAHighlightTooLightForWhite_data();
    void selectionColoursDarkenOnlyAHighlightTooLightForWhite();
};

void TestUSection::listsThePassingSectionsLightestFirstInTheUsersNumbers_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("key");
    QTest::newRow("decimal comma, Space") << RussianLocale() << QChar(',') << int(Qt::Key_Space);
    QTest::newRow("decimal point, Enter") << QLocale::c() << QChar('.') << int(Qt::Key_Return);
}

void TestUSection::listsThePassingSectionsLightestFirstInTheUsersNumbers()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    QFETCH(int, key);
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    const QStringList state = MainWindowState();

    QString title;
    Qt::WindowModality modality = Qt::NonModal;
    QString summary;
    QStringList rows;
    QString current;
    QString focus;
    bool acceptEnabled = false;
    bool switchOffAndEnabled = false;
    bool onlyTheLightestIsBold = false;
    bool allInListColour = false;
    QStringList titles;
    QString notChecked;
    bool notCheckedShown = false;
    QString thickness;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        title = window.windowTitle();
        modality = window.windowModality();
        summary = window.LabelSummary->text();
        rows = VisibleRows(window);
        current = CurrentRow(window);
        focus = FocusName();
        acceptEnabled = window.ButtonAccept->isEnabled();
        switchOffAndEnabled = !window.CBFailing->isChecked() && window.CBFailing->isEnabled();
        const QList<QTreeWidgetItem *> items = VisibleItems(window);
        onlyTheLightestIsBold = !items.isEmpty() && IsBold(*items.front());
        allInListColour = true;
        for (const QTreeWidgetItem *item : items) {
            onlyTheLightestIsBold = onlyTheLightestIsBold
                    && (item == items.front()) == IsBold(*item);
            allInListColour = allInListColour && InListColour(*item);
        }
        for (int column = 0; column < TFSection::kColumnCount; ++column)
            // A long title is broken over two lines; its words are the title's.
            titles << window.ListSections->headerItem()->text(column).replace('\n', ' ');
        notChecked = window.LabelNotChecked->text();
        notCheckedShown = window.LabelNotChecked->isVisible()
                && window.rect().contains(window.LabelNotChecked->geometry());
        thickness = window.CBThickness->currentText();
        Press(Qt::Key_Escape);
    });
    FMorvalet->ButtonSection->setFocus();
    QTest::keyClick(FMorvalet->ButtonSection, Qt::Key(key));

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(title, "Подбор сечения");
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(summary, kDefaultSummary);
    QCOMPARE(rows.size(), 50);
    QStringList head = kDefaultPassingHead;
    QCOMPARE(rows.mid(0, head.size()), head.replaceInStrings(",", separator));
    QCOMPARE(rows.back(), QString(kDefaultPassingLast).replace(',', separator));
    QCOMPARE(current, rows.front());
    QCOMPARE(focus, "ListSections");
    QVERIFY(acceptEnabled);
    QVERIFY(switchOffAndEnabled);
    QVERIFY(onlyTheLightestIsBold);
    QVERIFY(allInListColour);
    QCOMPARE(titles,
             (QStringList{ "b × h, мм", "h / b", "Площадь, см²", "Запас прочности, %",
                           "Прогиб, % от допустимого", "Прогиб наибольший в пролете", "Итог",
                           "Пролет А, м", "Шаг, мм" }));
    // The document's words for what is not checked, lateral stability among them.
    QCOMPARE(notChecked,
             "Прочность проверена только по изгибу над средней опорой. Не проверены: изгиб в "
             "пролетах, скалывание, смятие на опорах, устойчивость, узлы и крепления.");
    QVERIFY(notCheckedShown);
    QCOMPARE(thickness, "любая");
    QCOMPARE(MainWindowState(), state);
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), "ButtonSection", 2000);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::strengthColumnIsTheReportsReserveOrTheOverload_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("overload"); // empty where the report states a reserve
    QTest::newRow("40 × 200, the lightest") << RussianLocale() << "40"
                                            << "200" << QString();
    QTest::newRow("44 × 200, decimal point") << QLocale::c() << "44"
                                             << "200" << QString();
    QTest::newRow("250 × 250, a reserve of four figures") << RussianLocale() << "250"
                                                          << "250" << QString();
    // The worked example fails strength; its report reads «Максимальный момент 241,7 кг*м.
    // Несущая способность 195,0 кг*м.», to one decimal. Unrounded, M = 241,654 and
    // Mпред = 195,000: N = (241,654 / 195,000 − 1) × 100 = 23,925 → 23,93 (from the rounded
    // numbers it would read 23,95).
    QTest::newRow("50 × 150 overloaded") << RussianLocale() << "50"
                                         << "150"
                                         << "23,93";
    QTest::newRow("50 × 150 overloaded, decimal point") << QLocale::c() << "50"
                                                        << "150"
                                                        << "23.93";
}

// The section typed into the main window and calculated there, then found in the list: its
// strength cell is the number after «Запас» in the report's fourth line, to its digits, or, when
// the report states none, the overload.
void TestUSection::strengthColumnIsTheReportsReserveOrTheOverload()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, overload);
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    Retype(FMorvalet->LEStrB, width);
    Retype(FMorvalet->LEStrH, height);
    Calculate();
    const QList<TShownLine> report = ShownReport();
    QCOMPARE(report.size(), 10);
    const QString moment = report[3].Text;
    static const QRegularExpression reserveWords(QStringLiteral(" Запас (.+)%\\.$"));
    const QRegularExpressionMatch reserve = reserveWords.match(moment);

    QString cell;
    QString header;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        header = window.ListSections->headerItem()->text(TFSection::colStrength).replace('\n', ' ');
        if (const QTreeWidgetItem *item = FindRow(window, width + " × " + height))
            cell = item->text(TFSection::colStrength);
        Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(header, "Запас прочности, %");
    if (overload.isEmpty()) {
        QVERIFY2(reserve.hasMatch(), qPrintable(moment));
        QCOMPARE(cell, reserve.captured(1));
    } else {
        QVERIFY2(!reserve.hasMatch(), qPrintable(moment));
        QCOMPARE(cell, "перегрузка " + overload + " %");
    }
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::choosingASectionWritesItAndShowsItsReport_data()
{
    QTest::addColumn<TChoice>("choice");
    QTest::addColumn<bool>("sectionTextsEmptied");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QList<TShownLine>>("report");
    QTest::newRow("Enter on the lightest") << TChoice::Enter << false << "40"
                                           << "200" << kReport40x200;
    QTest::newRow("keypad Enter") << TChoice::KeypadEnter << false << "40"
                                  << "200" << kReport40x200;
    QTest::newRow("down arrow, then Enter") << TChoice::DownThenEnter << false << "50"
                                            << "175" << kReport50x175;
    QTest::newRow("Принять reached with Tab, pressed with Space")
            << TChoice::TabToAcceptThenSpace << false << "40"
            << "200" << kReport40x200;
    QTest::newRow("double-click on the third row") << TChoice::DoubleClick << false << "44"
                                                   << "200" << kReport44x200;
    // The selection never reads the window's own section texts, nor would a missing one stop it.
    QTest::newRow("the window's own width and height emptied") << TChoice::Enter << true << "40"
                                                               << "200" << kReport40x200;
}

void TestUSection::choosingASectionWritesItAndShowsItsReport()
{
    QFETCH(TChoice, choice);
    QFETCH(bool, sectionTextsEmptied);
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QList<TShownLine>, report);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    // The worked example's report, which the chosen section's must replace.
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QCOMPARE(ShownReport().front().Text, "Прочность не обеспечена.");
    if (sectionTextsEmptied) {
        FMorvalet->LEStrB->clear();
        FMorvalet->LEStrH->clear();
    }

    bool closed = false;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        switch (choice) {
        case TChoice::Enter:
            Press(Qt::Key_Return);
            break;
        case TChoice::KeypadEnter:
            Press(Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case TChoice::DownThenEnter:
            Press(Qt::Key_Down);
            Press(Qt::Key_Return);
            break;
        case TChoice::TabToAcceptThenSpace:
            Press(Qt::Key_Tab);
            Press(Qt::Key_Tab);
            if (FocusName() != "ButtonAccept")
                return;
            Press(Qt::Key_Space);
            break;
        case TChoice::DoubleClick:
            DoubleClick(*window.ListSections, *VisibleItems(window).at(2));
            break;
        }
        closed = !window.isVisible();
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QVERIFY(closed);
    QCOMPARE(FMorvalet->LEStrB->text(), width);
    QCOMPARE(FMorvalet->LEStrH->text(), height);
    QCOMPARE(ShownReport(), report);
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), "ButtonSection", 2000);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::escapeOrCancelChangesNothing_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("Escape in the list") << QList<int>{ Qt::Key_Escape };
    QTest::newRow("Escape after moving down the list")
            << QList<int>{ Qt::Key_Down, Qt::Key_Down, Qt::Key_Escape };
    QTest::newRow("Escape on the switch, failing sections shown")
            << QList<int>{ Qt::Key_Tab, Qt::Key_Space, Qt::Key_Escape };
    QTest::newRow("Space on Отмена")
            << QList<int>{ Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Space };
    QTest::newRow("Enter on Отмена")
            << QList<int>{ Qt::Key_Backtab, Qt::Key_Backtab, Qt::Key_Return };
}

void TestUSection::escapeOrCancelChangesNothing()
{
    QFETCH(QList<int>, keys);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    QCOMPARE(ShownReport().size(), 10);
    const QString report = FMorvalet->Report->toHtml();
    const QStringList state = MainWindowState();

    bool closed = false;
    std::optional<TSectionSize> chosen;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        for (const int key : keys)
            Press(Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        closed = !window.isVisible();
        chosen = window.ChosenSection();
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QVERIFY(closed);
    QVERIFY(!chosen);
    QCOMPARE(MainWindowState(), state);
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QTRY_COMPARE_WITH_TIMEOUT(FocusName(), "ButtonSection", 2000);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::switchShowsTheFailingSectionsReadablyWithTheCheckTheyFail_data()
{
    QTest::addColumn<QString>("slope");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("lightest");
    QTest::newRow("strength")
            << "30"
            << "44 × 150"
            << "44 × 150 | 3,41 | 66,0 | перегрузка 40,47 % | 94,2 | А | не проходит: прочность"
            << "40 × 200";
    QTest::newRow("both checks")
            << "30"
            << "40 × 75"
            << "40 × 75 | 1,88 | 30,0 | перегрузка 511,93 % | 817,4 | А | не проходит: прочность, "
               "прогиб"
            << "40 × 200";
    // On a steep roof 40 x 100 carries the load but bends too far.
    QTest::newRow("deflection") << "55"
                                << "40 × 100"
                                << "40 × 100 | 2,50 | 40,0 | 8,31 | 167,4 | А | не проходит: прогиб"
                                << "40 × 125";
}

void TestUSection::switchShowsTheFailingSectionsReadablyWithTheCheckTheyFail()
{
    QFETCH(QString, slope);
    QFETCH(QString, failing);
    QFETCH(QString, row);
    QFETCH(QString, lightest);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Retype(FMorvalet->LEUgol, slope);

    QString shownRow;
    bool failingHiddenAtFirst = false;
    bool inListColour = false;
    double failingContrast = 0;
    double passingContrast = 0;
    int rowsShown = 0;
    QString firstRow;
    bool acceptOnFailing = true;
    bool stillOpenAfterEnter = false;
    QString currentAfterHiding;
    bool acceptAfterHiding = false;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        const QTreeWidgetItem *item = FindRow(window, failing);
        if (!item)
            return;
        failingHiddenAtFirst = item->isHidden();
        Press(Qt::Key_Tab);
        if (FocusName() != "CBFailing")
            return;
        Press(Qt::Key_Space);
        rowsShown = VisibleItems(window).size();
        firstRow = VisibleRows(window).front();
        shownRow = item->isHidden() ? QString() : RowText(*item);
        inListColour = InListColour(*item) && window.ListSections->alternatingRowColors();
        failingContrast = LeastContrast(window, *item);
        passingContrast = LeastContrast(window, *FindRow(window, lightest));

        // Back in the list, the lightest section of all fails: it cannot be accepted.
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        Press(Qt::Key_Home);
        acceptOnFailing = window.ButtonAccept->isEnabled();
        Press(Qt::Key_Return);
        stillOpenAfterEnter = window.isVisible() && !window.ChosenSection();

        // Hidden again, the failing row gives way to the lightest that passes.
        Press(Qt::Key_Tab);
        Press(Qt::Key_Space);
        currentAfterHiding = CurrentRow(window).section(" | ", 0, 0);
        acceptAfterHiding = window.ButtonAccept->isEnabled();
        Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QVERIFY(failingHiddenAtFirst);
    QCOMPARE(rowsShown, 72);
    QCOMPARE(firstRow.section(" | ", 0, 0), "40 × 75");
    QCOMPARE(shownRow, row);
    QVERIFY(inListColour);
    QCOMPARE_GE(failingContrast, kReadableContrast);
    QCOMPARE_GE(passingContrast, kReadableContrast);
    QVERIFY(!acceptOnFailing);
    QVERIFY(stillOpenAfterEnter);
    QCOMPARE(currentAfterHiding, lightest);
    QVERIFY(acceptAfterHiding);
    QCOMPARE(FMorvalet->LEStrB->text(), "50");
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::withNoPassingSectionTheWindowSaysSoAndListsThemAll()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Retype(FMorvalet->LEA, "12");
    QTest::mouseClick(FMorvalet->Button1, Qt::LeftButton);
    const QString report = FMorvalet->Report->toHtml();
    const QStringList state = MainWindowState();

    QString summary;
    bool switchOnAndFixed = false;
    QStringList rows;
    bool allReadable = false;
    bool acceptEnabled = true;
    bool stillOpenAfterEnter = false;
    QStringList tabStops;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        summary = window.LabelSummary->text();
        switchOnAndFixed = window.CBFailing->isChecked() && !window.CBFailing->isEnabled();
        rows = VisibleRows(window);
        allReadable = true;
        for (const QTreeWidgetItem *item : VisibleItems(window))
            allReadable = allReadable && InListColour(*item)
                    && LeastContrast(window, *item) >= kReadableContrast;
        acceptEnabled = window.ButtonAccept->isEnabled();
        Press(Qt::Key_Down);
        Press(Qt::Key_Return);
        stillOpenAfterEnter = window.isVisible();
        // Only the thickness, the list and "Отмена" take the focus: the rest has nothing to
        // offer.
        tabStops << FocusName();
        Press(Qt::Key_Tab);
        tabStops << FocusName();
        Press(Qt::Key_Tab);
        tabStops << FocusName();
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        Press(Qt::Key_Return);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(summary, kNoPassSummary);
    QVERIFY(switchOnAndFixed);
    QCOMPARE(rows.size(), 72);
    QCOMPARE(rows.front(),
             "40 × 75 | 1,88 | 30,0 | перегрузка 10739,94 % | 47724,3 | А | не проходит: "
             "прочность, "
             "прогиб");
    QCOMPARE(rows.back(),
             "250 × 250 | 1,00 | 625,0 | перегрузка 57,77 % | 254,0 | А | не проходит: прочность, "
             "прогиб");
    QVERIFY(allReadable);
    QVERIFY(!acceptEnabled);
    QVERIFY(stillOpenAfterEnter);
    QCOMPARE(tabStops, (QStringList{ "ListSections", "ButtonCancel", "CBThickness" }));
    QCOMPARE(MainWindowState(), state);
    QCOMPARE(FMorvalet->Report->toHtml(), report);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::stopsAsCalculateDoesAndOpensNoWindow_data()
{
    QTest::addColumn<bool>("givenLoads");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QMessageBox::Icon>("icon");
    QTest::addColumn<bool>("focusesField");
    QTest::newRow("missing span") << false << "LEA"
                                  << ""
                                  << "Укажите длину пролета А." << QMessageBox::NoIcon << true;
    QTest::newRow("missing normative load")
            << true << "LEqn"
            << ""
            << "Укажите нормативную нагрузку." << QMessageBox::NoIcon << true;
    QTest::newRow("not a number") << true << "LEqr"
                                  << "12a"
                                  << "'12a' is not a valid floating point value."
                                  << QMessageBox::Critical << false;
    QTest::newRow("two separators")
            << false << "LEA"
            << "1..5"
            << "'1,,5' is not a valid floating point value." << QMessageBox::Critical << false;
    QTest::newRow("zero span") << false << "LEA"
                               << "0"
                               << "Invalid floating point operation." << QMessageBox::Critical
                               << false;
}

void TestUSection::stopsAsCalculateDoesAndOpensNoWindow()
{
    QFETCH(bool, givenLoads);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QMessageBox::Icon, icon);
    QFETCH(bool, focusesField);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    if (givenLoads)
        QTest::keyClick(FMorvalet->CB1, Qt::Key_Space);
    auto *edit = FMorvalet->findChild<TLabeledEdit *>(field);
    QVERIFY(edit);
    Retype(edit, typed);
    const QStringList state = MainWindowState();

    // What "Расчет" shows for it, and then what "Подбор сечения" shows.
    for (QPushButton *button : { FMorvalet->Button1, FMorvalet->ButtonSection }) {
        watcher.ExpectMessageBox();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        QCOMPARE(watcher.Pending(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(FocusName(), focusesField ? field : button->objectName(), 2000);
    }

    QCOMPARE(watcher.Boxes().size(), 2);
    for (const TBoxRecord &box : watcher.Boxes()) {
        QCOMPARE(box.Caption, "Морвалет 1.1");
        QCOMPARE(box.Text, message);
        QCOMPARE(box.Icon, icon);
        QCOMPARE(box.Buttons, QStringList{ "OK" });
        QCOMPARE(box.Modality, Qt::ApplicationModal);
    }
    QCOMPARE(watcher.Boxes()[1].FrameGeometry, watcher.Boxes()[0].FrameGeometry);
    QCOMPARE(MainWindowState(), state);
    QVERIFY(FMorvalet->Report->document()->isEmpty());
    QCOMPARE(watcher.Unexpected(), 0);
}

// A run that fails for one section only is listed with its error, readable, and cannot be chosen.
// The selection is written by hand here: the window only writes out what it is given.
void TestUSection::failedRunIsListedWithItsErrorAndCannotBeChosen()
{
    TSectionCandidate failed;
    failed.Size = { 0, 150 };
    failed.AreaCm2 = 0;
    failed.Completed = false;
    failed.FailureKind = TErrorKind::ZeroDivide;
    failed.FailureMessage = "Floating point division by zero";

    TSectionCandidate noShare;
    noShare.Size = { 40, 75 };
    noShare.AreaCm2 = 30;
    noShare.HeightToWidth = 1.875f;
    noShare.Completed = true;
    noShare.DeflectionUtilisationPercent = Extended(12.34);
    noShare.Failed = FailedChecksOf({ TSectionCheckKind::Strength });
    noShare.Results.Beam.GoverningSpan = TBeamSpan::A;
    // Failing strength with no overload in numbers (no capacity was formed): a dash.

    // Failing strength by the overload the selection worked out, in the window's digits.
    TSectionCandidate overloaded = noShare;
    overloaded.Size = { 40, 100 };
    overloaded.AreaCm2 = 40;
    overloaded.HeightToWidth = 2.5f;
    overloaded.StrengthOverloadPercent = 7.5f;

    TSectionCandidate passing;
    passing.Size = { 44, 275 };
    passing.AreaCm2 = 121;
    passing.HeightToWidth = 6.25f;
    passing.Completed = true;
    passing.Failed = {};
    passing.Passes = true;
    passing.StrengthUtilisationPercent = Extended(42.44);
    passing.Results.Check.StrengthOk = passing.Results.Check.DeflectionOk = true;
    passing.Results.Check.Reserve = 1.3567f;
    passing.DeflectionUtilisationPercent = Extended(15.56);
    // The report names span B "(пролет Б)"; the list names it as the window's caption does.
    passing.Results.Beam.GoverningSpan = TBeamSpan::B;
    passing.Results.Beam.GoverningSpanLabel = kSpanBLabel;

    TSectionSelection selection;
    selection.Completed = true;
    selection.Candidates = { failed, noShare, overloaded, passing };
    selection.LightestPassing = 3;

    TRafterInput input = DefaultInput('.');
    input.TextRafterWidth = "44";
    TFSection window(selection, input, '.');
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QCOMPARE(VisibleRows(window),
             QStringList{ "44 × 275 | 6.25 | 121.0 | 135.67 | 15.6 | В | самое легкое" });
    QTest::keyClick(window.CBFailing, Qt::Key_Space);
    QCOMPARE(VisibleRows(window),
             (QStringList{ "0 × 150 | — | 0.0 | — | — | — | ошибка расчета: Floating point "
                           "division by zero.",
                           "40 × 75 | 1.88 | 30.0 | — | 12.3 | А | не проходит: прочность",
                           "40 × 100 | 2.50 | 40.0 | перегрузка 7.50 % | 12.3 | А | не проходит: "
                           "прочность",
                           "44 × 275 | 6.25 | 121.0 | 135.67 | 15.6 | В | самое легкое" }));
    const QTreeWidgetItem *error = window.ListSections->topLevelItem(0);
    QVERIFY(InListColour(*error));
    QCOMPARE_GE(LeastContrast(window, *error), kReadableContrast);
    QCOMPARE(error->toolTip(TFSection::colVerdict),
             "Расчет с этим сечением заканчивается ошибкой: Floating point division by zero.");

    window.ListSections->setFocus();
    QTest::keyClick(window.ListSections, Qt::Key_Home);
    QCOMPARE(window.ListSections->currentItem(), error);
    QVERIFY(!window.ButtonAccept->isEnabled());
    QTest::keyClick(window.ListSections, Qt::Key_Return);
    QVERIFY(window.isVisible());
    DoubleClick(*window.ListSections, *error);
    QVERIFY(window.isVisible());
    QVERIFY(!window.ChosenSection());

    QTest::keyClick(window.ListSections, Qt::Key_End);
    QVERIFY(window.ButtonAccept->isEnabled());
    QTest::keyClick(window.ListSections, Qt::Key_Return);
    QVERIFY(!window.isVisible());
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(window.ChosenSection());
    QCOMPARE(window.ChosenSection()->WidthMm, 44);
    QCOMPARE(window.ChosenSection()->HeightMm, 275);
}

void TestUSection::thicknessChoiceMovesTheLightestAndWhatIsAccepted_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("only"); // the one board thickness listed; 0 for any
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("acceptedWidth");
    QTest::addColumn<QString>("acceptedHeight");

    const QString lightest50 = "50 × 175 | 3,50 | 87,5 | 9,46 | 52,6 | А | самое легкое";
    const QString lightest44 = "44 × 200 | 4,55 | 88,0 | 25,79 | 40,1 | А | самое легкое";
    const QString only250 = "250 × 250 | 1,00 | 625,0 | 1022,77 | 4,3 | А | самое легкое";
    QTest::newRow("untouched: any board") << "50" << QList<int>{} << "любая" << 0 << kDefaultSummary
                                          << kDefaultPassingHead.front() << 50 << "40"
                                          << "200";
    // Five 50 mm boards pass, 50 x 175 the lightest.
    QTest::newRow("equal to 50") << "50" << QList<int>{ Qt::Key_Down }
                                 << "равна ширине сечения ноги (50 мм)" << 50
                                 << ThicknessSummary("толщиной 50 мм", "50 × 175") << lightest50
                                 << 5 << "50"
                                 << "175";
    // A standard thickness whatever the width typed: the 44 mm boards, four of which pass.
    QTest::newRow("44 мм with a width of 60")
            << "60" << QList<int>{ Qt::Key_Down, Qt::Key_Down, Qt::Key_Down } << "44 мм" << 44
            << ThicknessSummary("толщиной 44 мм", "44 × 200") << lightest44 << 4 << "44"
            << "200";
    QTest::newRow("the last, 250 мм")
            << "60" << QList<int>{ Qt::Key_End } << "250 мм" << 250
            << ThicknessSummary("толщиной 250 мм", "250 × 250") << only250 << 1 << "250"
            << "250";
    QTest::newRow("equal to 44") << "44" << QList<int>{ Qt::Key_Down }
                                 << "равна ширине сечения ноги (44 мм)" << 44
                                 << ThicknessSummary("толщиной 44 мм", "44 × 200") << lightest44
                                 << 4 << "44"
                                 << "200";
    // Read as the calculation reads it.
    QTest::newRow("equal to 0050")
            << "0050" << QList<int>{ Qt::Key_Down } << "равна ширине сечения ноги (50 мм)" << 50
            << ThicknessSummary("толщиной 50 мм", "50 × 175") << lightest50 << 5 << "50"
            << "175";
    QTest::newRow("there and back to any board")
            << "50" << QList<int>{ Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Up } << "любая"
            << 0 << kDefaultSummary << kDefaultPassingHead.front() << 50 << "40"
            << "200";
    // A whole number, but no standard board is that thick: nothing listed, nothing accepted.
    QTest::newRow("equal to 45, no such board")
            << "45" << QList<int>{ Qt::Key_Down } << "равна ширине сечения ноги (45 мм)" << 45
            << "Стандартного сечения толщиной 45 мм нет. Выберите другую толщину доски."
            << QString() << 0 << "45"
            << "150";
}

// The choice made with keys on the combo box itself; Enter there presses "Принять".
void TestUSection::thicknessChoiceMovesTheLightestAndWhatIsAccepted()
{
    QFETCH(QString, width);
    QFETCH(QList<int>, keys);
    QFETCH(QString, entry);
    QFETCH(int, only);
    QFETCH(QString, summary);
    QFETCH(QString, current);
    QFETCH(int, rows);
    QFETCH(QString, acceptedWidth);
    QFETCH(QString, acceptedHeight);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Retype(FMorvalet->LEStrB, width);

    QString focus;
    QString shownEntry;
    QString shownSummary;
    QString described;
    QString shownCurrent;
    int shownRows = -1;
    QStringList thicknessesListed;
    QStringList marked;
    bool acceptEnabled = false;
    bool closedByEnter = false;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        focus = FocusName();
        if (focus != "CBThickness")
            return;
        for (const int key : keys)
            Press(Qt::Key(key));
        shownEntry = window.CBThickness->currentText();
        shownSummary = window.LabelSummary->text();
        described = window.ListSections->accessibleDescription();
        shownCurrent = CurrentRow(window);
        shownRows = VisibleItems(window).size();
        // The failing ones too: a thickness lists none of another.
        window.CBFailing->setChecked(true);
        for (const QTreeWidgetItem *item : VisibleItems(window))
            thicknessesListed << item->text(TFSection::colSize).section(" × ", 0, 0);
        thicknessesListed.removeDuplicates();
        window.CBFailing->setChecked(false);
        // One row marked, hidden or not: the lightest of the entry.
        for (int index = 0; index < window.ListSections->topLevelItemCount(); ++index) {
            const QTreeWidgetItem *item = window.ListSections->topLevelItem(index);
            if (IsBold(*item) || item->text(TFSection::colVerdict) == "самое легкое")
                marked << item->text(TFSection::colSize);
        }
        acceptEnabled = window.ButtonAccept->isEnabled();
        Press(Qt::Key_Return);
        closedByEnter = !window.isVisible();
        if (!closedByEnter)
            Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(focus, "CBThickness");
    QCOMPARE(shownEntry, entry);
    QCOMPARE(shownSummary, summary);
    QCOMPARE(described, summary);
    QCOMPARE(shownCurrent, current);
    QCOMPARE(shownRows, rows);
    if (only == 0)
        QCOMPARE(thicknessesListed.size(), 11);
    else if (rows > 0)
        QCOMPARE(thicknessesListed, QStringList{ QString::number(only) });
    QCOMPARE(marked,
             current.isEmpty() ? QStringList() : QStringList{ current.section(" | ", 0, 0) });
    QCOMPARE(acceptEnabled, !current.isEmpty());
    QCOMPARE(closedByEnter, !current.isEmpty());
    QCOMPARE(FMorvalet->LEStrB->text(), acceptedWidth);
    QCOMPARE(FMorvalet->LEStrH->text(), acceptedHeight);
    QCOMPARE(ShownReport().isEmpty(), current.isEmpty());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::thicknessEntriesNeedAWholeWidth_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("equal");
    QTest::addColumn<bool>("available");
    QTest::newRow("50") << "50"
                        << "равна ширине сечения ноги (50 мм)" << true;
    QTest::newRow("60, no standard thickness of its own")
            << "60"
            << "равна ширине сечения ноги (60 мм)" << true;
    QTest::newRow("50,5") << "50,5"
                          << "равна ширине сечения ноги" << false;
    QTest::newRow("empty") << ""
                           << "равна ширине сечения ноги" << false;
    QTest::newRow("letters") << "abc"
                             << "равна ширине сечения ноги" << false;
    QTest::newRow("a blank after it") << "50 "
                                      << "равна ширине сечения ноги" << false;
    QTest::newRow("zero") << "0"
                          << "равна ширине сечения ноги" << false;
    QTest::newRow("negative") << "-50"
                              << "равна ширине сечения ноги" << false;
}

// Keys on the choice pass over the entries that are unavailable: nothing changes.
void TestUSection::thicknessEntriesNeedAWholeWidth()
{
    QFETCH(QString, width);
    QFETCH(QString, equal);
    QFETCH(bool, available);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    // Set, not typed: the edit's key filter would refuse some of these texts.
    FMorvalet->LEStrB->setText(width);

    QStringList shownEntries;
    QList<bool> enabled;
    int indexAfterDown = -1;
    QString currentAfterDown;
    QStringList tips;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        const QAbstractItemModel *model = window.CBThickness->model();
        for (int index = 0; index < window.CBThickness->count(); ++index) {
            shownEntries << window.CBThickness->itemText(index);
            enabled << model->flags(model->index(index, 0)).testFlag(Qt::ItemIsEnabled);
            tips << window.CBThickness->itemData(index, Qt::ToolTipRole).toString();
        }
        window.CBThickness->setFocus();
        Press(Qt::Key_Down);
        Press(Qt::Key_Down);
        indexAfterDown = window.CBThickness->currentIndex();
        currentAfterDown = CurrentRow(window);
        Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    // The standard thicknesses whatever the width, and no "не меньше…" entry.
    QCOMPARE(shownEntries,
             (QStringList{ "любая", equal, "40 мм", "44 мм", "50 мм", "60 мм", "75 мм", "100 мм",
                           "125 мм", "150 мм", "175 мм", "200 мм", "250 мм" }));
    QList<bool> expectedEnabled(shownEntries.size(), true);
    expectedEnabled[TFSection::thEqual] = available;
    QCOMPARE(enabled, expectedEnabled);
    for (const QString &tip : tips)
        QVERIFY(!tip.isEmpty());
    if (!available) {
        QCOMPARE(tips[1],
                 "Недоступно: ширина сечения ноги в исходных данных не целое "
                 "положительное число миллиметров");
        // Down passes over it: 40 мм, then 44 мм.
        QCOMPARE(indexAfterDown, TFSection::thFirstStandard + 1);
        QCOMPARE(currentAfterDown, "44 × 200 | 4,55 | 88,0 | 25,79 | 40,1 | А | самое легкое");
    } else {
        QCOMPARE(indexAfterDown, int(TFSection::thFirstStandard));
    }
    QCOMPARE(FMorvalet->LEStrB->text(), width);
    QCOMPARE(watcher.Unexpected(), 0);
}

// The window opens showing a dozen rows; made larger, all the room it gains goes to the list;
// made as small as it goes, the list still shows a few rows with every column whole.
void TestUSection::resizingGrowsTheList()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;

    int rowsAtFirst = 0;
    QSize gained;
    bool grew = false;
    bool shrank = false;
    int rowsAtLeast = 0;
    bool columnsWholeAtLeast = false;
    bool labelsWholeAtLeast = false;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        QTreeWidget *list = window.ListSections;
        const int rowHeight = list->visualItemRect(list->currentItem()).height();
        if (rowHeight <= 0)
            return;
        rowsAtFirst = list->viewport()->height() / rowHeight;

        const QSize first = window.size();
        const QSize listFirst = list->size();
        const QSize larger = first + QSize(120, 240);
        window.resize(larger);
        grew = QTest::qWaitFor([&] { return window.size() == larger; });
        gained = list->size() - listFirst;

        window.resize(1, 1);
        shrank = QTest::qWaitFor([&] { return window.size() == window.minimumSize(); });
        rowsAtLeast = list->viewport()->height() / rowHeight;
        // The sections' sizes, proportions and areas stay in view; the rest scroll.
        columnsWholeAtLeast = list->viewport()->width()
                        >= list->columnWidth(0) + list->columnWidth(1) + list->columnWidth(2)
                && list->horizontalScrollBar()->isVisible()
                        == (list->header()->length() > list->viewport()->width())
                && CutCells(*list).isEmpty();
        labelsWholeAtLeast = true;
        for (const QLabel *label : { window.LabelSummary, window.LabelNotChecked })
            labelsWholeAtLeast = labelsWholeAtLeast
                    && label->height() >= label->heightForWidth(label->width())
                    && window.rect().contains(label->geometry());
        Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(rowsAtFirst, 12);
    QVERIFY(grew);
    QCOMPARE(gained, QSize(120, 240));
    QVERIFY(shrank);
    QCOMPARE(rowsAtLeast, 4);
    QVERIFY(columnsWholeAtLeast);
    QVERIFY(labelsWholeAtLeast);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::columnsShareTheWidth_data()
{
    // The width the window gains on the one it opens with, on the test's screen 800 pixels wide.
    QTest::addColumn<int>("gained");
    QTest::addColumn<bool>("wrapped");
    // The columns on one line would need more than the screen has: some texts wrap.
    QTest::newRow("as it opens") << 0 << true;
    QTest::newRow("wider than the columns on one line") << 400 << false;
}

void TestUSection::columnsShareTheWidth()
{
    QFETCH(int, gained);
    QFETCH(bool, wrapped);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QStringList faults;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        const auto fault = [&faults](bool holds, const QString &what) {
            if (!holds)
                faults << what;
        };
        QTreeWidget *list = window.ListSections;
        window.CBFailing->setChecked(true);
        const QSize wanted = window.size() + QSize(gained, 0);
        window.resize(wanted);
        fault(QTest::qWaitFor([&] { return window.size() == wanted; }), "not resized");
        // The columns fill the list, less room for its scroll bar, and nothing scrolls sideways.
        const int room = list->width() - 2 * list->frameWidth()
                - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
        fault(list->header()->length() == room,
              QString("the columns take %1 of %2").arg(list->header()->length()).arg(room));
        fault(!list->horizontalScrollBar()->isVisible(), "the columns scroll");
        faults << CutCells(*list);
        // Wrapped exactly when some cell is wider on one line than its column.
        bool narrower = false;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = list->topLevelItem(row);
            for (int column = 0; column < TFSection::kColumnCount; ++column)
                narrower = narrower
                        || QFontMetrics(item->font(column)).horizontalAdvance(item->text(column))
                                > list->columnWidth(column) - CellMargins(*list);
        }
        fault(narrower == wrapped, wrapped ? "nothing wraps" : "a text wraps");
        // A share keeps its per cent sign on its line.
        const int width = list->columnWidth(TFSection::colStrength) - CellMargins(*list);
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = list->topLevelItem(row);
            const QString text = item->text(TFSection::colStrength);
            const QFontMetrics metrics(item->font(TFSection::colStrength));
            if (text.endsWith(" %") && metrics.horizontalAdvance(text) > width
                && metrics.horizontalAdvance(text.chopped(2)) <= width)
                faults << text + " leaves its sign alone";
        }
        Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(faults.join(QStringLiteral("; ")), QString());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::everyControlIsNamedExplainedAndWhole_data()
{
    QTest::addColumn<QString>("spanA");
    QTest::newRow("sections pass") << "3";
    QTest::newRow("no section passes") << "12";
}

void TestUSection::everyControlIsNamedExplainedAndWhole()
{
    QFETCH(QString, spanA);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Retype(FMorvalet->LEA, spanA);
    QCOMPARE(FMorvalet->ButtonSection->accessibleName(), "Подбор сечения");
    QVERIFY(!FMorvalet->ButtonSection->toolTip().isEmpty());

    QStringList faults;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        const auto fault = [&faults](bool holds, const QString &what) {
            if (!holds)
                faults << what;
        };
        // Named for a screen reader, explained by a tooltip.
        const QList<std::pair<QWidget *, QString>> named = {
            { window.CBThickness, "Толщина доски" },
            { window.ListSections, "Сечения" },
            { window.CBFailing, "Показать сечения, которые не проходят" },
            { window.ButtonAccept, "Принять" },
            { window.ButtonCancel, "Отмена" },
            { window.ProgressRanges, "Расчет безопасных пролетов и шагов" },
            { window.LabelRanges, window.LabelRanges->text() },
        };
        for (const auto &[control, name] : named) {
            const QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            fault(accessible && accessible->text(QAccessible::Name) == name,
                  control->objectName() + " is not announced as " + name);
            fault(!control->toolTip().isEmpty(), control->objectName() + " has no tooltip");
        }
        fault(window.ListSections->accessibleDescription() == window.LabelSummary->text(),
              "the list is not described by the summary");
        for (int column = 0; column < TFSection::kColumnCount; ++column)
            fault(!window.ListSections->headerItem()->toolTip(column).isEmpty(),
                  QString("column %1 has no tooltip").arg(column));

        // In the windows' font; it can be made larger than it opens, and smaller down to a least
        // size that is not nothing.
        const QFont expected = WindowFont(kWindowFontPixels);
        fault(window.font().families() == expected.families()
                      && window.font().pixelSize() == expected.pixelSize(),
              "not in the windows' font");
        fault(window.maximumSize() == QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
              "cannot be made larger");
        fault(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint), "cannot be maximised");
        fault(window.minimumWidth() > 0 && window.minimumHeight() > 0
                      && window.minimumHeight() < window.height(),
              "has no sensible least size");
        fault(window.LabelThickness->buddy() == window.CBThickness,
              "the thickness has no label of its own");

        // Nothing cut off: every column as wide as its widest cell and its title, the failing
        // rows' included, the list as wide as its columns, the summary as tall as its lines.
        if (window.CBFailing->isEnabled())
            window.CBFailing->setChecked(true);
        QTreeWidget *list = window.ListSections;
        faults << CutCells(*list);
        fault(list->viewport()->width() >= list->header()->length(), "the columns overflow");
        fault(window.LabelSummary->height()
                      >= window.LabelSummary->heightForWidth(window.LabelSummary->width()),
              "the summary is cut off");
        fault(window.LabelNotChecked->height()
                      >= window.LabelNotChecked->heightForWidth(window.LabelNotChecked->width()),
              "the line of what is not checked is cut off");
        // The ranges' line, measured once the worker has written it.
        QTRY_VERIFY(window.ProgressRanges->isHidden());
        faults << CutCells(*list);
        fault(window.LabelRanges->height()
                      >= window.LabelRanges->heightForWidth(window.LabelRanges->width()),
              "the line of the typed section's ranges is cut off");
        for (QWidget *control :
             QList<QWidget *>{ window.LabelSummary, window.LabelThickness, window.CBThickness,
                               window.LabelRanges, list, window.LabelNotChecked, window.CBFailing,
                               window.ButtonAccept, window.ButtonCancel }) {
            fault(control->width() >= control->minimumSizeHint().width()
                          && window.rect().contains(control->geometry()),
                  control->objectName() + " is cut off");
        }
        Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(faults.join(QStringLiteral("; ")), QString());
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUSection::safeRangesFillInForTheTypedSectionAndEveryRow_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("typedLine");
    QTest::newRow("decimal comma")
            << RussianLocale() << QChar(',')
            << "Для сечения 50 × 150: пролет А до 2,62 м (дальше — прочность), шаг стропил до "
               "960 мм (дальше — прочность).";
    QTest::newRow("decimal point")
            << QLocale::c() << QChar('.')
            << "Для сечения 50 × 150: пролет А до 2.62 м (дальше — прочность), шаг стропил до "
               "960 мм (дальше — прочность).";
}

// Opened from the main window on its initial texts, the window first says the ranges are being
// calculated, then fills the typed section's line and every row, and hides the progress bar once
// the bar has counted them all.
void TestUSection::safeRangesFillInForTheTypedSectionAndEveryRow()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    QFETCH(QString, typedLine);
    const TRunningProgram program(locale);
    TModalWatcher watcher;
    const char sep = separator.toLatin1();

    QString typed;
    QString typedName;
    int progressValue = -1;
    int progressMaximum = -1;
    QString progressName;
    QStringList pendingAfterwards;
    QStringList wrongCells;
    QString headerTip;
    ExpectSectionWindow(watcher, [&](TFSection &window) {
        progressName = QAccessible::queryAccessibleInterface(window.ProgressRanges)
                               ->text(QAccessible::Name);
        headerTip = window.ListSections->headerItem()->toolTip(TFSection::colSafeSpanA);
        QTRY_VERIFY(window.ProgressRanges->isHidden());
        QVERIFY(window.RangesWorkerFinished());
        typed = window.LabelRanges->text();
        typedName = window.LabelRanges->accessibleName();
        progressValue = window.ProgressRanges->value();
        progressMaximum = window.ProgressRanges->maximum();
        for (int index = 0; index < window.ListSections->topLevelItemCount(); ++index) {
            const QTreeWidgetItem *item = window.ListSections->topLevelItem(index);
            if (item->text(TFSection::colSafeSpanA) == "…"
                || item->text(TFSection::colSafeSpacing) == "…")
                pendingAfterwards << item->text(TFSection::colSize);
        }
        const TRafterInput input = DefaultInput(sep);
        for (const QString size : { "40 × 200", "50 × 150", "40 × 75", "250 × 250" }) {
            const QTreeWidgetItem *item = FindRow(window, size);
            if (!item) {
                wrongCells << size + " is not listed";
                continue;
            }
            const QStringList parts = size.split(" × ");
            const TExpectedRangeCells expected = ExpectedRangeCells(
                    input, sep, { parts[0].toInt(), parts[1].toInt() });
            const QStringList shown = { item->text(TFSection::colSafeSpanA),
                                        item->text(TFSection::colSafeSpacing),
                                        item->toolTip(TFSection::colSafeSpanA),
                                        item->toolTip(TFSection::colSafeSpacing) };
            const QStringList wanted = { expected.SpanA, expected.Spacing, expected.SpanAToolTip,
                                         expected.SpacingToolTip };
            if (shown != wanted)
                wrongCells << size + ": " + shown.join(" / ") + " instead of " + wanted.join(" / ");
        }
        Press(Qt::Key_Escape);
    });
    PressSectionButton();

    QCOMPARE(watcher.Pending(), 0);
    QCOMPARE(typed, typedLine);
    QCOMPARE(typedName, typedLine);
    QCOMPARE(progressName, "Расчет безопасных пролетов и шагов");
    // The typed section and the 72 standard ones.
    QCOMPARE(progressMaximum, 73);
    QCOMPARE(progressValue, 73);
    QCOMPARE(pendingAfterwards, QStringList());
    QCOMPARE(wrongCells.join("; "), QString());
    QVERIFY(headerTip.contains(separator == ',' ? "от 0,01 до 30,00 м" : "от 0.01 до 30.00 м"));
    QCOMPARE(watcher.Unexpected(), 0);
}

// With the loads given per metre the spacing changes nothing, and the window says so for the
// typed section and in every row.
void TestUSection::givenLoadsLeaveTheSpacingOut()
{
    const TRunningProgram program(RussianLocale());
    TRafterInput input = DefaultInput(',');
    input.UseGivenLoads = true;
    TFSection window(SelectSection(input, ',', StandardSawnSections()), input, ',');
    window.show();
    QTRY_VERIFY(window.ProgressRanges->isHidden());
    const TSafeRanges typed = FindSafeRanges(input, ',');
    QCOMPARE(window.LabelRanges->text(),
             QString("Для сечения 50 × 150: пролет А %1 м (дальше — %2), шаг стропил — не "
                     "применяется.")
                     .arg(QString::fromStdString(
                                  SafeRangeText(typed.SpanA, TRangeQuantity::SpanA, ',')),
                          QString::fromStdString(RangeLimitWords(typed.SpanA))));
    for (int index = 0; index < window.ListSections->topLevelItemCount(); ++index) {
        const QTreeWidgetItem *item = window.ListSections->topLevelItem(index);
        QCOMPARE(item->text(TFSection::colSafeSpacing), "не применяется");
        QCOMPARE(item->toolTip(TFSection::colSafeSpacing),
                 "При заданных нагрузках шаг стропил на расчет не влияет");
    }
}

void TestUSection::closingWhileTheRangesAreCalculatedStopsThemWithNoLateRow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("dearest");
    QTest::newRow("Escape") << "Escape" << true;
    QTest::newRow("Отмена") << "Отмена" << true;
    // Accepting needs a section that passes: the window's initial texts.
    QTest::newRow("Принять") << "Принять" << false;
    QTest::newRow("the title bar") << "title bar" << true;
    QTest::newRow("destroyed while open") << "destroyed" << true;
}

// Closed right after it opens, while the worker is still on the first sections: the worker
// stops, and nothing it had under way, the rows already posted included, reaches the closed
// window. Destroyed while open, the window
// waits for the worker and nothing reaches it either. Where nothing needs to be accepted, the
// input is the dearest table known, given loads that every value of every section fails on
// deflection only, so that a worker that went on would be caught far from the end.
void TestUSection::closingWhileTheRangesAreCalculatedStopsThemWithNoLateRow()
{
    QFETCH(QString, how);
    QFETCH(bool, dearest);
    const TRunningProgram program(RussianLocale());
    TRafterInput input = DefaultInput(',');
    if (dearest) {
        input.UseGivenLoads = true;
        input.TextGivenDesign = "1";
        input.TextGivenNormative = "100000";
    }
    const TSectionSelection selection = SelectSection(input, ',', StandardSawnSections());
    const int sections = static_cast<int>(selection.Candidates.size()) + 1;
    auto window = std::make_unique<TFSection>(selection, input, ',');
    window->show();
    // A few rows posted and not yet delivered, the window's thread not having run its events:
    // they are on their way when the window closes.
    QDeadlineTimer enough(std::chrono::seconds(30));
    while (window->RangesCalculated() < 3 && !enough.hasExpired())
        QThread::yieldCurrentThread();
    QCOMPARE_GE(window->RangesCalculated(), 3);
    if (how == "Escape")
        QTest::keyClick(window.get(), Qt::Key_Escape);
    else if (how == "Отмена")
        window->ButtonCancel->click();
    else if (how == "Принять")
        window->ButtonAccept->click();
    else if (how == "title bar")
        window->close();

    if (how == "destroyed") {
        // The destructor waits for the worker, which stops after its present section.
        window.reset();
        // Whatever the worker posted went with the window.
        QTest::qWait(200);
        return;
    }
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), how == "Принять" ? int(QDialog::Accepted) : int(QDialog::Rejected));
    const QStringList cellsAtClose = RangeCells(*window);
    const QString lineAtClose = window->LabelRanges->text();
    const int progressAtClose = window->ProgressRanges->value();
    QTRY_VERIFY(window->RangesWorkerFinished());
    // It stopped on the way, far from the last section.
    QCOMPARE_LT(window->RangesCalculated(), sections / 2);
    // Whatever the worker posted before it stopped has been delivered by now, and dropped.
    QTest::qWait(200);
    QCOMPARE(RangeCells(*window), cellsAtClose);
    QCOMPARE(window->LabelRanges->text(), lineAtClose);
    QCOMPARE(window->ProgressRanges->value(), progressAtClose);
}

void TestUSection::selectionColoursDarkenOnlyAHighlightTooLightForWhite_data()
{
    QTest::addColumn<QColor>("active");
    QTest::addColumn<QColor>("inactive");
    QTest::addColumn<bool>("activeKept");
    QTest::addColumn<bool>("inactiveKept");
    // Fusion's light blue carries white at about 3.7:1; navy at well over 10:1.
    const QColor fusionBlue(48, 140, 198);
    const QColor navy(0, 0, 128);
    QTest::newRow("light blue, navy") << fusionBlue << navy << false << true;
    QTest::newRow("navy, light blue") << navy << fusionBlue << true << false;
    QTest::newRow("white, yellow") << QColor(Qt::white) << QColor(Qt::yellow) << false << false;
    QTest::newRow("black") << QColor(Qt::black) << QColor(Qt::black) << true << true;
}

void TestUSection::selectionColoursDarkenOnlyAHighlightTooLightForWhite()
{
    QFETCH(QColor, active);
    QFETCH(QColor, inactive);
    QFETCH(bool, activeKept);
    QFETCH(bool, inactiveKept);
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, active);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, inactive);
    palette.setColor(QPalette::Active, QPalette::HighlightedText, Qt::black);
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    const QPalette readable = WithReadableSelection(palette);
    for (const auto &[group, original, kept] :
         { std::tuple{ QPalette::Active, active, activeKept },
           std::tuple{ QPalette::Inactive, inactive, inactiveKept } }) {
        const QColor highlight = readable.color(group, QPalette::Highlight);
        QCOMPARE(readable.color(group, QPalette::HighlightedText), QColor(Qt::white));
        QCOMPARE_GE(ContrastRatio(Qt::white, highlight), kReadableContrast);
        QCOMPARE(highlight == original, kept);
        // Darker, never another colour: the hue of a coloured highlight stays.
        QCOMPARE_LE(highlight.valueF(), original.valueF());
        if (original.hsvHue() >= 0 && highlight != QColor(Qt::black))
            QCOMPARE_LE(std::abs(highlight.hsvHue() - original.hsvHue()), 2);
    }
    // What the window is not asked about stays as it was.
    QCOMPARE(readable.color(QPalette::Active, QPalette::Base),
             palette.color(QPalette::Active, QPalette::Base));
}

QTEST_MAIN(TestUSection)
#include "USectionTest.moc"
