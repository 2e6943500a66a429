#include "ui/USection.h"

#include "ui/ErrorDisplay.h"
#include "ui/SectionRangesWorker.h"
#include "ui/SelectionColours.h"
#include "ui/WindowStyle.h"

#include "calc/NumberFormat.h"
#include "calc/Numbers.h"
#include "calc/Report.h"
#include "run/QuantityWording.h"
#include "run/RunWording.h"
#include "run/SafeRangeWording.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

namespace {

// The report's number format, with one decimal: areas to a tenth of a square centimetre and
// shares to a tenth of a per cent are as fine as a choice of board needs.
constexpr int kDecimals = 1;

// A proportion to a hundredth: 200 / 44 and 225 / 50 read apart.
constexpr int kRatioDecimals = 2;

// Rows the list shows at first; the rest scroll. Enough to compare a dozen neighbouring sizes.
constexpr int kVisibleRows = 12;

// Rows the list shows at the least, when the window is made as small as it goes.
constexpr int kMinimumVisibleRows = 4;

// The buttons are never narrower than the main window's "Расчет".
constexpr int kButtonMinimumWidth = 75;

// A share the calculation could not form (its limit was 0).
const QString kNoValue = QStringLiteral("—");

struct TColumnHeader {
    const char *Title; // none where the column shows a quantity the run's words name (ColumnTitle)
    const char *ToolTip;
};

constexpr TColumnHeader kHeaders[] = {
    { nullptr, "Ширина b и высота h сечения ноги, мм" },
    { "h / b", "Во сколько раз высота сечения больше его ширины" },
    { "Площадь, см²", "Площадь сечения, см²" },
    { "Запас прочности, %",
      "Запас прочности, как в отчете: на сколько процентов несущая способность больше "
      "максимального момента. Если прочность не обеспечена — перегрузка: на сколько процентов "
      "максимальный момент больше несущей способности" },
    { "Прогиб, % от допустимого",
      "Наибольший прогиб в процентах от допустимого прогиба: до 100 по прогибам сечение "
      "проходит, больше 100 — не проходит" },
    { "Прогиб наибольший в пролете", "Пролет, в котором прогиб наибольший: А или В" },
    // What passing takes goes in for %1 (the checks named), and below for %3.
    { "Итог", "Проходит ли сечение %1, а если нет, то что не проходит" },
    // The grid's step and last value go in, in the user's numbers.
    { nullptr,
      "Пролеты А от %1 до %2 м через %1 м, при которых сечение проходит %3, остальные данные "
      "как введены. Подсказка ячейки говорит, что ограничивает их" },
    { "Шаг, мм",
      "Шаги стропил от %1 до %2 мм через %1 мм, при которых сечение проходит %3, остальные "
      "данные как введены. Подсказка ячейки говорит, что ограничивает их" },
};
static_assert(std::size(kHeaders) == TFSection::kColumnCount);

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QString Utf8(const std::string &text)
{
    return QString::fromStdString(text);
}

// The columns the selection fills; the safe ranges' columns come after them.
constexpr int kSelectionColumnCount = TFSection::colSafeSpanA;

// A safe range's cell until the worker gets to its row.
const QString kRangePending = QStringLiteral("…");
const QString kRangePendingToolTip = QStringLiteral("Рассчитывается");

// "b × h, мм", "Пролет А, м": a column's title, a quantity's name and unit after a comma.
QString ColumnTitle(int column)
{
    const auto titled = [](const char *name, const char *unit) {
        return Utf8(name) + QStringLiteral(", ") + Utf8(unit);
    };
    if (column == TFSection::colSize)
        return titled(QuantityWords(TQuantity::Section).Symbol,
                      QuantityWords(TQuantity::Section).Unit);
    if (column == TFSection::colSafeSpanA)
        return titled(SpanWords(TBeamSpan::A).Caption,
                      RangeQuantityWords(TRangeQuantity::SpanA).Unit);
    return Utf8(kHeaders[column].Title);
}

// A long title on lines of a few words, so that its column is as narrow as its numbers and the
// window keeps to a small screen's width. A word of one or two letters ("в", "от") stays with the
// word after it.
QString OnShortLines(const QString &title)
{
    constexpr int kLongestLine = 14;
    QStringList words;
    bool bound = false; // the last word waits for the next one
    for (const QString &word : title.split(u' ', Qt::SkipEmptyParts)) {
        if (bound)
            words.back() += u' ' + word;
        else
            words << word;
        bound = word.size() <= 2 && word.front().isLetter();
    }
    QStringList lines;
    for (const QString &word : words) {
        if (!lines.isEmpty() && lines.back().size() + 1 + word.size() <= kLongestLine)
            lines.back() += u' ' + word;
        else
            lines << word;
    }
    return lines.join(u'\n');
}

// "пролет А до 2,62 м (дальше — прочность)", "шаг стропил — не применяется".
QString RangePhrase(const TRangeQuantityWords &words, const TSafeRange &range,
                    char decimalSeparator)
{
    const QString limit = Utf8(RangeLimitWords(range));
    if (!HasSafeRange(range))
        return Utf8(words.Name) + QStringLiteral(" — ") + limit;
    return QStringLiteral("%1 %2 %3 (дальше — %4)")
            .arg(Utf8(words.Name), Utf8(SafeRangeText(range, words.Quantity, decimalSeparator)),
                 Utf8(words.Unit), limit);
}

// The width text needs on at most two lines, broken at its best blank: "не проходит:" over
// "прочность, прогиб".
int TwoLineWidth(const QFontMetrics &metrics, const QString &text)
{
    int least = metrics.horizontalAdvance(text);
    for (int at = text.indexOf(u' '); at >= 0; at = text.indexOf(u' ', at + 1))
        least = qMin(least,
                     qMax(metrics.horizontalAdvance(text.left(at)),
                          metrics.horizontalAdvance(text.mid(at + 1))));
    return least;
}

QString Capitalised(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// "по прочности и по прогибу": what passing takes, every check named, joined by lastJoin ("и",
// "или") before the last.
QString EveryCheck(const char *lastJoin)
{
    return Utf8(
            JoinedCheckWords(AllSectionChecks(), &TSectionCheckWords::PassesBy, ", ", lastJoin));
}

// A cell's tooltip: what ends the range, or why there is none.
QString RangeToolTip(const TRangeQuantityWords &words, const TSafeRange &range,
                     char decimalSeparator)
{
    if (range.LimitedBy == TRangeLimit::NotApplicable)
        return QStringLiteral("При заданных нагрузках шаг стропил на расчет не влияет");
    if (range.LimitedBy == TRangeLimit::NoRange)
        return QStringLiteral("Ни один %1 от %2 до %3 %4 не проходит %5")
                .arg(Utf8(words.Name), Utf8(GridText(words.Quantity, 1, decimalSeparator)),
                     Utf8(GridText(words.Quantity, GridSize(words.Quantity), decimalSeparator)),
                     Utf8(words.Unit), EveryCheck(" и "));
    return QStringLiteral("%1 %2 %3; дальше — %4")
            .arg(Capitalised(Utf8(words.Name)),
                 Utf8(SafeRangeText(range, words.Quantity, decimalSeparator)), Utf8(words.Unit),
                 Utf8(RangeLimitWords(range)));
}

// The widest texts a safe range's cell can hold: a range between two of the grid's longest
// values, and the words without a range.
QStringList WidestRangeTexts(TRangeQuantity quantity, char decimalSeparator)
{
    const int last = GridSize(quantity);
    TSafeRange widest{ last - 1, last, TRangeLimit::GridEnd };
    QStringList texts{ Utf8(SafeRangeText(widest, quantity, decimalSeparator)) };
    for (const TRangeLimit limit : { TRangeLimit::NoRange, TRangeLimit::NotApplicable })
        texts << Utf8(SafeRangeText(TSafeRange{ 0, 0, limit }, quantity, decimalSeparator));
    return texts;
}

QString Number(Extended value, char decimalSeparator, int decimals = kDecimals)
{
    return QString::fromStdString(ShownNumber(value, decimals, decimalSeparator));
}

QString Share(const std::optional<Extended> &percent, char decimalSeparator)
{
    return percent ? Number(*percent, decimalSeparator) : kNoValue;
}

// The strength cell in the report's words: its reserve, or by how much the section is overloaded.
QString StrengthText(const TSectionCandidate &candidate, char decimalSeparator)
{
    if (!candidate.Failed.Has(TSectionCheckKind::Strength))
        return Utf8(ShownReserve(candidate.Results.Check, decimalSeparator));
    if (!candidate.StrengthOverloadPercent)
        return kNoValue;
    return QStringLiteral("перегрузка %1 %")
            .arg(Utf8(ShownOverload(*candidate.StrengthOverloadPercent, decimalSeparator)));
}

// The standard board thicknesses, thinnest first: the widths of the standard sections, which
// the standard's table lists by thickness.
std::vector<std::int32_t> StandardThicknesses()
{
    std::vector<std::int32_t> thicknesses;
    for (const TSectionSize size : StandardSawnSections()) {
        if (std::find(thicknesses.begin(), thicknesses.end(), size.WidthMm) == thicknesses.end())
            thicknesses.push_back(size.WidthMm);
    }
    std::sort(thicknesses.begin(), thicknesses.end());
    return thicknesses;
}

QString SizeText(TSectionSize size)
{
    return Utf8(SectionText(size.WidthMm, size.HeightMm));
}

// What a section's last column says, and the sentence its row's tooltip gives. The words name
// the checks as the report does: a failing row reads in the list's own colour, and says so.
struct TVerdict {
    QString Text;
    QString ToolTip;
};

TVerdict VerdictOf(const TSectionCandidate &candidate, bool lightest)
{
    if (!candidate.Completed) {
        const QString message = QString::fromStdString(WithFinalPoint(candidate.FailureMessage));
        return { QStringLiteral("ошибка расчета: ") + message,
                 QStringLiteral("Расчет с этим сечением заканчивается ошибкой: ") + message };
    }
    if (candidate.Passes && lightest)
        return { QStringLiteral("самое легкое"),
                 QStringLiteral("Самое легкое сечение, которое проходит ") + EveryCheck(" и ") };
    if (candidate.Passes)
        return { QStringLiteral("проходит"),
                 QStringLiteral("Сечение проходит ") + EveryCheck(" и ") };
    return {
        QStringLiteral("не проходит: ")
                + Utf8(JoinedCheckWords(candidate.Failed, &TSectionCheckWords::Name, ", ", ", ")),
        Capitalised(
                Utf8(JoinedCheckWords(candidate.Failed, &TSectionCheckWords::Fails, ", ", ", и ")))
    };
}

// The document's own words for what the calculation leaves out, lateral stability among them,
// since a section that "passes" here passes those two checks only.
const QString kNotChecked = QStringLiteral(
        "Прочность проверена только по изгибу над средней опорой. Не проверены: изгиб в "
        "пролетах, скалывание, смятие на опорах, устойчивость, узлы и крепления.");

// How the summary names the sections a thickness entry admits: "" for any, " толщиной 50 мм".
QString ThicknessWords(std::optional<std::int32_t> thickness)
{
    return thickness ? QStringLiteral(" толщиной %1 мм").arg(*thickness) : QString();
}

// The thickness choice as assistive technology reads it: named by its caption, its value the
// entry. Qt's own interface on Unix desktops names a combo box by its current text, so that a
// screen reader would announce the choice as "любая".
class TThicknessChoiceAccessible : public QAccessibleWidget
{
public:
    explicit TThicknessChoiceAccessible(QComboBox *choice)
        : QAccessibleWidget(choice, QAccessible::ComboBox)
    { }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<const QComboBox *>(object())->currentText();
        return QAccessibleWidget::text(kind);
    }
};

// The list's cells measured at their column's width, so that a row is as tall as its most wrapped
// text; the view itself measures a cell as if its column had no end.
class TWrappedCells : public QStyledItemDelegate
{
    static constexpr int kUnboundedHeight = 100000;

public:
    explicit TWrappedCells(QTreeView *list) : QStyledItemDelegate(list), list_(list) { }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem cell = option;
        cell.features |= QStyleOptionViewItem::WrapText;
        // A rectangle of no height would count as none, and the text as unbounded.
        cell.rect = QRect(0, 0, list_->columnWidth(index.column()), kUnboundedHeight);
        return QStyledItemDelegate::sizeHint(cell, index);
    }

private:
    QTreeView *list_;
};

