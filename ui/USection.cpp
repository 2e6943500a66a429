#include "ui/USection.h"

#include "ui/ErrorDisplay.h"
#include "ui/WindowStyle.h"

#include "calc/NumberFormat.h"
#include "calc/Numbers.h"
#include "run/RunWording.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {

// The report's number format, with one decimal: areas to a tenth of a square centimetre and
// shares to a tenth of a per cent are as fine as a choice of board needs.
constexpr int kDecimals = 1;

// Rows the list shows at once; the rest scroll. Enough to compare a dozen neighbouring sizes.
constexpr int kVisibleRows = 12;

// The buttons are never narrower than the main window's "Расчет".
constexpr int kButtonMinimumWidth = 75;

// A share the calculation could not form (its limit was 0).
const QString kNoValue = QStringLiteral("—");

struct TColumnHeader {
    const char *Title;
    const char *ToolTip;
};

constexpr TColumnHeader kHeaders[] = {
    { "b × h, мм", "Ширина b и высота h сечения ноги, мм" },
    { "Площадь, см²", "Площадь сечения, см²" },
    { "Прочность, %",
      "Напряжение в процентах от расчетного сопротивления fmd: до 100 прочность обеспечена" },
    { "Прогиб, %",
      "Наибольший прогиб в процентах от допустимого: до 100 по прогибам сечение проходит" },
    { "Пролет", "Пролет, в котором прогиб наибольший" },
    { "Итог", "Проходит ли сечение по прочности и по прогибу, а если нет, то что не проходит" },
};
static_assert(std::size(kHeaders) == TFSection::kColumnCount);

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

QString Number(Extended value, char decimalSeparator)
{
    return QString::fromStdString(ShownNumber(value, kDecimals, decimalSeparator));
}

QString Share(const std::optional<Extended> &percent, char decimalSeparator)
{
    return percent ? Number(*percent, decimalSeparator) : kNoValue;
}

QString SizeText(TSectionSize size)
{
    return QStringLiteral("%1 × %2").arg(size.WidthMm).arg(size.HeightMm);
}

// What a section's last column says, and the sentence its row's tooltip gives. The words name
// the checks as the report does, so that the mark never rests on the grey alone.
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
                 QStringLiteral("Самое легкое сечение, которое проходит по прочности и по "
                                "прогибу") };
    if (candidate.Passes)
        return { QStringLiteral("проходит"),
                 QStringLiteral("Сечение проходит по прочности и по прогибу") };
    if (!candidate.StrengthOk && !candidate.DeflectionOk)
        return { QStringLiteral("не проходит: прочность, прогиб"),
                 QStringLiteral("Прочность не обеспечена, и по прогибам сечение не проходит") };
    if (!candidate.StrengthOk)
        return { QStringLiteral("не проходит: прочность"),
                 QStringLiteral("Прочность не обеспечена") };
    return { QStringLiteral("не проходит: прогиб"),
             QStringLiteral("По прогибам сечение не проходит") };
}

} // namespace

TFSection::TFSection(const TSectionSelection &selection, char decimalSeparator, QWidget *parent)
    : QDialog(parent)
{
    CreateWindowFrame();
    CreateSummary(selection);
    CreateList(selection, decimalSeparator);
    CreateCommands(selection.LightestPassing.has_value());
    SetTabOrder();
    ConnectHandlers();
    LayOut();
    // The rows are measured with every one shown; only then does the switch hide some.
    CBFailingClick();
    ListSectionsCurrentChange();
    ListSections->setFocus();
}

void TFSection::CreateWindowFrame()
{
    LoadResources();
    setWindowTitle(QStringLiteral("Подбор сечения"));
    setWindowFlags(Qt::Dialog | kFixedWindowTitleBar);
    setFont(WindowFont(kWindowFontPixels));
}

