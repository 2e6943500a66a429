#include "ui/UDiagrams.h"

#include "ui/ColouredLines.h"
#include "ui/WindowStyle.h"

#include "run/BeamDiagramsText.h"
#include "run/RunWording.h"

#include <QAccessibleWidget>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The picture's size when the window first opens, at least its minimum: wide enough for short
// spans to keep their labels apart.
constexpr int kPictureWidth = 760;
constexpr int kPictureHeight = 450;
// The text under the picture at the first width: its twelve lines, most of them wrapped once,
// take eighteen rows; one more spares a font a little wider than ours a scroll bar. On a small
// screen it gives way down to a few rows and scrolls.
constexpr int kValuesRows = 19;
constexpr int kLeastValuesRows = 4;
constexpr int kValuesMargin = 2; // the text's own margin inside its frame
constexpr int kMargin = 8;

const QColor kPaper(255, 255, 255);
const QColor kInk(0, 0, 0);

// Why the diagrams of a completed run cannot be drawn, and that the report stands.
QString CannotDrawMessage(const std::string &failure)
{
    return QString::fromStdString(failure)
            + QStringLiteral("\nОтчет в главном окне от этого не меняется.");
}

// What stands in place of the diagrams while the report shows no run.
const QString kNoRunMessage = QStringLiteral(
        "Эпюры появятся после расчета: нажмите «Расчет» в главном окне.");

