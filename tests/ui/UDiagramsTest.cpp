#include "TestSupport.h"

#include "ui/LabeledEdit.h"
#include "ui/OpenRafterFile.h"
#include "ui/PrintCommands.h"
#include "ui/UDiagrams.h"
#include "ui/UMain.h"
#include "ui/WindowStyle.h"

#include "rafterfile/RafterFormat.h"
#include "tests/calc/DefaultInput.h"
#include "tests/drawing/Crossings.h"
#include "tests/run/DefaultDiagramLines.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

// The "Эпюры" button of the main window and the diagrams window it opens, driven through the main
// window as the user drives it. The values expected below were worked out once and are written
// down, so that the test never asks the calculation it checks.

Q_DECLARE_METATYPE(TDiagramLabelKind)

namespace {

TFDiagrams *Window()
{
    return FMorvalet->DiagramsWindow();
}

// Presses "Эпюры" and waits until the window can be seen.
bool OpenDiagrams()
{
    QTest::mouseClick(FMorvalet->ButtonDiagrams, Qt::LeftButton);
    return QTest::qWaitForWindowExposed(Window());
}

const TDiagramLabel *FindLabel(const TBeamDiagramsLayout &layout, TDiagramLabelKind kind,
                               int index = 0)
{
    for (const TDiagramLabel &label : layout.Labels) {
        if (label.Kind == kind && label.Index == index)
            return &label;
    }
    return nullptr;
}

QString LabelText(TDiagramLabelKind kind, int index = 0)
{
    const TBeamDiagramsLayout layout = Window()->Picture->Layout();
    const TDiagramLabel *label = FindLabel(layout, kind, index);
    return label ? label->Text : QStringLiteral("(no label)");
}

QStringList ShownValues()
{
    return Window()->Values->toPlainText().split(u'\n');
}

// The colour of every line of the text under the picture.
QList<QColor> ValueColours()
{
    QList<QColor> colours;
    const QTextDocument *document = Window()->Values->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        colours << block.begin().fragment().charFormat().foreground().color();
    return colours;
}

// What the picture and the text show, to see that neither has changed.
struct TShownDiagrams {
    QStringList Labels;
    QString Values;
    bool operator==(const TShownDiagrams &) const = default;
};

TShownDiagrams Shown()
{
    TShownDiagrams shown{ {}, Window()->Values->toPlainText() };
    for (const TDiagramLabel &label : Window()->Picture->Layout().Labels)
        shown.Labels << label.Text + "@" + label.Colour.name();
    return shown;
}

// The window's values for the main window's initial texts, with a decimal comma.
const QStringList kDefaultValues = [] {
    QStringList lines;
    for (const char *line : kDefaultDiagramLines)
        lines << QString::fromUtf8(line);
    return lines;
}();

const QString kCannotDraw
        = "Эпюры этого расчета построить нельзя: их значения выходят за пределы чисел, с которыми "
          "работает расчет (Floating point overflow).\n"
          "Отчет в главном окне от этого не меняется.";

// What stands in place of the diagrams while the report shows no run.
const QString kNoRun = "Эпюры появятся после расчета: нажмите «Расчет» в главном окне.";

// Pixels of the report's red and green, allowing for the antialiased edges of text.
bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
}

bool IsGreen(QRgb pixel)
{
    return qGreen(pixel) > 90 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}

// How many pixels of image inside the logical rectangle area satisfy test.
int CountPixels(const QImage &image, const QRectF &area, bool (*test)(QRgb))
{
    const qreal ratio = image.devicePixelRatio();
    const QRect pixels = QRectF(area.topLeft() * ratio, area.size() * ratio)
                                 .toAlignedRect()
                                 .intersected(image.rect());
    int count = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The texts a worked input changes from the main window's initial ones.
struct TWorkedInput {
    const char *Name;
    bool GivenLoads;
    QList<QPair<QString, QString>> Texts; // edit name, text typed
    int SpanMoments;                      // the spans that sag and so show their maximum
};

const TWorkedInput kWorkedInputs[] = {
    { "default", false, {}, 2 },
    { "3 m and 1.2 m", false, { { "LEB", "1,2" } }, 1 },
    { "equal spans", false, { { "LEB", "3" } }, 2 },
    { "6 m and 1 m", false, { { "LEA", "6" }, { "LEB", "1" } }, 1 },
    { "6 m and 1 m, 150 x 150 at 600",
      false,
      { { "LEA", "6" }, { "LEB", "1" }, { "LEStrB", "150" }, { "LEStrStep", "600" } },
      1 },
    { "given loads", true, {}, 2 },
    { "spans swapped", false, { { "LEA", "2" }, { "LEB", "3" } }, 2 },
};

void TypeWorkedInput(const TWorkedInput &input)
{
    if (input.GivenLoads)
        QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    for (const auto &[name, text] : input.Texts)
        Retype(FMorvalet->findChild<TLabeledEdit *>(name), text);
}

} // namespace