void TFSection::CreateSummary(const TSectionSelection &selection)
{
    QString text;
    if (selection.LightestPassing) {
        const TSectionSize lightest = selection.Candidates[*selection.LightestPassing].Size;
        text = QStringLiteral("Самое легкое стандартное сечение, которое проходит по прочности и "
                              "по прогибу: %1 мм. Выберите сечение и нажмите «Принять»: его "
                              "ширина и высота будут записаны в исходные данные и рассчитаны.")
                       .arg(SizeText(lightest));
    } else {
        text = QStringLiteral("Ни одно стандартное сечение не проходит по прочности и по "
                              "прогибу. В списке все сечения и то, что они не проходят.");
    }
    LabelSummary = new QLabel(text, this);
    LabelSummary->setObjectName(QStringLiteral("LabelSummary"));
    LabelSummary->setTextFormat(Qt::PlainText);
    LabelSummary->setWordWrap(true);
}

void TFSection::CreateList(const TSectionSelection &selection, char decimalSeparator)
{
    ListSections = new QTreeWidget(this);
    ListSections->setObjectName(QStringLiteral("ListSections"));
    ListSections->setAccessibleName(QStringLiteral("Сечения"));
    ListSections->setAccessibleDescription(LabelSummary->text());
    ListSections->setToolTip(QStringLiteral("Стандартные сечения от легкого к тяжелому. Enter "
                                            "или двойной щелчок принимает сечение."));
    ListSections->setColumnCount(kColumnCount);
    QStringList titles;
    for (const TColumnHeader &header : kHeaders)
        titles << Utf8(header.Title);
    ListSections->setHeaderLabels(titles);
    for (int column = 0; column < kColumnCount; ++column)
        ListSections->headerItem()->setToolTip(column, Utf8(kHeaders[column].ToolTip));
    ListSections->header()->setSectionsMovable(false);
    // A flat list of whole rows, in the selection's order, read-only.
    ListSections->setRootIsDecorated(false);
    ListSections->setItemsExpandable(false);
    ListSections->setUniformRowHeights(true);
    ListSections->setAllColumnsShowFocus(true);
    ListSections->setSelectionMode(QAbstractItemView::SingleSelection);
    ListSections->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListSections->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListSections->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    const QBrush grey = ListSections->palette().brush(QPalette::Disabled, QPalette::Text);
    const QFont bold = WindowFont(kWindowFontPixels, true);
    for (std::size_t index = 0; index < selection.Candidates.size(); ++index) {
        const TSectionCandidate &candidate = selection.Candidates[index];
        const bool lightest = selection.LightestPassing == index;
        const TVerdict verdict = VerdictOf(candidate, lightest);

        auto *item = new QTreeWidgetItem(ListSections);
        item->setText(colSize, SizeText(candidate.Size));
        item->setText(colArea, Number(candidate.AreaCm2, decimalSeparator));
        if (candidate.Completed) {
            item->setText(colStrength,
                          Share(candidate.StrengthUtilisationPercent, decimalSeparator));
            item->setText(colDeflection,
                          Share(candidate.DeflectionUtilisationPercent, decimalSeparator));
            // The report writes the span in brackets; a column of its own needs none.
            item->setText(
                    colSpan,
                    QString::fromStdString(SpanName(candidate.Results.Beam.GoverningSpanLabel)));
        } else {
            for (const int column : { colStrength, colDeflection, colSpan })
                item->setText(column, kNoValue);
        }
        item->setText(colVerdict, verdict.Text);
        for (const int column : { colArea, colStrength, colDeflection })
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        for (int column = 0; column < kColumnCount; ++column) {
            item->setToolTip(column, verdict.ToolTip);
            if (!candidate.Passes)
                item->setForeground(column, grey);
            if (lightest)
                item->setFont(column, bold);
        }
        rows_.push_back(TRow{ candidate.Size, candidate.Passes });
    }
    // Each column as wide as its widest text, the failing rows' included, so that switching them
    // on never cuts a text off; a character's width more keeps neighbouring numbers apart and
    // leaves room for a header glyph drawn from a fallback font.
    const int padding = ListSections->fontMetrics().horizontalAdvance(u'0');
    for (int column = 0; column < kColumnCount; ++column) {
        ListSections->resizeColumnToContents(column);
        ListSections->setColumnWidth(column, ListSections->columnWidth(column) + padding);
    }

    const int current = selection.LightestPassing ? static_cast<int>(*selection.LightestPassing)
                                                  : 0;
    lightest_ = selection.LightestPassing ? current : -1;
    if (QTreeWidgetItem *item = ListSections->topLevelItem(current))
        ListSections->setCurrentItem(item);
}