// The picture is announced as a picture, its values as its description.
QAccessibleInterface *PictureAccessibility(const QString &className, QObject *object)
{
    if (className == QLatin1String(TBeamDiagramsView::staticMetaObject.className())
        && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

// The height of rows of text in edit, as it lays them out (not always the font's line spacing),
// with its frame.
int RowsHeight(const QTextEdit &edit, int rows)
{
    QTextDocument text;
    text.setDefaultFont(edit.font());
    text.setDocumentMargin(kValuesMargin);
    text.setPlainText(QString(rows - 1, u'\n'));
    return int(std::ceil(text.size().height())) + 2 * edit.frameWidth();
}

// The values under the picture: they ask for all their rows, and never take more, and give way to
// the picture's least size, down to a few rows that scroll. Both heights are measured once, in the
// font the edit is built with (its window's, which stays), not at every question of the layout.
class TValuesEdit : public QTextEdit
{
public:
    explicit TValuesEdit(QWidget *parent) : QTextEdit(parent)
    {
        document()->setDocumentMargin(kValuesMargin);
        allRowsHeight_ = RowsHeight(*this, kValuesRows);
        leastRowsHeight_ = RowsHeight(*this, kLeastValuesRows);
        setMaximumHeight(allRowsHeight_);
    }

    QSize sizeHint() const override { return { QTextEdit::sizeHint().width(), allRowsHeight_ }; }
    QSize minimumSizeHint() const override
    {
        return { QTextEdit::minimumSizeHint().width(), leastRowsHeight_ };
    }

private:
    int allRowsHeight_;
    int leastRowsHeight_;
};

// The picture's frame asks for the picture's own size (a scroll area asks for a fixed share of
// the font otherwise) and scrolls what does not fit: sideways in a narrow window, and in a window
// lower than its least height.
class TPictureArea : public QScrollArea
{
public:
    explicit TPictureArea(QWidget *parent) : QScrollArea(parent) { }

    QSize sizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
    // As high as the picture at its least type, so that the values under it give way first; as
    // narrow as a scroll area may be.
    QSize minimumSizeHint() const override
    {
        const int frame = 2 * frameWidth();
        return widget() ? QSize(QScrollArea::minimumSizeHint().width(),
                                widget()->minimumSizeHint().height() + frame)
                        : QScrollArea::minimumSizeHint();
    }
};

} // namespace

TBeamDiagramsView::TBeamDiagramsView(QWidget *parent) : QWidget(parent)
{
    static const bool accessibilityInstalled = [] {
        QAccessible::installFactory(PictureAccessibility);
        return true;
    }();
    (void)accessibilityInstalled;
    setObjectName(QStringLiteral("Picture"));
    setAccessibleName(QStringLiteral("Рисунок эпюр"));
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBeamDiagramsView::SetDiagrams(const TBeamDiagrams &diagrams, char decimalSeparator)
{
    diagrams_ = diagrams;
    separator_ = decimalSeparator;
    message_.clear();
    update();
}

void TBeamDiagramsView::SetMessage(const QString &message)
{
    diagrams_.reset();
    message_ = message;
    update();
}

TBeamDiagramsLayout TBeamDiagramsView::Layout() const
{
    if (!diagrams_)
        return {};
    return LayOutBeamDiagrams(QRectF(rect()), *diagrams_, separator_,
                              QFontMetricsF(PictureFont(), this));
}

QFont TBeamDiagramsView::PictureFont() const
{
    return BeamDiagramsFontToFit(font(), QSizeF(size()), kLeastPicturePixels, this);
}

QSize TBeamDiagramsView::minimumSizeHint() const
{
    QFont least = BeamDiagramsFont(font());
    least.setPixelSize(std::min(kLeastPicturePixels, QFontInfo(least).pixelSize()));
    return BeamDiagramsMinimumSize(QFontMetricsF(least, this)).toSize();
}

QSize TBeamDiagramsView::sizeHint() const
{
    return BeamDiagramsMinimumSize(QFontMetricsF(BeamDiagramsFont(font()), this))
            .toSize()
            .expandedTo(QSize(kPictureWidth, kPictureHeight));
}

void TBeamDiagramsView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (diagrams_) {
        PaintBeamDiagrams(painter, QRectF(rect()), *diagrams_, separator_, PictureFont());
        return;
    }
    painter.fillRect(rect(), kPaper);
    painter.setPen(kInk);
    const int margin = fontMetrics().height();
    painter.drawText(rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, message_);
}

TFDiagrams::TFDiagrams(QWidget *parent) : QWidget(parent, Qt::Window)
{
    LoadResources();
    setObjectName(QStringLiteral("FDiagrams"));
    setWindowTitle(QStringLiteral("Эпюры"));
    setAccessibleName(windowTitle());
    setAccessibleDescription(QStringLiteral(
            "Эпюры последнего выполненного расчета: стропильная нога в масштабе с опорами и "
            "опорными реакциями, эпюра изгибающих моментов, эпюра поперечных сил и линия прогибов. "
            "Под рисунком те же значения текстом, и с ними вертикальные нагрузки на опоры."));
    // Closing the main window ends the program even while this one is open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFont(WindowFont(kWindowFontPixels));

    StaleNote = new QLabel(QStringLiteral("Данные изменены после расчета"), this);
    StaleNote->setObjectName(QStringLiteral("StaleNote"));
    StaleNote->setAccessibleName(QStringLiteral("Состояние эпюр"));
    StaleNote->hide();

    Picture = new TBeamDiagramsView;
    PictureArea = new TPictureArea(this);
    PictureArea->setObjectName(QStringLiteral("PictureArea"));
    PictureArea->setAccessibleName(QStringLiteral("Область рисунка эпюр"));
    PictureArea->setWidgetResizable(true);
    PictureArea->setWidget(Picture);

    Values = new TValuesEdit(this);
    Values->setObjectName(QStringLiteral("Values"));
    Values->setAccessibleName(QStringLiteral("Значения эпюр"));
    Values->setReadOnly(true);
    Values->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Values->setUndoRedoEnabled(false);
    Values->setTabChangesFocus(true);
    Values->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->addWidget(StaleNote, 0);
    layout->addWidget(PictureArea, 1);
    layout->addWidget(Values, 0);
    resize(sizeHint());
}

void TFDiagrams::SetStale(bool stale)
{
    StaleNote->setVisible(stale);
}

void TFDiagrams::ShowRun(const TRunRecord &record)
{
    const TRafterInput &input = record.Input;
    // Each typed text a run of its own, so that none can reorder the title around it.
    const auto run = [](const std::string &typed) { return ShownText(typed, TShownPlace::Run); };
    setWindowTitle(QStringLiteral("Эпюры — %1 мм, пролеты %2 и %3 м")
                           .arg(QString::fromStdString(SectionText(run(input.TextRafterWidth),
                                                                   run(input.TextRafterHeight))),
                                QString::fromStdString(run(input.TextA)),
                                QString::fromStdString(run(input.TextB))));
    if (!record.Diagrams) {
        // The run's report stands; only its pictures are missing, and no earlier picture may
        // pass for this run's.
        ShowMessage(CannotDrawMessage(record.DiagramsFailure));
        return;
    }
    const std::vector<TDiagramTextLine> lines = DescribeBeamDiagrams(*record.Diagrams,
                                                                     record.DecimalSeparator);
    Picture->SetDiagrams(*record.Diagrams, record.DecimalSeparator);
    std::vector<TColouredLine> shown;
    QStringList plain;
    for (const TDiagramTextLine &line : lines) {
        const QString text = QString::fromStdString(line.Text);
        shown.push_back({ text, line.Colour ? QColor(QRgb(*line.Colour)) : kInk, std::nullopt });
        plain << text;
    }
    ShowColouredLines(*Values, shown);
    Values->moveCursor(QTextCursor::Start);
    Picture->setAccessibleDescription(plain.join(u'\n'));
}

void TFDiagrams::ShowNoRun()
{
    setWindowTitle(QStringLiteral("Эпюры"));
    StaleNote->hide();
    ShowMessage(kNoRunMessage);
}

void TFDiagrams::ShowMessage(const QString &message)
{
    Picture->SetMessage(message);
    Values->setPlainText(message);
    Picture->setAccessibleDescription(message);
}

void TFDiagrams::Open()
{
    if (!opened_) {
        FitToScreen(*this);
        opened_ = true;
    }
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