class TestUDiagrams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buttonWaitsInTheFreeBandForTheFirstCompletedCalculation();
    void tabReachesTheButtonRightAfterTheFileButton();
    void opensASeparateResizableWindowThatIsNotModal();
    void titleShowsTheTypedTextsByTheRuleForUserTexts_data();
    void titleShowsTheTypedTextsByTheRuleForUserTexts();
    void showsTheValuesOfTheDefaultInputInTheUserSeparator_data();
    void showsTheValuesOfTheDefaultInputInTheUserSeparator();
    void drawsTheSignsOnTheirSides();
    void showsEveryLineWhole_data();
    void showsEveryLineWhole();
    void updatesAfterEveryCompletedCalculationAndStaysAfterAFailedOne();
    void reopensWithTheLatestResultAfterBeingClosed();
    void rendersIntoAnImageAtEveryPixelRatio_data();
    void rendersIntoAnImageAtEveryPixelRatio();
    void labelsKeepClearOfEachOtherInTheWorkedInputs_data();
    void labelsKeepClearOfEachOtherInTheWorkedInputs();
    void diagramsBeyondTheNumberRangeAreExplainedAndTheReportStands();
    void keepTheRunsSeparatorWhenTheLocaleChangesAfterIt();
    void openingAnotherFileEmptiesThemAsItEmptiesTheReport();
    void titleNamesTheRunAndTheStaleNoteFollowsTheInput();
    void fitsTheScreenItOpensOn();
};

void TestUDiagrams::buttonWaitsInTheFreeBandForTheFirstCompletedCalculation()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QPushButton *button = FMorvalet->ButtonDiagrams;
    QCOMPARE(button->parentWidget(), FMorvalet);
    QCOMPARE(button->geometry(), QRect(186, 240, 72, 25));
    QCOMPARE(button->text(), "Эпюры");
    QCOMPARE(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), "Эпюры");
    QVERIFY(!button->accessibleDescription().isEmpty());
    QVERIFY(!button->isDefault());
    QVERIFY(!button->isEnabled());
    QVERIFY(!FMorvalet->LastRun());
    QCOMPARE(Window(), nullptr);

    // A message and an error leave it disabled.
    const QString span = FMorvalet->LEA->text();
    Retype(FMorvalet->LEA, "");
    watcher.ExpectMessageBox();
    Calculate();
    QVERIFY(!button->isEnabled());
    Retype(FMorvalet->LEA, "1..5");
    watcher.ExpectMessageBox();
    Calculate();
    QVERIFY(!button->isEnabled());
    QCOMPARE(watcher.Boxes().size(), 2);
    QCOMPARE(watcher.Boxes()[0].Icon, QMessageBox::NoIcon);
    QCOMPARE(watcher.Boxes()[1].Icon, QMessageBox::Critical);
    QVERIFY(!FMorvalet->LastRun());

    // A report enables it, and the run is kept with the texts it was computed from.
    Retype(FMorvalet->LEA, span);
    Calculate();
    QCOMPARE(ShownReport().size(), 10);
    QVERIFY(button->isEnabled());
    QVERIFY(FMorvalet->LastRun());
    QCOMPARE(FMorvalet->LastRun()->Input.TextA, "3");
    QCOMPARE(FMorvalet->LastRun()->Input.TextSnowFactor, "1,6");
    QCOMPARE(FMorvalet->LastRun()->Input.GradeText, "2");
    QCOMPARE(FMorvalet->LastRun()->Results.Check.StrengthOk, false);
    // Nothing opens by itself.
    QCOMPARE(Window(), nullptr);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::tabReachesTheButtonRightAfterTheFileButton()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    FMorvalet->Report->setFocus();
    QTest::keyClick(FMorvalet->Report, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), FMorvalet->ButtonFile);
    QTest::keyClick(FMorvalet->ButtonFile, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), FMorvalet->ButtonDiagrams);
    QTest::keyClick(FMorvalet->ButtonDiagrams, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), FMorvalet->ButtonSection);
    QTest::keyClick(FMorvalet->ButtonSection, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), FMorvalet->ButtonDiagrams);
    QTest::keyClick(FMorvalet->ButtonDiagrams, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), FMorvalet->ButtonFile);
    QTest::keyClick(FMorvalet->ButtonFile, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), FMorvalet->Report);

    // The focused button opens the window with the keyboard too.
    FMorvalet->ButtonDiagrams->setFocus();
    QTest::keyClick(FMorvalet->ButtonDiagrams, Qt::Key_Space);
    QVERIFY(QTest::qWaitForWindowExposed(Window()));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::opensASeparateResizableWindowThatIsNotModal()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    QVERIFY(OpenDiagrams());

    TFDiagrams *window = Window();
    QCOMPARE(window->windowTitle(), "Эпюры — 50 × 150 мм, пролеты 3 и 2 м");
    QVERIFY(window->isWindow());
    // Its own window, which the main window does not keep under it.
    QCOMPARE(window->parentWidget(), nullptr);
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(window->font(), WindowFont(kWindowFontPixels));
    QCOMPARE(window->Picture->font(), window->font());

    // Resizable, down to a minimum that keeps the picture readable.
    QVERIFY(window->minimumSize().width() < window->width());
    QVERIFY(window->maximumSize().width() > window->width());
    const QSize larger = window->size() + QSize(200, 100);
    window->resize(larger);
    QTRY_COMPARE(window->size(), larger);
    QVERIFY(window->Picture->width() > window->Picture->minimumSizeHint().width());

    // Announced by name with a description, the values readable as text.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(window);
    QCOMPARE(accessible->text(QAccessible::Name), "Эпюры");
    QVERIFY(accessible->text(QAccessible::Description).contains("эпюра изгибающих моментов"));
    QAccessibleInterface *picture = QAccessible::queryAccessibleInterface(window->Picture);
    QCOMPARE(picture->text(QAccessible::Name), "Рисунок эпюр");
    QCOMPARE(picture->role(), QAccessible::Graphic);
    QCOMPARE(picture->text(QAccessible::Description), kDefaultValues.join(u'\n'));
    QAccessibleInterface *values = QAccessible::queryAccessibleInterface(window->Values);
    QCOMPARE(values->text(QAccessible::Name), "Значения эпюр");
    QCOMPARE(values->role(), QAccessible::EditableText);
    QVERIFY(window->Values->isReadOnly());

    // The main window works on while it is open.
    Retype(FMorvalet->LEA, "6");
    Calculate();
    QVERIFY(window->isVisible());
    QCOMPARE(ShownReport().size(), 10);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::titleShowsTheTypedTextsByTheRuleForUserTexts_data()
{
    // The width, height, span A and span B as typed, and the title that names them.
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QStringList{ "50", "150", "3", "2" }
                           << QStringLiteral("Эпюры — 50 × 150 мм, пролеты 3 и 2 м");
    QTest::newRow("an override and an isolate")
            << QStringList{ "50\u202E", "\u2066150", "3", "2" }
            << QStringLiteral("Эпюры — 50[U+202E] × [U+2066]150 мм, пролеты 3 и 2 м");
    QTest::newRow("a line break, a tab and a byte order mark")
            << QStringList{ "50", "150", "3\n", QStringLiteral("\uFEFF2\t") }
            << QStringLiteral("Эпюры — 50 × 150 мм, пролеты 3[U+000A] и [U+FEFF]2[U+0009] м");
    QTest::newRow("right-to-left digits")
            << QStringList{ "50", "150", "\u0663", "2" }
            << QStringLiteral("Эпюры — 50 × 150 мм, пролеты \u2066\u0663\u2069 и 2 м");
}