QAccessibleInterface *ThicknessChoiceAccessibility(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox")
        && object->objectName() == QLatin1String("CBThickness"))
        return new TThicknessChoiceAccessible(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

TFSection::TFSection(const TSectionSelection &selection, const TRafterInput &input,
                     char decimalSeparator, QWidget *parent)
    : QDialog(parent), selection_(selection), thickness_(ReadBoardThickness(input.TextRafterWidth)),
      filter_(FilterByThickness(selection, TThicknessRule::Any, 0)),
      admitted_(selection.Candidates.size(), true), separator_(decimalSeparator),
      typedSize_(Utf8(SectionText(input.TextRafterWidth, input.TextRafterHeight)))
{
    CreateWindowFrame();
    CreateSummary();
    CreateThicknessChoice();
    CreateRanges();
    CreateList(decimalSeparator);
    CreateNotChecked();
    CreateCommands();
    SetTabOrder();
    ConnectHandlers();
    LayOut();
    // The rows are measured with every one shown; only then does the first entry, "любая",
    // hide some.
    CBThicknessChange();
    ListSections->setFocus();
    StartRanges(input);
}

TFSection::~TFSection()
{
    StopRanges(true);
}

void TFSection::CreateWindowFrame()
{
    LoadResources();
    setWindowTitle(QStringLiteral("Подбор сечения"));
    // A list to look through: the window may be made larger, up to the whole screen.
    setWindowFlags(Qt::Dialog | kFixedWindowTitleBar | Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    setFont(WindowFont(kWindowFontPixels));
}

void TFSection::CreateSummary()
{
    LabelSummary = new QLabel(this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelSummary->setTextFormat(Qt::PlainText);
    LabelSummary->setWordWrap(true);
    LabelSummary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFSection::CreateThicknessChoice()
{
    CBThickness = new QComboBox(this);
    CBThickness->setObjectName(QStringLiteral("CBThickness"));
    const QString thickness = thickness_ ? QStringLiteral(" (%1 мм)").arg(*thickness_) : QString();
    CBThickness->addItem(QStringLiteral("любая"));
    CBThickness->addItem(QStringLiteral("равна ширине сечения ноги") + thickness,
                         thickness_ ? QVariant(*thickness_) : QVariant());
    for (const std::int32_t standard : StandardThicknesses())
        CBThickness->addItem(QStringLiteral("%1 мм").arg(standard), standard);
    CBThickness->setItemData(thAny, QStringLiteral("Все стандартные сечения"), Qt::ToolTipRole);
    if (thickness_) {
        CBThickness->setItemData(thEqual,
                                 QStringLiteral("Только сечения шириной %1 мм: доски той толщины, "
                                                "что указана в исходных данных")
                                         .arg(*thickness_),
                                 Qt::ToolTipRole);
    } else {
        // Compared with nothing, it would mean nothing: the rafter's width is not a whole
        // number of millimetres as the calculation reads it.
        if (auto *model = qobject_cast<QStandardItemModel *>(CBThickness->model()))
            model->item(thEqual)->setEnabled(false);
        CBThickness->setItemData(thEqual,
                                 QStringLiteral("Недоступно: ширина сечения ноги в исходных "
                                                "данных не целое положительное число миллиметров"),
                                 Qt::ToolTipRole);
    }
    for (int entry = thFirstStandard; entry < CBThickness->count(); ++entry)
        CBThickness->setItemData(entry,
                                 QStringLiteral("Только сечения шириной %1 мм")
                                         .arg(CBThickness->itemData(entry).toInt()),
                                 Qt::ToolTipRole);
    CBThickness->setCurrentIndex(thAny);
    CBThickness->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CBThickness->setToolTip(QStringLiteral("Толщина доски — ширина сечения ноги b. Список "
                                           "сужается до сечений выбранной толщины, и самое "
                                           "легкое из них становится выбранным."));

    LabelThickness = new QLabel(QStringLiteral("Толщина доски"), this);
    LabelThickness->setObjectName(QStringLiteral("LabelThickness"));
    LabelThickness->setBuddy(CBThickness);
    LabelThickness->setToolTip(CBThickness->toolTip());
    CBThickness->setAccessibleName(LabelThickness->text());
    static const bool thicknessChoiceFactory = [] {
        QAccessible::installFactory(ThicknessChoiceAccessibility);
        return true;
    }();
    Q_UNUSED(thicknessChoiceFactory);
}

void TFSection::CreateRanges()
{
    LabelRanges = new QLabel(this);
    LabelRanges->setObjectName(QStringLiteral("LabelRanges"));
    LabelRanges->setTextFormat(Qt::PlainText);
    LabelRanges->setWordWrap(true);
    LabelRanges->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelRanges->setToolTip(QStringLiteral("Насколько можно увеличить пролет А и шаг стропил при "
                                           "введенном сечении, остальные данные как введены"));
    const QString pending = QStringLiteral("Для сечения %1: пролет А и шаг стропил, при которых "
                                           "оно проходит, рассчитываются…")
                                    .arg(typedSize_);
    LabelRanges->setText(pending);
    LabelRanges->setAccessibleName(pending);

    ProgressRanges = new QProgressBar(this);
    ProgressRanges->setObjectName(QStringLiteral("ProgressRanges"));
    ProgressRanges->setAccessibleName(QStringLiteral("Расчет безопасных пролетов и шагов"));
    ProgressRanges->setToolTip(QStringLiteral("Расчет безопасных пролетов А и шагов стропил "
                                              "для введенного и каждого стандартного сечения"));
    // The typed section, then each listed one.
    ProgressRanges->setRange(0, static_cast<int>(selection_.Candidates.size()) + 1);
    ProgressRanges->setValue(0);
}

void TFSection::CreateList(char decimalSeparator)
{
    ListSections = new QTreeWidget(this);
    ListSections->setObjectName(QStringLiteral("ListSections"));
    ListSections->setAccessibleName(QStringLiteral("Сечения"));
    ListSections->setToolTip(QStringLiteral("Стандартные сечения от легкого к тяжелому. Enter "
                                            "или двойной щелчок принимает сечение."));
    ListSections->setColumnCount(kColumnCount);
    QStringList titles;
    for (int column = 0; column < kColumnCount; ++column)
        titles << OnShortLines(ColumnTitle(column));
    ListSections->setHeaderLabels(titles);
    for (int column = 0; column < kColumnCount; ++column)
        ListSections->headerItem()->setToolTip(column, Utf8(kHeaders[column].ToolTip));
    ListSections->headerItem()->setToolTip(
            colVerdict, Utf8(kHeaders[colVerdict].ToolTip).arg(EveryCheck(" и ")));
    for (const auto &[column, quantity] :
         { std::pair{ colSafeSpanA, TRangeQuantity::SpanA },
           std::pair{ colSafeSpacing, TRangeQuantity::RafterSpacing } })
        ListSections->headerItem()->setToolTip(
                column,
                Utf8(kHeaders[column].ToolTip)
                        .arg(Utf8(GridText(quantity, 1, decimalSeparator)),
                             Utf8(GridText(quantity, GridSize(quantity), decimalSeparator)),
                             EveryCheck(" и ")));
    ListSections->header()->setSectionsMovable(false);
    // A flat list of whole rows, in the selection's order, read-only; alternate shading keeps a
    // row's numbers together across a wide window.
    ListSections->setRootIsDecorated(false);
    ListSections->setItemsExpandable(false);
    // A text too long for its column's share of the window goes on to another line of its row.
    ListSections->setUniformRowHeights(false);
    ListSections->setWordWrap(true);
    ListSections->header()->setStretchLastSection(false);
    ListSections->setAllColumnsShowFocus(true);
    ListSections->setAlternatingRowColors(true);
    ListSections->setPalette(WithReadableSelection(ListSections->palette()));
    ListSections->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSections->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListSections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Only a window too narrow for the columns' words scrolls them.
    ListSections->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    for (const TSectionCandidate &candidate : selection_.Candidates) {
        const TVerdict verdict = VerdictOf(candidate, false);
        auto *item = new QTreeWidgetItem(ListSections);
        item->setText(colSize, SizeText(candidate.Size));
        item->setText(colRatio,
                      candidate.HeightToWidth
                              ? Number(*candidate.HeightToWidth, decimalSeparator, kRatioDecimals)
                              : kNoValue);
        item->setText(colArea, Number(candidate.AreaCm2, decimalSeparator));
        if (candidate.Completed) {
            item->setText(colStrength, StrengthText(candidate, decimalSeparator));
            item->setText(colDeflection,
                          Share(candidate.DeflectionUtilisationPercent, decimalSeparator));
            item->setText(colSpan, Utf8(SpanWords(candidate.Results.Beam.GoverningSpan).Letter));
        } else {
            for (const int column : { colStrength, colDeflection, colSpan })
                item->setText(column, kNoValue);
        }
        item->setText(colVerdict, verdict.Text);
        for (const int column : { colRatio, colArea, colStrength, colDeflection })
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        for (int column = 0; column < kSelectionColumnCount; ++column)
            item->setToolTip(column, verdict.ToolTip);
        for (const int column : { colSafeSpanA, colSafeSpacing }) {
            item->setText(column, kRangePending);
            item->setToolTip(column, kRangePendingToolTip);
        }
    }
    // Each column's natural width: as wide as its widest text on one line, the failing rows' and
    // the lightest's bold "самое легкое" included, so that neither switching them on nor moving
    // the mark changes it; a character's width more keeps neighbouring numbers apart and leaves
    // room for a header glyph drawn from a fallback font. The safe ranges' columns are measured
    // with their widest possible texts before the worker fills them, so that no row arriving
    // moves the columns. The columns of words may narrow until their texts take two lines; the
    // sizes and numbers keep their natural width.
    const int padding = ListSections->fontMetrics().horizontalAdvance(u'0');
    const int cellMargins = 2
            * (ListSections->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr,
                                                  ListSections)
               + 1);
    const QFontMetrics bold(WindowFont(kWindowFontPixels, true));
    const QStringList widestSpanA = WidestRangeTexts(TRangeQuantity::SpanA, decimalSeparator);
    const QStringList widestSpacing = WidestRangeTexts(TRangeQuantity::RafterSpacing,
                                                       decimalSeparator);
    naturalWidths_.assign(kColumnCount, 0);
    leastWidths_.assign(kColumnCount, 0);
    for (int column = 0; column < kColumnCount; ++column) {
        QStringList texts = column == colSafeSpanA ? widestSpanA
                : column == colSafeSpacing         ? widestSpacing
                                                   : QStringList();
        for (int row = 0; row < ListSections->topLevelItemCount(); ++row)
            texts << ListSections->topLevelItem(row)->text(column);
        if (column == colVerdict)
            texts << QStringLiteral("самое легкое");
        int widest = 0;
        int onTwoLines = 0;
        for (const QString &text : texts) {
            widest = qMax(widest, bold.horizontalAdvance(text));
            onTwoLines = qMax(onTwoLines, TwoLineWidth(bold, text));
        }
        const int title = ListSections->header()->sectionSizeHint(column);
        const bool wraps = column == colStrength || column == colVerdict || column == colSafeSpanA
                || column == colSafeSpacing;
        naturalWidths_[column] = qMax(title, widest + cellMargins) + padding;
        leastWidths_[column] = wraps ? qMax(title, onTwoLines + cellMargins) + padding
                                     : naturalWidths_[column];
        ListSections->setColumnWidth(column, naturalWidths_[column]);
    }
    ListSections->setItemDelegate(new TWrappedCells(ListSections));
    ListSections->viewport()->installEventFilter(this);
}

void TFSection::CreateNotChecked()
{
    LabelNotChecked = new QLabel(kNotChecked, this);
    LabelNotChecked->setObjectName(QStringLiteral("LabelNotChecked"));
    LabelNotChecked->setTextFormat(Qt::PlainText);
    LabelNotChecked->setWordWrap(true);
    LabelNotChecked->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LabelNotChecked->setAccessibleName(kNotChecked);
}

void TFSection::CreateCommands()
{
    CBFailing = new QCheckBox(QStringLiteral("Показать сечения, которые не проходят"), this);
    CBFailing->setObjectName(QStringLiteral("CBFailing"));
    CBFailing->setAccessibleName(CBFailing->text());

    ButtonAccept = new QPushButton(QStringLiteral("Принять"), this);
    ButtonAccept->setObjectName(QStringLiteral("ButtonAccept"));
    ButtonAccept->setAccessibleName(ButtonAccept->text());
    ButtonAccept->setToolTip(QStringLiteral("Записать ширину и высоту выбранного сечения в "
                                            "исходные данные и выполнить расчет"));
    // Enter accepts wherever the focus is, except on "Отмена", which Enter then presses.
    ButtonAccept->setDefault(true);

    ButtonCancel = new QPushButton(QStringLiteral("Отмена"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setAccessibleName(ButtonCancel->text());
    ButtonCancel->setToolTip(QStringLiteral("Закрыть окно, ничего не меняя (Esc)"));

    for (QPushButton *button : { ButtonAccept, ButtonCancel })
        button->setMinimumWidth(qMax(kButtonMinimumWidth, button->sizeHint().width()));
}

void TFSection::SetTabOrder()
{
    // The thickness narrows the list, so it comes first.
    setTabOrder(CBThickness, ListSections);
    setTabOrder(ListSections, CBFailing);
    setTabOrder(CBFailing, ButtonAccept);
    setTabOrder(ButtonAccept, ButtonCancel);
}

void TFSection::ConnectHandlers()
{
    connect(CBThickness, &QComboBox::currentIndexChanged, this,
            Guarded(this, &TFSection::CBThicknessChange));
    connect(CBFailing, &QCheckBox::toggled, this, Guarded(this, &TFSection::CBFailingClick));
    connect(ListSections, &QTreeWidget::currentItemChanged, this,
            Guarded(this, &TFSection::ListSectionsCurrentChange));
    connect(ListSections, &QTreeWidget::itemDoubleClicked, this,
            Guarded(this, &TFSection::ListSectionsDoubleClick));
    connect(ButtonAccept, &QPushButton::clicked, this,
            Guarded(this, &TFSection::ButtonAcceptClick));
    connect(ButtonCancel, &QPushButton::clicked, this,
            Guarded(this, &TFSection::ButtonCancelClick));
}

void TFSection::LayOut()
{
    auto *thickness = new QHBoxLayout;
    thickness->addWidget(LabelThickness);
    thickness->addWidget(CBThickness);
    thickness->addStretch();

    auto *commands = new QHBoxLayout;
    commands->addWidget(CBFailing);
    commands->addStretch();
    commands->addWidget(ButtonAccept);
    commands->addWidget(ButtonCancel);

    // The list opens with every column whole on one line and room for its scroll bar, a dozen
    // rows high, or as much of that as the screen has room for. It may be made as narrow as its
    // first three columns, which name the section (the rest then scroll), and as low as a few rows;
    // the rest of any size the user gives the window goes to the list. The sizes follow the
    // window's font.
    const int frame = 2 * ListSections->frameWidth();
    const int scrollBar = ListSections->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                             ListSections);
    const int rowHeight = selection_.Candidates.empty() ? ListSections->fontMetrics().height()
                                                        : ListSections->sizeHintForRow(0);
    const int headerHeight = ListSections->header()->sizeHint().height();
    int natural = 0;
    for (const int width : naturalWidths_)
        natural += width;
    const int leastList = naturalWidths_[colSize] + naturalWidths_[colRatio]
            + naturalWidths_[colArea] + frame + scrollBar;
    minimumContentWidth_ = std::max(
            { leastList, commands->sizeHint().width(), thickness->sizeHint().width() });
    labelWidth_ = std::max(minimumContentWidth_, natural + frame + scrollBar);
    FitLabel(LabelNotChecked);
    FitLabel(LabelRanges);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelSummary);
    layout->addLayout(thickness);
    layout->addWidget(LabelRanges);
    layout->addWidget(ListSections, 1);
    layout->addWidget(ProgressRanges);
    layout->addWidget(LabelNotChecked);
    layout->addLayout(commands);

    // The first size: a dozen rows, every column whole. Then the list may shrink to its least.
    ShowSummary();
    const int firstHeight = headerHeight + kVisibleRows * rowHeight + frame;
    ListSections->setMinimumSize(labelWidth_, firstHeight);
    QSize initial = layout->totalMinimumSize();
    const QSize room = ScreenRoom(*this);
    if (initial.width() > room.width()) {
        // As wide as the screen has room for, the lines wrapped there.
        const QMargins margins = layout->contentsMargins();
        labelWidth_ = std::max(minimumContentWidth_,
                               room.width() - margins.left() - margins.right());
        for (QLabel *label : { LabelSummary, LabelRanges, LabelNotChecked })
            FitLabel(label);
        ListSections->setMinimumSize(leastList, firstHeight);
        initial = layout->totalMinimumSize();
        initial.setWidth(std::max(initial.width(), room.width()));
    }
    ListSections->setMinimumSize(
            leastList, headerHeight + kMinimumVisibleRows * rowHeight + frame + scrollBar);
    resize(initial);
    FitToScreen(*this);
}

void TFSection::ShareColumns()
{
    // The columns share the list's width, less room for its scroll bar whether shown or not, so
    // that the bar coming and going never moves them: beyond their natural widths in proportion
    // to them; below, the columns of words give up width until their texts take two lines, in
    // proportion to what each can give; below that, the list scrolls.
    const int room = ListSections->width() - 2 * ListSections->frameWidth()
            - ListSections->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListSections);
    int natural = 0;
    int least = 0;
    for (int column = 0; column < kColumnCount; ++column) {
        natural += naturalWidths_[column];
        least += leastWidths_[column];
    }
    std::vector<int> widths = room >= natural ? naturalWidths_ : leastWidths_;
    int spare = 0;
    int shares = 0;
    if (room >= natural) {
        spare = room - natural;
        shares = natural;
    } else if (room > least) {
        spare = room - least;
        shares = natural - least;
    }
    int given = 0;
    int weighed = 0;
    for (int column = 0; column < kColumnCount && shares > 0; ++column) {
        // Shares by the running total, so that the parts add up to the whole spare width.
        weighed += room >= natural ? naturalWidths_[column]
                                   : naturalWidths_[column] - leastWidths_[column];
        const int upTo = static_cast<int>(static_cast<long long>(spare) * weighed / shares);
        widths[column] += upTo - given;
        given = upTo;
    }
    // A share keeps its per cent sign: between two lines of the whole and its least, some
    // "перегрузка 48,71 %" would leave the sign alone on a line, so the column is the one or the
    // other, and what it does not take goes to the verdicts beside it.
    if (widths[colStrength] > leastWidths_[colStrength]
        && widths[colStrength] < naturalWidths_[colStrength]) {
        widths[colVerdict] += widths[colStrength] - leastWidths_[colStrength];
        widths[colStrength] = leastWidths_[colStrength];
    }
    bool changed = false;
    for (int column = 0; column < kColumnCount; ++column) {
        if (ListSections->columnWidth(column) != widths[column]) {
            ListSections->setColumnWidth(column, widths[column]);
            changed = true;
        }
    }
    // The rows take the heights of their texts wrapped at the new widths.
    if (changed)
        ListSections->doItemsLayout();
}

bool TFSection::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ListSections->viewport() && event->type() == QEvent::Resize)
        ShareColumns();
    return QDialog::eventFilter(watched, event);
}

