#include "ui/UMaterials.h"

#include "ui/DecimalSeparator.h"
#include "ui/WindowStyle.h"

#include "rafterfile/RafterFormat.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <string>

namespace {

// What stands in place of the bill before any run.
const QString kNoRunMessage = QStringLiteral("Ведомость появится после расчета");

// The row of the stock length in kMaterialsRows.
constexpr std::size_t kStockRow = 4;
static_assert(kMaterialsRows[kStockRow].Key == "stockLength");

// The edits are wide enough for a price. The bill wants its longest line and every line in view,
// and makes do with less on a small screen, its lines wrapped.
constexpr int kEditMinimumWidth = 90;
constexpr int kBillColumns = 90;
constexpr int kBillLines = 14;
constexpr int kBillMinimumColumns = 30;
constexpr int kBillMinimumLines = 6;

QString Utf8(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

TFMaterials::TFMaterials(QWidget *parent) : QWidget(parent, Qt::Window)
{
    LoadResources();
    setObjectName(QStringLiteral("FMaterials"));
    setWindowTitle(QStringLiteral("Материалы"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral(
            "Ведомость материалов на всю крышу: слева данные, справа стропила и обрешетка в "
            "досках со склада, их объем и стоимость по последнему выполненному расчету."));
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(WindowFont(kWindowFontPixels));
    CreateControls();
    LayOut();
    SetTexts(InitialMaterialsTexts(UserDecimalSeparator()));
    ShowNoRun();
}

void TFMaterials::CreateControls()
{
    const char separator = UserDecimalSeparator();
    for (std::size_t i = 0; i < std::size(kMaterialsRows); ++i) {
        const TMaterialsRow &row = kMaterialsRows[i];
        auto *caption = new QLabel(QString::fromUtf8(row.Caption), this);
        caption->setObjectName(QStringLiteral("Label_%1").arg(QLatin1String(row.Key)));
        QLineEdit *edit = nullptr;
        if (i == kStockRow) {
            StockLength = new QComboBox(this);
            StockLength->setObjectName(QStringLiteral("StockLength"));
            StockLength->setEditable(true);
            // A typed length stays typed; it is not added to the list.
            StockLength->setInsertPolicy(QComboBox::NoInsert);
            for (const char *length : kStandardStockLengths)
                StockLength->addItem(Utf8(WithDecimalSeparator(length, separator)));
            StockLength->setAccessibleName(caption->text());
            caption->setBuddy(StockLength);
            edit = StockLength->lineEdit();
            // Typed or chosen from the list with the keys or the mouse, all the same.
            connect(StockLength, &QComboBox::currentTextChanged, this, [this] {
                if (!showingTexts_)
                    TextEdited();
            });
        } else {
            edit = new QLineEdit(this);
            edit->setObjectName(QStringLiteral("Edit_%1").arg(QLatin1String(row.Key)));
            caption->setBuddy(edit);
        }
        // As much as the file takes back, so that what is typed is saved whole.
        edit->setMaxLength(static_cast<int>(kMaxRafterTextLength));
        // The list's own edit lies inside it: the list is the one given the width.
        (i == kStockRow ? static_cast<QWidget *>(StockLength) : edit)
                ->setMinimumWidth(kEditMinimumWidth);
        edit->setAccessibleName(caption->text());
        if (i != kStockRow)
            connect(edit, &QLineEdit::textEdited, this, [this] { TextEdited(); });
        Captions[i] = caption;
        Edits[i] = edit;
    }

    Bill = new QPlainTextEdit(this);
    Bill->setObjectName(QStringLiteral("Bill"));
    Bill->setAccessibleName(QStringLiteral("Ведомость материалов"));
    Bill->setReadOnly(true);
    // Read-only, yet the keyboard reaches it, so that the bill can be read and copied.
    Bill->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    Bill->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    const QFontMetrics metrics(Bill->font());
    Bill->setMinimumWidth(metrics.averageCharWidth() * kBillMinimumColumns);
    Bill->setMinimumHeight(metrics.lineSpacing() * kBillMinimumLines);
}

void TFMaterials::LayOut()
{
    auto *form = new QFormLayout;
    for (std::size_t i = 0; i < std::size(kMaterialsRows); ++i)
        form->addRow(Captions[i], i == kStockRow ? static_cast<QWidget *>(StockLength) : Edits[i]);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(form, 0);
    layout->addWidget(Bill, 1);
    QWidget *previous = Edits[0];
    for (std::size_t i = 1; i < std::size(kMaterialsRows); ++i) {
        QWidget *next = i == kStockRow ? static_cast<QWidget *>(StockLength) : Edits[i];
        setTabOrder(previous, next);
        previous = next;
    }
    setTabOrder(previous, Bill);
}

TMaterialsTexts TFMaterials::Texts() const
{
    TMaterialsTexts texts;
    for (std::size_t i = 0; i < std::size(kMaterialsRows); ++i)
        texts.*kMaterialsRows[i].Text = Edits[i]->text().toStdString();
    return texts;
}

void TFMaterials::SetTexts(const TMaterialsTexts &texts)
{
    // Edits of the program's own are no edits of the user.
    showingTexts_ = true;
    for (std::size_t i = 0; i < std::size(kMaterialsRows); ++i) {
        const QString text = Utf8(texts.*kMaterialsRows[i].Text);
        if (i == kStockRow) {
            // A length of the list is that item, so that the arrow keys go on from it.
            const int item = StockLength->findText(text);
            if (item >= 0)
                StockLength->setCurrentIndex(item);
            StockLength->setEditText(text);
        } else if (Edits[i]->text() != text) {
            Edits[i]->setText(text);
        }
    }
    showingTexts_ = false;
    ShowBill();
}

void TFMaterials::ShowRun(const TBillRun &run)
{
    run_ = run;
    ShowBill();
}

void TFMaterials::ShowNoRun()
{
    run_.reset();
    ShowBill();
}

void TFMaterials::TextEdited()
{
    ShowBill();
    Q_EMIT TextsEdited(Texts());
}

void TFMaterials::ShowBill()
{
    if (!run_) {
        Bill->setPlainText(kNoRunMessage);
        return;
    }
    // The run reads its texts with its own separator; the edits hold the user's.
    TMaterialsTexts texts = Texts();
    const char separator = UserDecimalSeparator();
    if (separator != run_->DecimalSeparator)
        texts = RewriteDecimalSeparator(texts, separator, run_->DecimalSeparator);
    const TBillOutcome outcome = MakeBill(*run_, texts);
    QStringList lines;
    if (const auto *bill = std::get_if<TBill>(&outcome)) {
        for (const std::string &line : BillLines(*bill, run_->DecimalSeparator))
            lines << Utf8(line);
    } else {
        lines << Utf8(BillRefusalLine(std::get<TBillRefusal>(outcome).Reason));
    }
    Bill->setPlainText(lines.join(u'\n'));
}

void TFMaterials::Open()
{
    if (!opened_) {
        // The bill's longest line and every line in view, though no larger than the screen it
        // opens on, whatever the font makes of the bill's width.
        const QFontMetrics metrics(Bill->font());
        const QSize wanted = sizeHint()
                + QSize(metrics.averageCharWidth() * kBillColumns - Bill->sizeHint().width(), 0);
        const QSize billHeight(0, metrics.lineSpacing() * kBillLines);
        resize(wanted.expandedTo(billHeight));
        FitToScreen(*this);
        opened_ = true;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
