#include "document/RunDocument.h"

#include "drawing/BeamDiagramsPainter.h"
#include "drawing/VectorSource.h"
#include "run/RunWording.h"

#include "storage/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QIODevice>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The scheme is the main window's own picture, compiled into this library as well; a static
// library's resources are registered by hand, once, before the first page is drawn.
static void RegisterDocumentResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(document);
        return true;
    }();
    (void)registered;
}

namespace {

// Everything on the page is measured in points (1/72 inch) inside the margins of an A4 sheet in
// portrait, 595.3 × 841.9 points; the painter scales points to the device.
const QMarginsF kMargins(45, 34, 40, 34); // left, top, right, bottom: a binding edge on the left
constexpr qreal kContentWidth = 595.2756 - 45 - 40;
constexpr qreal kContentHeight = 841.8898 - 34 - 34;

// Type sizes in points; every text is drawn from outlines, so any size is sharp.
constexpr int kTitleSize = 15;
constexpr int kHeadingSize = 11;
constexpr int kBodySize = 9;
constexpr int kSmallSize = 8;
constexpr qreal kRowPitch = 12.5;   // a table row of body text
constexpr qreal kBlockGap = 9;      // between two blocks of a page
constexpr qreal kHeadingGap = 3;    // under a block's heading
constexpr qreal kFooterHeight = 14; // the page's own footer line
constexpr qreal kRule = 0.4;        // the width of a table's rules
constexpr qreal kMarkWidth = 13;    // the verdict mark's column
constexpr qreal kNoteGap = 2;       // between a table's last row and its note

const QColor kInk(0, 0, 0);
const QColor kQuiet(90, 90, 90); // page footers and table rules: grey, still clear on a laser print
const QColor kRuleColour(150, 150, 150);

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

QFont DocumentFont(int size, bool bold = false)
{
    QFont font;
    // The windows' face; DejaVu Sans has the verdict marks and stands in where it is missing.
    font.setFamilies({ QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
    font.setPixelSize(size);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return BeamDiagramsFont(font);
}

// A text as typed may hold characters that draw nothing or move the pen: they are shown as
// U+FFFD, so that the reader sees that something stands there.
QString Visible(const std::string &utf8)
{
    return Text(VisibleText(utf8));
}

// The columns of a table, as fractions of the width they are given, and which are numbers
// (aligned right).
struct TColumns {
    std::vector<qreal> Widths;
    std::vector<bool> Right;
};

// Paints the document page by page, keeping the pen's vertical place. The pages flow: a block
// that no longer fits where the pen stands starts a new page. The document is laid out twice,
// first without a page of its own to count the pages for the footers, then onto the device.
class TDocumentPainter
{
public:
    // With draft set, painter paints onto a scratch picture and no page is added to device; the
    // layout is measured on device all the same, so that both passes break the same pages.
    TDocumentPainter(QPainter &painter, QPagedPaintDevice &device,
                     const TRunDocumentContent &content, char separator, bool draft, int pageCount)
        : painter_(painter), device_(device), content_(content), separator_(separator),
          draft_(draft), pageCount_(pageCount)
    { }

    // Paints the whole document; returns how many pages it took.
    int Paint()
    {
        BeginPage();
        PaintHeader();
        PaintVerdicts();
        PaintInputsAndScheme();
        PaintTable(content_.Loads, content_.Loads.Header.empty() ? ValueColumns() : LoadColumns());
        if (!content_.Snow.Rows.empty())
            PaintTable(content_.Snow, ValueColumns());
        PaintTable(content_.Beam, ValueColumns());
        PaintTable(content_.Section, ValueColumns());
        if (!content_.Reactions.Rows.empty())
            PaintTable(content_.Reactions, ReactionColumns());
        if (!content_.VerticalLoads.Rows.empty())
            PaintTable(content_.VerticalLoads, VerticalLoadColumns());
        if (!content_.Shear.Rows.empty())
            PaintTable(content_.Shear, ShearColumns());
        PaintDiagrams();
        PaintWorking();
        PaintAssumptions();
        PaintSignature();
        EndPage();
        return page_;
    }

private:
    // The lowest place a block may reach on a page: the footer has its own line.
    static constexpr qreal kPageBottom = kContentHeight - kFooterHeight - kBlockGap;

    void BeginPage()
    {
        ++page_;
        y_ = 0;
    }

    void NextPage()
    {
        EndPage();
        if (!draft_)
            device_.newPage();
        BeginPage();
    }

    // Starts a new page unless a block of height still fits below the pen (or the page is new).
    void KeepTogether(qreal height)
    {
        if (y_ > 0 && y_ + height > kPageBottom)
            NextPage();
    }

    void EndPage()
    {
        // The footer names the document on every page, so that a loose page is still known.
        painter_.setFont(DocumentFont(kSmallSize));
        painter_.setPen(kQuiet);
        const QRectF line(0, kContentHeight - kSmallSize - 2, kContentWidth, kSmallSize + 2);
        QString left = Text(content_.Program + " · " + content_.Moment);
        if (!content_.FileName.empty())
            left += QStringLiteral(" · ") + Elided(Visible(content_.FileName), kContentWidth / 2);
        painter_.drawText(line, Qt::AlignLeft | Qt::AlignBottom, left);
        painter_.drawText(line, Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("Страница %1 из %2").arg(page_).arg(pageCount_));
        painter_.setPen(kInk);
    }

    void PaintHeader()
    {
        const QFont title = DocumentFont(kTitleSize, true);
        painter_.setFont(title);
        const qreal titleHeight = Metrics(title).height();
        painter_.drawText(QRectF(0, y_, kContentWidth, titleHeight), Qt::AlignLeft | Qt::AlignTop,
                          Text(content_.Title));
        const QFont body = DocumentFont(kBodySize);
        painter_.setFont(body);
        painter_.drawText(QRectF(0, y_, kContentWidth, titleHeight),
                          Qt::AlignRight | Qt::AlignBottom,
                          Text(content_.Program + ", " + content_.Moment));
        y_ += titleHeight + 2;
        if (!content_.FileName.empty()) {
            painter_.drawText(QRectF(0, y_, kContentWidth, kRowPitch), Qt::AlignLeft | Qt::AlignTop,
                              Elided(Visible(content_.FileName), kContentWidth));
            y_ += kRowPitch;
        }
        // The title block in two columns, row by row, so that page 1 keeps its tables: a long
        // text is shortened in its middle.
        constexpr qreal kColumnGap = 12;
        const qreal columnWidth = (kContentWidth - kColumnGap) / 2;
        const std::vector<std::string> &project = content_.ProjectLines;
        for (std::size_t i = 0; i < project.size(); ++i) {
            const qreal x = i % 2 == 0 ? 0 : columnWidth + kColumnGap;
            painter_.drawText(QRectF(x, y_, columnWidth, kRowPitch), Qt::AlignLeft | Qt::AlignTop,
                              Elided(Visible(project[i]), columnWidth));
            if (i % 2 == 1 || i + 1 == project.size())
                y_ += kRowPitch;
        }
        HorizontalRule(y_ + 2, 1.0, kInk);
        y_ += 2 + kBlockGap;
    }

    // The height text takes in font, wrapped at width.
    qreal WrappedHeight(const QFont &font, qreal width, const QString &text) const
    {
        return Metrics(font)
                .boundingRect(QRectF(0, 0, width, 100000), Qt::TextWordWrap, text)
                .height();
    }

    void PaintVerdicts()
    {
        PaintHeading("Результаты проверки");
        for (const TDocumentVerdictLine &verdict : content_.Verdicts) {
            const QFont font = DocumentFont(kBodySize, verdict.Line.Bold);
            painter_.setFont(font);
            painter_.setPen(QColor(QRgb(verdict.Line.Colour)));
            const QRectF textRect(kMarkWidth, y_, kContentWidth - kMarkWidth, kRowPitch * 3);
            const QString text = Text(verdict.Line.Text);
            const qreal used = WrappedHeight(font, textRect.width(), text);
            if (!verdict.Mark.empty())
                painter_.drawText(QRectF(0, y_, kMarkWidth, kRowPitch),
                                  Qt::AlignLeft | Qt::AlignTop, Text(verdict.Mark));
            painter_.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            // An empty line keeps its height, as in the report box.
            y_ += std::max(kRowPitch, std::ceil(used / kRowPitch) * kRowPitch);
        }
        painter_.setPen(kInk);
        y_ += kBlockGap;
    }

    // The inputs beside the scheme that names them.
    void PaintInputsAndScheme()
    {
        constexpr qreal kSchemeWidth = 190;
        constexpr qreal kSchemeGap = 16;
        const qreal tableWidth = kContentWidth - kSchemeWidth - kSchemeGap;
        KeepTogether(TableHeight(content_.Inputs, tableWidth));
        const qreal top = y_;
        PaintTable(content_.Inputs, 0, tableWidth, InputColumns());
        const qreal tableBottom = y_;

        RegisterDocumentResources();
        // Vectors on the page, as the SVG drew them, without an SVG reader in the program.
        if (const auto scheme = ReadVectorSource(QStringLiteral(":/document/scheme.picture"))) {
            const QSizeF natural = scheme->Size;
            const qreal height = kSchemeWidth * natural.height() / natural.width();
            if (!draft_) { // the draft needs only its height
                painter_.save();
                PaintVectorPicture(painter_, *scheme,
                                   QRectF(kContentWidth - kSchemeWidth, top + kRowPitch,
                                          kSchemeWidth, height));
                painter_.restore();
            }
            y_ = std::max(tableBottom, top + kRowPitch + height + kBlockGap);
        }
    }

    // The diagrams take the rest of their page when it is tall enough, else a new page's share.
    void PaintDiagrams()
    {
        constexpr qreal kLeastHeight = 300; // points: the four bands' labels stay apart
        constexpr qreal kFullHeight = 360;
        const qreal heading = kHeadingSize + 4 + kHeadingGap;
        KeepTogether(heading + kLeastHeight);
        PaintHeading("Эпюры");
        if (!content_.Diagrams) {
            const QFont font = DocumentFont(kBodySize);
            painter_.setFont(font);
            const QString text = Text(content_.DiagramsFailure);
            const QRectF rect(0, y_, kContentWidth, 1000);
            painter_.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            y_ += WrappedHeight(font, kContentWidth, text) + kBlockGap;
            return;
        }
        const QFont font = DocumentFont(kSmallSize);
        const QSizeF least = BeamDiagramsMinimumSize(Metrics(BeamDiagramsFont(font)));
        const qreal height = std::max(
                { least.height(), kLeastHeight, std::min(kFullHeight, kPageBottom - y_) });
        const QRectF rect(0, y_, kContentWidth, height);
        if (!draft_)
            PaintBeamDiagrams(painter_, rect, *content_.Diagrams, separator_, font);
        y_ = rect.bottom() + kBlockGap;
    }

    // The working on pages of its own: a stage's title stays with its first step, a step is
    // never split over two pages.
    void PaintWorking()
    {
        if (content_.Working.empty())
            return;
        NextPage();
        PaintHeading(content_.WorkingTitle);
        const QFont titleFont = DocumentFont(kBodySize, true);
        const qreal titleHeight = kRowPitch + 2;
        for (const TWorkingSection &section : content_.Working) {
            KeepTogether(titleHeight + (section.Steps.empty() ? 0 : StepHeight(section.Steps[0])));
            painter_.setFont(titleFont);
            painter_.drawText(QRectF(0, y_, kContentWidth, kRowPitch), Qt::AlignLeft | Qt::AlignTop,
                              Text(section.Title));
            y_ += titleHeight;
            for (const TWorkingStep &step : section.Steps) {
                KeepTogether(StepHeight(step));
                PaintStep(step);
            }
            y_ += kBlockGap - kStepGap;
        }
    }

    static constexpr qreal kStepIndent = 14; // the formula line under its caption
    static constexpr qreal kStepGap = 4;     // between two steps

    qreal StepHeight(const TWorkingStep &step) const
    {
        return WrappedHeight(DocumentFont(kSmallSize), kContentWidth, Visible(step.Caption))
                + WrappedHeight(DocumentFont(kBodySize), kContentWidth - kStepIndent,
                                Visible(WorkingLine(step)))
                + kStepGap;
    }

    void PaintStep(const TWorkingStep &step)
    {
        const QFont captionFont = DocumentFont(kSmallSize);
        const QString caption = Visible(step.Caption);
        painter_.setFont(captionFont);
        painter_.setPen(kQuiet);
        painter_.drawText(QRectF(0, y_, kContentWidth, 1000),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
        painter_.setPen(kInk);
        y_ += WrappedHeight(captionFont, kContentWidth, caption);
        const QFont lineFont = DocumentFont(kBodySize);
        const QString line = Visible(WorkingLine(step));
        painter_.setFont(lineFont);
        painter_.drawText(QRectF(kStepIndent, y_, kContentWidth - kStepIndent, 1000),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
        y_ += WrappedHeight(lineFont, kContentWidth - kStepIndent, line) + kStepGap;
    }

    // The assumptions after the working, with their heading kept beside the first of them.
    void PaintAssumptions()
    {
        const QFont font = DocumentFont(kSmallSize);
        const qreal heading = kHeadingSize + 4 + kHeadingGap;
        KeepTogether(heading + 4
                     + (content_.Assumptions.empty()
                                ? 0
                                : WrappedHeight(font, kContentWidth,
                                                Text(content_.Assumptions.front()))));
        y_ += 4;
        HorizontalRule(y_ - 4, 0.6, kInk);
        PaintHeading(content_.AssumptionsTitle);
        for (const std::string &line : content_.Assumptions) {
            const qreal height = WrappedHeight(font, kContentWidth, Text(line));
            KeepTogether(height);
            painter_.setFont(font);
            painter_.drawText(QRectF(0, y_, kContentWidth, 1000),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text(line));
            y_ += height + 2;
        }
        y_ += kBlockGap;
    }

    // The author's signature under everything, with room above it to sign.
    void PaintSignature()
    {
        constexpr qreal kSignatureRoom = 18;
        const QFont font = DocumentFont(kBodySize);
        const QString line = Visible(content_.Signature);
        const qreal height = WrappedHeight(font, kContentWidth, line);
        KeepTogether(kSignatureRoom + height);
        y_ += kSignatureRoom;
        painter_.setFont(font);
        painter_.drawText(QRectF(0, y_, kContentWidth, 1000),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line);
        y_ += height;
    }

    void PaintHeading(const std::string &heading)
    {
        painter_.setFont(DocumentFont(kHeadingSize, true));
        painter_.setPen(kInk);
        painter_.drawText(QRectF(0, y_, kContentWidth, kHeadingSize + 4),
                          Qt::AlignLeft | Qt::AlignTop, Text(heading));
        y_ += kHeadingSize + 4 + kHeadingGap;
    }

    // A table across the page, on the page where it fits whole.
    void PaintTable(const TDocumentTable &table, const TColumns &columns)
    {
        KeepTogether(TableHeight(table, kContentWidth));
        PaintTable(table, 0, kContentWidth, columns);
    }

    void PaintTable(const TDocumentTable &table, qreal left, qreal width, const TColumns &columns)
    {
        PaintHeading(table.Title);
        if (!table.Header.empty()) {
            PaintRow(table.Header, left, width, columns, true);
            HorizontalRule(y_, kRule * 2, kInk, left, width);
        }
        for (const std::vector<std::string> &row : table.Rows) {
            PaintRow(row, left, width, columns, false);
            HorizontalRule(y_, kRule, kRuleColour, left, width);
        }
        if (!table.Note.empty()) {
            const QFont font = DocumentFont(kSmallSize);
            painter_.setFont(font);
            const QRectF rect(left, y_ + kNoteGap, width, 1000);
            painter_.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              Text(table.Note));
            y_ += kNoteGap + WrappedHeight(font, width, Text(table.Note));
        }
        y_ += kBlockGap;
    }

    // The height PaintTable takes for table at width.
    qreal TableHeight(const TDocumentTable &table, qreal width) const
    {
        qreal height = kHeadingSize + 4 + kHeadingGap + kBlockGap
                + kRowPitch * qreal(table.Rows.size() + (table.Header.empty() ? 0 : 1));
        if (!table.Note.empty())
            height += kNoteGap + WrappedHeight(DocumentFont(kSmallSize), width, Text(table.Note));
        return height;
    }

    void PaintRow(const std::vector<std::string> &cells, qreal left, qreal width,
                  const TColumns &columns, bool header)
    {
        const QFont font = DocumentFont(kBodySize, header);
        painter_.setFont(font);
        painter_.setPen(kInk);
        constexpr qreal kPadding = 3;
        qreal x = left;
        for (std::size_t i = 0; i < cells.size() && i < columns.Widths.size(); ++i) {
            const qreal cellWidth = columns.Widths[i] * width;
            const QRectF cell(x + kPadding, y_, cellWidth - 2 * kPadding, kRowPitch);
            const Qt::Alignment align = (columns.Right[i] ? Qt::AlignRight : Qt::AlignLeft)
                    | Qt::AlignVCenter;
            painter_.drawText(cell, align, Elided(Visible(cells[i]), cell.width()));
            x += cellWidth;
        }
        y_ += kRowPitch;
    }

    // A text too long for its cell: its beginning and end with "…" between, and how long it is.
    QString Elided(const QString &text, qreal width) const
    {
        const QFontMetricsF metrics = Metrics(painter_.font());
        if (metrics.horizontalAdvance(text) <= width)
            return text;
        const QString length = QStringLiteral(" (%1 симв.)").arg(text.size());
        return metrics.elidedText(text, Qt::ElideMiddle, width - metrics.horizontalAdvance(length))
                + length;
    }

    void HorizontalRule(qreal y, qreal lineWidth, const QColor &colour, qreal left = 0,
                        qreal width = kContentWidth)
    {
        painter_.save();
        painter_.setPen(QPen(colour, lineWidth));
        painter_.drawLine(QPointF(left, y), QPointF(left + width, y));
        painter_.restore();
    }

    QFontMetricsF Metrics(const QFont &font) const { return QFontMetricsF(font, &device_); }

    static TColumns InputColumns() { return { { 0.48, 0.38, 0.14 }, { false, false, false } }; }
    static TColumns ValueColumns() { return { { 0.55, 0.25, 0.20 }, { false, true, false } }; }
    static TColumns LoadColumns()
    {
        return { { 0.45, 0.2, 0.1, 0.25 }, { false, true, true, true } };
    }
    static TColumns ReactionColumns()
    {
        return { { 0.31, 0.23, 0.23, 0.23 }, { false, true, true, true } };
    }
    static TColumns VerticalLoadColumns()
    {
        return { { 0.24, 0.19, 0.19, 0.19, 0.19 }, { false, true, true, true, true } };
    }
    static TColumns ShearColumns()
    {
        return { { 0.14, 0.215, 0.215, 0.215, 0.215 }, { false, true, true, true, true } };
    }

    QPainter &painter_;
    QPagedPaintDevice &device_;
    const TRunDocumentContent &content_;
    char separator_;
    bool draft_;
    int pageCount_;
    int page_ = 0;
    qreal y_ = 0;
};

} // namespace

bool PaintRunDocument(QPagedPaintDevice &device, const TRunRecord &record,
                      const std::string &moment)
{
    const TRunDocumentContent content = ComposeRunDocument(record, moment);
    // A printer may refuse the margins below its own; the page is then scaled into its area.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargins,
                                     QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The painter's origin is the corner of the printable area; points scale to its pixels.
    const qreal scale = std::min(device.width() / kContentWidth, device.height() / kContentHeight);
    // The draft counts the pages for the footers; it paints into a picture that is thrown away.
    QPicture scratch;
    QPainter draftPainter(&scratch);
    draftPainter.scale(scale, scale);
    const int pages = TDocumentPainter(draftPainter, device, content, record.DecimalSeparator, true,
                                       0)
                              .Paint();
    draftPainter.end();
    painter.scale(scale, scale);
    TDocumentPainter(painter, device, content, record.DecimalSeparator, false, pages).Paint();
    return painter.end();
}

bool WriteRunDocumentPdf(QIODevice &output, const TRunRecord &record, const std::string &moment)
{
    QPdfWriter writer(&output);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
    writer.setCreator(QStringLiteral("Морвалет " MORVALET_VERSION));
    QString title = QStringLiteral("Расчет стропильной ноги");
    if (!record.FileName.empty())
        title += QStringLiteral(" — ") + Text(record.FileName);
    writer.setTitle(title);
    return PaintRunDocument(writer, record, moment);
}

QString SaveRunDocumentPdf(const QString &path, const TRunRecord &record, const std::string &moment)
{
    return SaveRunDocumentPdf(std::filesystem::path(QFile::encodeName(path).toStdString()), record,
                              moment);
}

QString SaveRunDocumentPdf(const std::filesystem::path &path, const TRunRecord &record,
                           const std::string &moment)
{
    // Drawn whole into memory first, then written as a rafter file is: the same rules for the
    // target and the same Russian reasons.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!WriteRunDocumentPdf(buffer, record, moment))
        return QStringLiteral("Не удалось нарисовать документ.");
    buffer.close();
    const std::string failure = ReplaceFileAtomically(
            path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    return QString::fromStdString(failure);
}