void TFSection::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The lines wrapped at the new width, each label as tall as they are.
    if (const QLayout *lines = layout()) {
        const int width = lines->contentsRect().width();
        if (width > 0 && width != labelWidth_) {
            labelWidth_ = width;
            FitLabel(LabelSummary);
            FitLabel(LabelRanges);
            FitLabel(LabelNotChecked);
        }
    }
}

std::optional<std::int32_t> TFSection::CurrentThickness() const
{
    // An unavailable entry cannot be chosen; were it current, it admits what "любая" admits.
    const QVariant thickness = CBThickness->currentData();
    if (!thickness.isValid())
        return std::nullopt;
    return thickness.toInt();
}

void TFSection::ShowSummary()
{
    const std::optional<std::int32_t> thickness = CurrentThickness();
    const QString which = ThicknessWords(thickness);
    QString text;
    if (filter_.LightestPassing) {
        const TSectionSize lightest = selection_.Candidates[*filter_.LightestPassing].Size;
        text = QStringLiteral("Самое легкое стандартное сечение%1, которое проходит %2: %3 мм. "
                              "Выберите сечение и нажмите «Принять»: его ширина и высота будут "
                              "записаны в исходные данные и рассчитаны.")
                       .arg(which, EveryCheck(" и "), SizeText(lightest));
    } else if (filter_.Admitted.empty() && thickness) {
        text = QStringLiteral("Стандартного сечения%1 нет. Выберите другую толщину доски.")
                       .arg(which);
    } else if (!thickness) {
        text = QStringLiteral("Ни одно стандартное сечение не проходит %1. В списке все сечения "
                              "и то, что они не проходят.")
                       .arg(EveryCheck(" и "));
    } else {
        text = QStringLiteral("Ни одно стандартное сечение%1 не проходит %2. В списке все такие "
                              "сечения и то, что они не проходят.")
                       .arg(which, EveryCheck(" и "));
    }
    LabelSummary->setText(text);
    ListSections->setAccessibleDescription(text);
    if (labelWidth_ > 0)
        FitLabel(LabelSummary);
}