// The title quotes the run's typed texts, each by the rule for a user's text.
void TestUDiagrams::titleShowsTheTypedTextsByTheRuleForUserTexts()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, title);
    const TRunningProgram program(RussianLocale());
    TFDiagrams window;
    TRunRecord record;
    record.Input = DefaultInput(',');
    record.Input.TextRafterWidth = typed[0].toStdString();
    record.Input.TextRafterHeight = typed[1].toStdString();
    record.Input.TextA = typed[2].toStdString();
    record.Input.TextB = typed[3].toStdString();
    window.ShowRun(record);
    QCOMPARE(window.windowTitle(), title);
}

void TestUDiagrams::showsTheValuesOfTheDefaultInputInTheUserSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("decimal comma") << RussianLocale() << QChar(',');
    QTest::newRow("decimal point") << QLocale::c() << QChar('.');
}

void TestUDiagrams::showsTheValuesOfTheDefaultInputInTheUserSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QChar, separator);
    const TRunningProgram program(locale);
    Calculate();
    QVERIFY(OpenDiagrams());
    const auto withSeparator = [separator](QString text) {
        // Only the decimal commas: "3,46" but not ", средняя".
        return text.replace(QRegularExpression("(\\d),(\\d)"), QString("\\1%1\\2").arg(separator));
    };

    QStringList expected;
    for (const QString &line : kDefaultValues)
        expected << withSeparator(line);
    QCOMPARE(ShownValues(), expected);
    const QList<QColor> colours = { Qt::black, Qt::black, Qt::black, Qt::black,
                                    Qt::black, Qt::black, kRed,      Qt::black,
                                    Qt::black, Qt::black, kGreen,    kGreen };
    QCOMPARE(ValueColours(), colours);

    using K = TDiagramLabelKind;
    const struct {
        K Kind;
        int Index;
        const char *Text;
        QColor Colour;
    } labels[] = {
        { K::SpanLength, 0, "Пролет А: 3,46 м по скату", Qt::black },
        { K::SpanLength, 1, "Пролет В: 2,31 м по скату", Qt::black },
        { K::SpanHorizontal, 0, "3,00 м по горизонтали", Qt::black },
        { K::SpanHorizontal, 1, "2,00 м по горизонтали", Qt::black },
        { K::Reaction, 0, "289,0 кг", Qt::black },
        { K::Reaction, 1, "772,3 кг", Qt::black },
        { K::Reaction, 2, "134,5 кг", Qt::black },
        { K::SupportMoment, 0, "241,7 кг·м", kRed },
        { K::Shear, 0, "289,0 кг", Qt::black },
        { K::Shear, 1, "428,5 кг", Qt::black },
        { K::Shear, 2, "343,8 кг", Qt::black },
        { K::Shear, 3, "134,5 кг", Qt::black },
        { K::SpanMoment, 0, "201,6 кг·м", Qt::black },
        { K::SpanMoment, 1, "43,7 кг·м", Qt::black },
        { K::DeflectionExtreme, 0, "14,4 мм", kGreen },
        { K::DeflectionExtreme, 1, "1,1 мм", kGreen },
        { K::DeflectionLimit, 0, "L/200 = 17,3 мм", Qt::black },
        { K::DeflectionLimit, 1, "L/200 = 11,5 мм", Qt::black },
    };
    const TBeamDiagramsLayout layout = Window()->Picture->Layout();
    for (const auto &expectedLabel : labels) {
        const TDiagramLabel *label = FindLabel(layout, expectedLabel.Kind, expectedLabel.Index);
        QVERIFY2(label, expectedLabel.Text);
        QCOMPARE(label->Text, withSeparator(QString::fromUtf8(expectedLabel.Text)));
        QCOMPARE(label->Colour, expectedLabel.Colour);
    }

    // The numbers the report also shows are the report's own.
    const QList<TShownLine> report = ShownReport();
    const QRegularExpression moment("^Максимальный момент (\\S+) кг\\*м\\.");
    const QRegularExpression deflection(
            "^Максимальный прогиб (\\S+) мм \\(пролет А\\)\\. Допустимый прогиб (\\S+) мм\\.$");
    const QRegularExpressionMatch momentMatch = moment.match(report[3].Text);
    const QRegularExpressionMatch deflectionMatch = deflection.match(report[4].Text);
    QVERIFY(momentMatch.hasMatch());
    QVERIFY(deflectionMatch.hasMatch());
    QCOMPARE(LabelText(K::SupportMoment), momentMatch.captured(1) + " кг·м");
    QCOMPARE(LabelText(K::DeflectionExtreme, 0), deflectionMatch.captured(1) + " мм");
    QCOMPARE(LabelText(K::DeflectionLimit, 0), "L/200 = " + deflectionMatch.captured(2) + " мм");
}