void TFSection::CreateCommands(bool anyPasses)
{
    CBFailing = new QCheckBox(QStringLiteral("Показать сечения, которые не проходят"), this);
    CBFailing->setObjectName(QStringLiteral("CBFailing"));
    CBFailing->setAccessibleName(CBFailing->text());
    if (anyPasses) {
        CBFailing->setToolTip(QStringLiteral("Показать в списке серым и сечения, которые не "
                                             "проходят по прочности или по прогибу"));
    } else {
        // Without a passing section the failing ones are all there is to show.
        CBFailing->setChecked(true);
        CBFailing->setEnabled(false);
        CBFailing->setToolTip(QStringLiteral("Ни одно сечение не проходит, поэтому показаны "
                                             "все"));
    }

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
    setTabOrder(ListSections, CBFailing);
    setTabOrder(CBFailing, ButtonAccept);
    setTabOrder(ButtonAccept, ButtonCancel);
}

void TFSection::ConnectHandlers()
{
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
    auto *commands = new QHBoxLayout;
    commands->addWidget(CBFailing);
    commands->addStretch();
    commands->addWidget(ButtonAccept);
    commands->addWidget(ButtonCancel);

    // The list shows every column whole, with room for its scroll bar, and a dozen rows; the
    // summary wraps to the same width. The sizes follow the window's font.
    const int frame = 2 * ListSections->frameWidth();
    const int scrollBar = ListSections->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr,
                                                             ListSections);
    const int rowHeight = rows_.empty() ? ListSections->fontMetrics().height()
                                        : ListSections->sizeHintForRow(0);
    const int width = qMax(ListSections->header()->length() + frame + scrollBar,
                           commands->sizeHint().width());
    ListSections->setFixedSize(
            width, ListSections->header()->sizeHint().height() + kVisibleRows * rowHeight + frame);
    LabelSummary->setFixedWidth(width);
    LabelSummary->setMinimumHeight(LabelSummary->heightForWidth(width));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelSummary);
    layout->addWidget(ListSections);
    layout->addLayout(commands);
    // The window takes the size its contents ask for and keeps it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

const TFSection::TRow *TFSection::RowOf(QTreeWidgetItem *item) const
{
    const int index = item ? ListSections->indexOfTopLevelItem(item) : -1;
    if (index < 0 || index >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(index)];
}

void TFSection::CBFailingClick()
{
    const bool showFailing = CBFailing->isChecked();
    for (int index = 0; index < ListSections->topLevelItemCount(); ++index)
        ListSections->topLevelItem(index)->setHidden(
                !showFailing && !rows_[static_cast<std::size_t>(index)].Passes);
    // A hidden row cannot stay current: the lightest passing one takes its place.
    const QTreeWidgetItem *current = ListSections->currentItem();
    if (current && current->isHidden() && lightest_ >= 0)
        ListSections->setCurrentItem(ListSections->topLevelItem(lightest_));
    // The current row in the middle: with the failing sections shown, the lighter ones that fail
    // stand above it and the heavier ones below.
    if (ListSections->currentItem())
        ListSections->scrollToItem(ListSections->currentItem(),
                                   QAbstractItemView::PositionAtCenter);
}

void TFSection::ListSectionsCurrentChange()
{
    const TRow *row = RowOf(ListSections->currentItem());
    ButtonAccept->setEnabled(row && row->Passes);
}

void TFSection::ListSectionsDoubleClick(QTreeWidgetItem *item)
{
    const TRow *row = RowOf(item);
    if (!row || !row->Passes)
        return;
    ListSections->setCurrentItem(item);
    ButtonAcceptClick();
}

void TFSection::ButtonAcceptClick()
{
    // Only a section that passes is offered: the window is for choosing a board that holds, and
    // any other size can still be typed into the main window by hand.
    const TRow *row = RowOf(ListSections->currentItem());
    if (!row || !row->Passes)
        return;
    chosen_ = row->Size;
    accept();
}

void TFSection::ButtonCancelClick()
{
    reject();
}