void TFSection::MarkLightest(std::optional<std::size_t> previous)
{
    const QFont regular = WindowFont(kWindowFontPixels);
    const QFont bold = WindowFont(kWindowFontPixels, true);
    const auto mark = [&](std::size_t index, bool lightest) {
        QTreeWidgetItem *item = ListSections->topLevelItem(static_cast<int>(index));
        if (!item)
            return;
        const TVerdict verdict = VerdictOf(selection_.Candidates[index], lightest);
        item->setText(colVerdict, verdict.Text);
        for (int column = 0; column < kColumnCount; ++column) {
            if (column < kSelectionColumnCount)
                item->setToolTip(column, verdict.ToolTip);
            item->setFont(column, lightest ? bold : regular);
        }
    };
    if (previous)
        mark(*previous, false);
    if (filter_.LightestPassing)
        mark(*filter_.LightestPassing, true);
}

void TFSection::ShowRows()
{
    const bool showFailing = CBFailing->isChecked();
    for (int index = 0; index < ListSections->topLevelItemCount(); ++index) {
        const auto candidate = static_cast<std::size_t>(index);
        ListSections->topLevelItem(index)->setHidden(
                !admitted_[candidate]
                || (!showFailing && !selection_.Candidates[candidate].Passes));
    }
}

std::optional<std::size_t> TFSection::IndexOf(QTreeWidgetItem *item) const
{
    const int index = item ? ListSections->indexOfTopLevelItem(item) : -1;
    if (index < 0 || index >= static_cast<int>(selection_.Candidates.size()))
        return std::nullopt;
    return static_cast<std::size_t>(index);
}