void TestUDiagrams::showsEveryLineWhole_data()
{
    QTest::addColumn<int>("input");
    for (int i = 0; i < int(std::size(kWorkedInputs)); ++i)
        QTest::addRow("%s", kWorkedInputs[i].Name) << i;
}

// At the size the window first opens with, the text under the picture shows each of its lines
// whole, wrapped within its width: nothing to scroll to, nothing cut off at the side.
void TestUDiagrams::showsEveryLineWhole()
{
    QFETCH(int, input);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TypeWorkedInput(kWorkedInputs[input]);
    Calculate();
    QVERIFY(OpenDiagrams());
    QTextEdit *values = Window()->Values;
    QCOMPARE(ShownValues().size(), 12);
    QCOMPARE(values->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(values->verticalScrollBar()->maximum(), 0);
    QVERIFY2(values->document()->size().height() <= values->viewport()->height(),
             qPrintable(QString::number(values->document()->size().height()) + " > "
                        + QString::number(values->viewport()->height())));
    // And the window that shows it all fits the screen it opens on.
    QVERIFY(Window()->screen()->availableGeometry().contains(Window()->frameGeometry()));
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::drawsTheSignsOnTheirSides()
{
    // The default input: span A sags, span B lifts by its intermediate support; spans 3 and 1.2:
    // the outer support of span B holds the rafter down.
    const TRunningProgram program(RussianLocale());
    Calculate();
    QVERIFY(OpenDiagrams());
    TBeamDiagramsLayout layout = Window()->Picture->Layout();
    using K = TDiagramLabelKind;

    // The supports stand at the spans' inclined lengths to one scale: 3,46 and 2,31 m.
    const qreal spanA = layout.SupportX[1] - layout.SupportX[0];
    const qreal spanB = layout.SupportX[2] - layout.SupportX[1];
    QVERIFY(qAbs(spanA / spanB - 1.5)
            < 0.01); // both lengths are the horizontal 3 and 2 m over cos 30°
    // Hogging over the support is drawn on the top side, the spans' sagging below the axis.
    QVERIFY(FindLabel(layout, K::SupportMoment)->Anchor.y() < layout.MomentAxisY);
    QVERIFY(FindLabel(layout, K::SpanMoment, 0)->Anchor.y() > layout.MomentAxisY);
    QVERIFY(FindLabel(layout, K::SpanMoment, 1)->Anchor.y() > layout.MomentAxisY);
    QVERIFY(FindLabel(layout, K::SupportMoment)->Rect.bottom()
            <= FindLabel(layout, K::SupportMoment)->Anchor.y());
    // The moment diagram meets the support's value exactly where the support stands.
    QCOMPARE(layout.Moments[0].back(), FindLabel(layout, K::SupportMoment)->Anchor);
    QCOMPARE(layout.Moments[1].front(), FindLabel(layout, K::SupportMoment)->Anchor);
    QCOMPARE(layout.Moments[0].back().x(), layout.SupportX[1]);
    // Span A deflects along the load, below the axis; span B lifts, above it.
    QVERIFY(FindLabel(layout, K::DeflectionExtreme, 0)->Anchor.y() > layout.DeflectionAxisY);
    QVERIFY(FindLabel(layout, K::DeflectionExtreme, 1)->Anchor.y() < layout.DeflectionAxisY);
    // Every reaction pushes against the load: the arrows point up to the rafter.
    for (const QLineF &arrow : layout.Reactions)
        QVERIFY(arrow.p2().y() < arrow.p1().y());

    Retype(FMorvalet->LEB, "1,2");
    Calculate();
    layout = Window()->Picture->Layout();
    QCOMPARE(FindLabel(layout, K::Reaction, 2)->Text, "26,9 кг");
    QVERIFY(layout.Reactions[2].p2().y() > layout.Reactions[2].p1().y());
    QVERIFY(layout.Reactions[0].p2().y() < layout.Reactions[0].p1().y());
    QVERIFY(ShownValues()[1].endsWith(
            "крайняя опора пролета В 26,9 кг (удерживает ногу от отрыва)."));
    // Span B hogs all along: no sagging maximum to show.
    QVERIFY(!FindLabel(layout, K::SpanMoment, 1));
    QCOMPARE(ShownValues()[8], "Пролет В: нижние волокна нигде не растянуты.");
    // The vertical load and the shear beside that support say so too.
    QVERIFY(ShownValues()[3].contains(QRegularExpression(
            "крайняя опора пролета В \\d+,\\d кг \\(удерживает ногу от отрыва\\); "
            "всего ")));
    QVERIFY(ShownValues()[9].contains(
            QRegularExpression("у крайней опоры пролета В \\d+,\\d кг \\(обратного знака\\)\\.$")));
}

void TestUDiagrams::updatesAfterEveryCompletedCalculationAndStaysAfterAFailedOne()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    QVERIFY(OpenDiagrams());
    QCOMPARE(ShownValues(), kDefaultValues);

    Retype(FMorvalet->LEA, "6");
    Retype(FMorvalet->LEB, "1");
    Calculate();
    using K = TDiagramLabelKind;
    QCOMPARE(LabelText(K::SpanLength, 0), "Пролет А: 6,93 м по скату");
    QCOMPARE(LabelText(K::SpanLength, 1), "Пролет В: 1,15 м по скату");
    QCOMPARE(LabelText(K::SupportMoment), "1070,2 кг·м");
    QCOMPARE(LabelText(K::DeflectionExtreme, 0), "210,3 мм");
    QCOMPARE(LabelText(K::DeflectionLimit, 0), "L/200 = 34,6 мм");
    // Both spans fail their limit now: 210,3 mm over 34,6 and 6,0 mm over 5,8.
    const TBeamDiagramsLayout layout = Window()->Picture->Layout();
    QCOMPARE(FindLabel(layout, K::DeflectionExtreme, 0)->Colour, kRed);
    QCOMPARE(FindLabel(layout, K::DeflectionExtreme, 1)->Colour, kRed);
    QCOMPARE(FindLabel(layout, K::DeflectionExtreme, 1)->Text, "6,0 мм");
    QCOMPARE(ShownValues()[0],
             "Длины пролетов по скату (по оси ноги): А 6,93 м (по горизонтали "
             "6,00 м), В 1,15 м (по горизонтали 1,00 м).");
    const TShownDiagrams second = Shown();

    // A missing text: its message, and the window stays as it is.
    Retype(FMorvalet->LEA, "");
    watcher.ExpectMessageBox();
    Calculate();
    QCOMPARE(watcher.Boxes().size(), 1);
    QCOMPARE(watcher.Boxes()[0].Text, "Укажите длину пролета А.");
    QCOMPARE(Shown(), second);

    // A text that is not a number: the error display, and the window stays as it is.
    Retype(FMorvalet->LEA, "2..5");
    watcher.ExpectMessageBox();
    Calculate();
    QCOMPARE(watcher.Boxes().size(), 2);
    QCOMPARE(watcher.Boxes()[1].Text, "'2,,5' is not a valid floating point value.");
    QCOMPARE(watcher.Boxes()[1].Icon, QMessageBox::Critical);
    QCOMPARE(Shown(), second);
    QVERIFY(Window()->isVisible());
    QCOMPARE(FMorvalet->LastRun()->Input.TextA, "6");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::reopensWithTheLatestResultAfterBeingClosed()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    QVERIFY(OpenDiagrams());
    QVERIFY(Window()->close());
    QVERIFY(!Window()->isVisible());
    // Closing it leaves the program running and its button ready.
    QVERIFY(FMorvalet->isVisible());
    QVERIFY(FMorvalet->ButtonDiagrams->isEnabled());

    Retype(FMorvalet->LEB, "1,2");
    Calculate();
    Retype(FMorvalet->LEA, "");
    watcher.ExpectMessageBox();
    Calculate();
    QVERIFY(!Window()->isVisible());

    QVERIFY(OpenDiagrams());
    using K = TDiagramLabelKind;
    QCOMPARE(LabelText(K::SpanLength, 0), "Пролет А: 3,46 м по скату");
    QCOMPARE(LabelText(K::SpanLength, 1), "Пролет В: 1,39 м по скату");
    QCOMPARE(LabelText(K::SupportMoment), "236,1 кг·м");
    QCOMPARE(LabelText(K::DeflectionExtreme, 0), "14,7 мм");
    QCOMPARE(ShownValues()[0],
             "Длины пролетов по скату (по оси ноги): А 3,46 м (по горизонтали "
             "3,00 м), В 1,39 м (по горизонтали 1,20 м).");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::rendersIntoAnImageAtEveryPixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("2") << 2.0;
}

void TestUDiagrams::rendersIntoAnImageAtEveryPixelRatio()
{
    QFETCH(qreal, ratio);
    const TRunningProgram program(RussianLocale());
    Calculate();
    QVERIFY(OpenDiagrams());
    TBeamDiagramsView *picture = Window()->Picture;
    QImage image(picture->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    picture->render(&image);

    const TBeamDiagramsLayout layout = picture->Layout();
    // A white ground all over, the rafter black along its length.
    QCOMPARE(image.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 255, 255));
    for (const qreal x : { layout.SupportX[0] + 10, (layout.SupportX[1] + layout.SupportX[2]) / 2 })
        QCOMPARE(image.pixel(QPointF(x * ratio, layout.BeamY * ratio).toPoint()), qRgb(0, 0, 0));
    // The failing support moment in red, the passing deflections in green, where the layout says.
    using K = TDiagramLabelKind;
    QVERIFY(CountPixels(image, FindLabel(layout, K::SupportMoment)->Rect, IsRed) > 0);
    QVERIFY(CountPixels(image, FindLabel(layout, K::DeflectionExtreme, 0)->Rect, IsGreen) > 0);
    QVERIFY(CountPixels(image, FindLabel(layout, K::DeflectionExtreme, 1)->Rect, IsGreen) > 0);
    QCOMPARE(CountPixels(image, FindLabel(layout, K::SpanMoment, 0)->Rect, IsRed), 0);
    QVERIFY(CountPixels(image, FindLabel(layout, K::SpanMoment, 0)->Rect,
                        [](QRgb pixel) { return qGray(pixel) < 60; })
            > 0);

    if (ratio > 1) {
        // Drawn at the device's own resolution, not a smaller picture magnified: the text's
        // strokes and the curves' antialiased edges leave pixel pairs that differ.
        int uneven = 0;
        for (int y = 0; y + 1 < image.height(); y += 2)
            for (int x = 0; x + 1 < image.width(); x += 2)
                uneven += image.pixel(x, y) != image.pixel(x + 1, y)
                                || image.pixel(x, y) != image.pixel(x, y + 1)
                        ? 1
                        : 0;
        QVERIFY2(uneven > 1000, qPrintable(QString::number(uneven)));
    }
}

void TestUDiagrams::labelsKeepClearOfEachOtherInTheWorkedInputs_data()
{
    QTest::addColumn<int>("input");
    QTest::addColumn<bool>("smallest");
    for (int i = 0; i < int(std::size(kWorkedInputs)); ++i) {
        QTest::addRow("%s, first size", kWorkedInputs[i].Name) << i << false;
        QTest::addRow("%s, smallest size", kWorkedInputs[i].Name) << i << true;
    }
}

void TestUDiagrams::labelsKeepClearOfEachOtherInTheWorkedInputs()
{
    QFETCH(int, input);
    QFETCH(bool, smallest);
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    TypeWorkedInput(kWorkedInputs[input]);
    Calculate();
    QCOMPARE(ShownReport().size(), 10);
    QVERIFY(OpenDiagrams());
    if (smallest) {
        Window()->resize(1, 1);
        QTRY_COMPARE(Window()->size(), Window()->minimumSize());
    }

    const TBeamDiagramsLayout layout = Window()->Picture->Layout();
    QVERIFY(!layout.Empty);
    // Four titles, two lengths with their projections, three reactions, the support moment, the
    // sagging spans' maxima, four shears, two deflection extremes and two limits.
    QCOMPARE(int(layout.Labels.size()), 20 + kWorkedInputs[input].SpanMoments);
    const QRectF bounds = Window()->Picture->rect();
    for (size_t i = 0; i < layout.Labels.size(); ++i) {
        const TDiagramLabel &label = layout.Labels[i];
        QVERIFY2(bounds.contains(label.Rect), qPrintable(label.Text));
        for (size_t j = i + 1; j < layout.Labels.size(); ++j) {
            QVERIFY2(!label.Rect.intersects(layout.Labels[j].Rect),
                     qPrintable(label.Text + " / " + layout.Labels[j].Text));
        }
    }
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::diagramsBeyondTheNumberRangeAreExplainedAndTheReportStands()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    QVERIFY(OpenDiagrams());
    QVERIFY(Window()->Picture->HasDiagrams());

    // Given loads of 10^37 kg/m on spans of 1 m and 1 mm: the run completes, but its diagrams
    // leave the single range.
    QTest::mouseClick(FMorvalet->CB1, Qt::LeftButton);
    Retype(FMorvalet->LEqr, "1e37");
    Retype(FMorvalet->LEqn, "1");
    Retype(FMorvalet->LEA, "1");
    Retype(FMorvalet->LEB, "0.001");
    Calculate();

    const QList<TShownLine> expectedReport = {
        { "Прочность не обеспечена.", kRed, true },
        { "По прогибам сечение проходит.", kGreen, true },
        { "", kGreen, true },
        { "Максимальный момент 1,248751E36 кг*м. Несущая способность 195,0 кг*м.", kRed, true },
        { "Максимальный прогиб 0,0 мм (пролет А). Допустимый прогиб 5,8 мм.", kRed, true },
        { "", kRed, true },
        { "Расчетные параметры.", kRed, true },
        { "Момент сопротивления сечения W = 187,5 см3.", kRed, true },
        { "Момент инерции сечения I = 1406,3 см4.", kRed, true },
        { "Расчетное сопротивление на изгиб fmd = 10,4 МПа.", kRed, true },
    };
    QCOMPARE(ShownReport(), expectedReport);
    QCOMPARE(watcher.Boxes().size(), 0);
    QCOMPARE(FMorvalet->LastRun()->Input.TextGivenDesign, "1e37");
    QVERIFY(FMorvalet->ButtonDiagrams->isEnabled());

    // The window says why there is no picture, and shows none of the earlier run.
    TFDiagrams *window = Window();
    QVERIFY(window->isVisible());
    QVERIFY(!window->Picture->HasDiagrams());
    QCOMPARE(window->Picture->Message(), kCannotDraw);
    QVERIFY(window->Picture->Layout().Labels.empty());
    QCOMPARE(window->Values->toPlainText(), kCannotDraw);
    QCOMPARE(QAccessible::queryAccessibleInterface(window->Picture)->text(QAccessible::Description),
             kCannotDraw);
    QImage image(window->Picture->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    window->Picture->render(&image);
    QCOMPARE(CountPixels(image, image.rect(), IsRed), 0);
    QCOMPARE(CountPixels(image, image.rect(), IsGreen), 0);
    QVERIFY(CountPixels(image, image.rect(), [](QRgb pixel) { return qGray(pixel) < 60; }) > 0);

    // Closed and opened again it says the same; a sound run brings the picture back.
    QVERIFY(window->close());
    QVERIFY(OpenDiagrams());
    QCOMPARE(window->Picture->Message(), kCannotDraw);
    Retype(FMorvalet->LEB, "2");
    Retype(FMorvalet->LEA, "3");
    Retype(FMorvalet->LEqr, "200");
    Retype(FMorvalet->LEqn, "130");
    Calculate();
    QVERIFY(window->Picture->HasDiagrams());
    QCOMPARE(window->Picture->Message(), QString());
    QCOMPARE(LabelText(TDiagramLabelKind::SupportMoment), "175,0 кг·м");
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::keepTheRunsSeparatorWhenTheLocaleChangesAfterIt()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    // The regional settings change after the run, before the window first opens and while it is
    // open: it shows the run with the run's own comma.
    QLocale::setDefault(QLocale::c());
    QVERIFY(OpenDiagrams());
    QCOMPARE(ShownValues(), kDefaultValues);
    QCOMPARE(LabelText(TDiagramLabelKind::SpanLength, 0), "Пролет А: 3,46 м по скату");
    QCOMPARE(LabelText(TDiagramLabelKind::SupportMoment), "241,7 кг·м");
    Window()->close();
    QVERIFY(OpenDiagrams());
    QCOMPARE(ShownValues(), kDefaultValues);
    QCOMPARE(watcher.Unexpected(), 0);
}

void TestUDiagrams::openingAnotherFileEmptiesThemAsItEmptiesTheReport()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    QTemporaryDir folder;
    TRafterInput input = DefaultInput(',');
    input.TextA = "6";
    input.TextB = "1";
    const QString path = folder.filePath("другая крыша.morvalet");
    WriteFile(path, QByteArray::fromStdString(FormatRafterFile(TRafterFile{ input, ',' })));

    Calculate();
    QVERIFY(OpenDiagrams());
    QCOMPARE(ShownValues(), kDefaultValues);

    // The open window follows the report: no picture of the roof that is no longer shown.
    QVERIFY(FMorvalet->OpenRafterFile->Open(path));
    QVERIFY(ShownReport().isEmpty());
    QVERIFY(Window()->isVisible());
    QVERIFY(!Window()->Picture->HasDiagrams());
    QCOMPARE(Window()->Picture->Message(), kNoRun);
    QVERIFY(Window()->Picture->Layout().Labels.empty());
    QCOMPARE(Window()->Values->toPlainText(), kNoRun);
    QCOMPARE(QAccessible::queryAccessibleInterface(Window()->Picture)
                     ->text(QAccessible::Description),
             kNoRun);

    QCOMPARE(Window()->windowTitle(), "Эпюры");
    QVERIFY(!Window()->StaleNote->isVisible());
    // Nothing to open, print or export until the next calculation.
    QVERIFY(!FMorvalet->ButtonDiagrams->isEnabled());
    QVERIFY(!FMorvalet->PrintCommands->ActionPrint->isEnabled());
    QVERIFY(!FMorvalet->PrintCommands->ActionExportPdf->isEnabled());
    Window()->close();

    // The file's roof, once calculated.
    Calculate();
    QVERIFY(FMorvalet->ButtonDiagrams->isEnabled());
    QVERIFY(FMorvalet->PrintCommands->ActionPrint->isEnabled());
    QVERIFY(OpenDiagrams());
    QVERIFY(Window()->Picture->HasDiagrams());
    QCOMPARE(ShownValues()[0],
             "Длины пролетов по скату (по оси ноги): А 6,93 м (по горизонтали "
             "6,00 м), В 1,15 м (по горизонтали 1,00 м).");
    QCOMPARE(Window()->windowTitle(), "Эпюры — 50 × 150 мм, пролеты 6 и 1 м");
    QCOMPARE(watcher.Unexpected(), 0);
}

// The window names the run it draws by its section and spans as typed, and says so while the
// main window's data are no longer that run's.
void TestUDiagrams::titleNamesTheRunAndTheStaleNoteFollowsTheInput()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    QVERIFY(OpenDiagrams());
    QLabel *note = Window()->StaleNote;
    QCOMPARE(Window()->windowTitle(), "Эпюры — 50 × 150 мм, пролеты 3 и 2 м");
    QCOMPARE(note->text(), "Данные изменены после расчета");
    QVERIFY(!note->accessibleName().isEmpty());
    QVERIFY(!note->isVisible());

    Retype(FMorvalet->LEStrB, "40");
    QVERIFY(note->isVisible());
    QVERIFY(FMorvalet->ReportState->isVisible());
    Retype(FMorvalet->LEStrB, "50");
    QVERIFY(!note->isVisible());

    // Typed with the user's separator, the spans keep it in the title.
    Retype(FMorvalet->LEStrB, "40");
    Retype(FMorvalet->LEA, "3.5");
    QVERIFY(note->isVisible());
    Calculate();
    QVERIFY(!note->isVisible());
    QCOMPARE(Window()->windowTitle(), "Эпюры — 40 × 150 мм, пролеты 3,5 и 2 м");

    // Closed while the data change, it says so when opened again.
    Window()->close();
    Retype(FMorvalet->LEB, "2,5");
    QVERIFY(OpenDiagrams());
    QVERIFY(Window()->StaleNote->isVisible());
    QCOMPARE(watcher.Unexpected(), 0);
}