bool TFSection::Passes(QTreeWidgetItem *item) const
{
    const std::optional<std::size_t> index = IndexOf(item);
    return index && selection_.Candidates[*index].Passes;
}

void TFSection::CBThicknessChange()
{
    const std::optional<std::size_t> previous = filter_.LightestPassing;
    const std::optional<std::int32_t> thickness = CurrentThickness();
    filter_ = FilterByThickness(selection_, thickness ? TThicknessRule::Equal : TThicknessRule::Any,
                                thickness.value_or(0));
    admitted_.assign(selection_.Candidates.size(), false);
    for (const std::size_t index : filter_.Admitted)
        admitted_[index] = true;
    ShowSummary();
    MarkLightest(previous);

    // Without a passing section among those admitted, the failing ones are all there is to show;
    // with one, the switch is as the user left it.
    const QSignalBlocker quiet(CBFailing);
    CBFailing->setEnabled(filter_.LightestPassing.has_value());
    CBFailing->setChecked(filter_.LightestPassing ? showFailingWanted_ : true);
    ShowRows();
    CBFailing->setToolTip(filter_.LightestPassing
                                  ? QStringLiteral("Показать в списке и сечения, которые не "
                                                   "проходят ")
                                          + EveryCheck(" или ")
                                  : QStringLiteral("Ни одно сечение не проходит, поэтому "
                                                   "показаны все"));

    // The new lightest is the row to accept; without one, the first row listed.
    QTreeWidgetItem *current = nullptr;
    if (filter_.LightestPassing)
        current = ListSections->topLevelItem(static_cast<int>(*filter_.LightestPassing));
    else if (!filter_.Admitted.empty())
        current = ListSections->topLevelItem(static_cast<int>(filter_.Admitted.front()));
    ListSections->setCurrentItem(current);
    if (current)
        ListSections->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    ListSectionsCurrentChange();
}

void TFSection::CBFailingClick()
{
    if (CBFailing->isEnabled())
        showFailingWanted_ = CBFailing->isChecked();
    ShowRows();
    // A hidden row cannot stay current: the lightest passing one takes its place.
    const QTreeWidgetItem *current = ListSections->currentItem();
    if (current && current->isHidden() && filter_.LightestPassing)
        ListSections->setCurrentItem(
                ListSections->topLevelItem(static_cast<int>(*filter_.LightestPassing)));
    // The current row in the middle: with the failing sections shown, the lighter ones that fail
    // stand above it and the heavier ones below.
    if (ListSections->currentItem())
        ListSections->scrollToItem(ListSections->currentItem(),
                                   QAbstractItemView::PositionAtCenter);
}

void TFSection::ListSectionsCurrentChange()
{
    QTreeWidgetItem *current = ListSections->currentItem();
    ButtonAccept->setEnabled(current && !current->isHidden() && Passes(current));
}

void TFSection::ListSectionsDoubleClick(QTreeWidgetItem *item)
{
    if (!Passes(item))
        return;
    ListSections->setCurrentItem(item);
    ButtonAcceptClick();
}

void TFSection::ButtonAcceptClick()
{
    // Only a section that passes is offered: the window is for choosing a board that holds, and
    // any other size can still be typed into the main window by hand.
    QTreeWidgetItem *current = ListSections->currentItem();
    if (!current || current->isHidden() || !Passes(current))
        return;
    chosen_ = selection_.Candidates[*IndexOf(current)].Size;
    accept();
}