// Every visible widget in window lies inside its parent; what lies beyond a scroll area's view is
// within reach of its scroll bars. Returns the first that does not, else null.
const QWidget *ClippedChild(const QWidget &window)
{
    for (const QWidget *child : window.findChildren<QWidget *>()) {
        if (!child->isVisible() || child->isWindow())
            continue;
        const QWidget *parent = child->parentWidget();
        if (const auto *area = qobject_cast<const QScrollArea *>(parent ? parent->parentWidget()
                                                                        : nullptr);
            area && parent == area->viewport()) {
            const QSize beyond = child->size() - parent->size();
            if (area->horizontalScrollBar()->maximum() < beyond.width()
                || area->verticalScrollBar()->maximum() < beyond.height())
                return child;
            continue;
        }
        if (!parent->rect().contains(child->geometry()))
            return child;
    }
    return nullptr;
}

// On the screen it opens on (ctest runs this once more on each small screen: 1024 × 600 at 1×,
// 1600 × 1200 and 2560 × 1440 at 2×), the window opens inside the available area with the
// room of a title bar the offscreen platform does not draw above it and can be made as small as
// that area; at its first size, at the area's size and at its smallest nothing is cut off, the
// picture's type keeps 9 logical pixels and the picture is never squeezed below its least size: it
// scrolls instead.
void TestUDiagrams::fitsTheScreenItOpensOn()
{
    const TRunningProgram program(RussianLocale());
    TModalWatcher watcher;
    Calculate();
    QVERIFY(OpenDiagrams());
    TFDiagrams *window = Window();
    const QRect area = window->screen()->availableGeometry();
    const QRect underTitle = area.adjusted(0, kFrameAllowance.top(), 0, 0);
    const auto where = [&] {
        const QRect frame = window->frameGeometry();
        return QStringLiteral("%1,%2 %3×%4 in %5×%6")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.width())
                .arg(area.height());
    };
    QVERIFY2(underTitle.contains(window->frameGeometry()), qPrintable(where()));
    const QSize frame = window->frameGeometry().size() - window->size();
    QVERIFY(window->minimumSize().width() + frame.width() <= underTitle.width());
    QVERIFY(window->minimumSize().height() + frame.height() <= underTitle.height());

    const QSize sizes[] = { window->size(), underTitle.size() - frame, QSize(1, 1) };
    for (const QSize &size : sizes) {
        window->resize(size);
        QTRY_COMPARE(window->size(), size.expandedTo(window->minimumSize()));
        QApplication::processEvents();
        const QWidget *clipped = ClippedChild(*window);
        QVERIFY2(!clipped, qPrintable(clipped ? clipped->objectName() : QString()));
        TBeamDiagramsView *picture = window->Picture;
        QVERIFY(picture->width() >= picture->minimumSizeHint().width());
        QVERIFY(picture->height() >= picture->minimumSizeHint().height());
        QVERIFY(picture->PictureFont().pixelSize() >= 9);
        for (const QLabel *label : window->findChildren<QLabel *>())
            QVERIFY(QFontInfo(label->font()).pixelSize() >= 9);
        QVERIFY(QFontInfo(window->Values->font()).pixelSize() >= 9);
        // At the least type the labels keep clear of each other and of every line.
        const TBeamDiagramsLayout layout = picture->Layout();
        const std::vector<QLineF> strokes = BeamDiagramsStrokes(layout);
        for (size_t i = 0; i < layout.Labels.size(); ++i) {
            const QRectF box = layout.Labels[i].Rect;
            QVERIFY(QRectF(picture->rect()).contains(box));
            for (size_t j = i + 1; j < layout.Labels.size(); ++j)
                QVERIFY(!box.intersects(layout.Labels[j].Rect));
            for (const QLineF &stroke : strokes)
                QVERIFY2(!Meets(stroke, box), qPrintable(layout.Labels[i].Text));
        }
    }
    QCOMPARE(watcher.Unexpected(), 0);
}

QTEST_MAIN(TestUDiagrams)
#include "UDiagramsTest.moc"