void TFSection::ButtonCancelClick()
{
    reject();
}

bool TFSection::RangesWorkerFinished() const
{
    return !rangesWorker_ || rangesWorker_->Finished();
}

int TFSection::RangesCalculated() const
{
    return rangesWorker_ ? rangesWorker_->Calculated() : 0;
}

void TFSection::done(int result)
{
    StopRanges(false);
    QDialog::done(result);
}

void TFSection::FitLabel(QLabel *label) const
{
    label->setMinimumWidth(minimumContentWidth_);
    label->setFixedHeight(label->heightForWidth(labelWidth_));
}

void TFSection::StartRanges(const TRafterInput &input)
{
    std::vector<TSectionSize> sizes;
    sizes.reserve(selection_.Candidates.size());
    for (const TSectionCandidate &candidate : selection_.Candidates)
        sizes.push_back(candidate.Size);
    // The destructor waits for the worker, so the window it posts to outlives it.
    rangesWorker_ = std::make_unique<TSectionRangesWorker>(
            this, input, separator_, std::move(sizes),
            TSectionRangesWorker::THandlers{
                    [this](const TSafeRanges &ranges) { ShowTypedRanges(ranges); },
                    [this](const QString &message) { ShowTypedRefusal(message); },
                    [this](std::size_t index, const TSafeRanges &ranges) {
                        ShowSectionRanges(index, ranges);
                    },
                    [this](bool completed) { RangesFinished(completed); } });
}

void TFSection::StopRanges(bool wait)
{
    if (rangesWorker_)
        rangesWorker_->Stop(wait);
}

void TFSection::AdvanceRangesProgress()
{
    ProgressRanges->setValue(ProgressRanges->value() + 1);
}

void TFSection::ShowTypedRanges(const TSafeRanges &ranges)
{
    const QString text = QStringLiteral("Для сечения %1: %2, %3.")
                                 .arg(typedSize_,
                                      RangePhrase(RangeQuantityWords(TRangeQuantity::SpanA),
                                                  ranges.SpanA, separator_),
                                      RangePhrase(RangeQuantityWords(TRangeQuantity::RafterSpacing),
                                                  ranges.RafterSpacing, separator_));
    LabelRanges->setText(text);
    LabelRanges->setAccessibleName(text);
    FitLabel(LabelRanges);
    AdvanceRangesProgress();
}

void TFSection::ShowTypedRefusal(const QString &message)
{
    const QString text = QStringLiteral("Для сечения %1: пролет А и шаг стропил не рассчитаны. %2")
                                 .arg(typedSize_, message);
    LabelRanges->setText(text);
    LabelRanges->setAccessibleName(text);
    FitLabel(LabelRanges);
    AdvanceRangesProgress();
}

void TFSection::ShowSectionRanges(std::size_t index, const TSafeRanges &ranges)
{
    QTreeWidgetItem *item = ListSections->topLevelItem(static_cast<int>(index));
    if (!item)
        return;
    for (const auto &[column, words, range] :
         { std::tuple{ colSafeSpanA, &RangeQuantityWords(TRangeQuantity::SpanA), &ranges.SpanA },
           std::tuple{ colSafeSpacing, &RangeQuantityWords(TRangeQuantity::RafterSpacing),
                       &ranges.RafterSpacing } }) {
        item->setText(column, Utf8(SafeRangeText(*range, words->Quantity, separator_)));
        item->setToolTip(column, RangeToolTip(*words, *range, separator_));
    }
    AdvanceRangesProgress();
}

void TFSection::RangesFinished(bool completed)
{
    ProgressRanges->hide();
    if (completed)
        return;
    const QString text = QStringLiteral("Для сечения %1: пролет А и шаг стропил рассчитать не "
                                        "удалось.")
                                 .arg(typedSize_);
    if (LabelRanges->text().endsWith(QStringLiteral("…"))) {
        LabelRanges->setText(text);
        LabelRanges->setAccessibleName(text);
        FitLabel(LabelRanges);
    }
}
