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
constexpr int kPageCount = 2;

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

// Paints the document page by page, keeping the pen's vertical place.
class TDocumentPainter
{
public:
    TDocumentPainter(QPainter &painter, QPagedPaintDevice &device,
                     const TRunDocumentContent &content, char separator)
        : painter_(painter), device_(device), content_(content), separator_(separator)
    { }

    void Paint()
    {
        BeginPage();
        PaintHeader();
        PaintVerdicts();
        PaintInputsAndScheme();
        PaintTable(content_.Loads, 0, kContentWidth,
                   content_.Loads.Header.empty() ? ValueColumns() : LoadColumns());
        if (!content_.Snow.Rows.empty())
            PaintTable(content_.Snow, 0, kContentWidth, ValueColumns());
        PaintTable(content_.Beam, 0, kContentWidth, ValueColumns());
        // The shear follows the beam where the first page has room, and so leaves the second
        // page's room to the diagrams.
        const bool shearFirst = TableHeight(content_.Shear, kContentWidth)
                <= kContentHeight - kFooterHeight - y_;
        if (shearFirst && !content_.Shear.Rows.empty())
            PaintTable(content_.Shear, 0, kContentWidth, ShearColumns());
        EndPage();

        device_.newPage();
        BeginPage();
        PaintTable(content_.Section, 0, kContentWidth, ValueColumns());
        if (!content_.Reactions.Rows.empty())
            PaintTable(content_.Reactions, 0, kContentWidth, ReactionColumns());
        if (!content_.VerticalLoads.Rows.empty())
            PaintTable(content_.VerticalLoads, 0, kContentWidth, VerticalLoadColumns());
        if (!shearFirst && !content_.Shear.Rows.empty())
            PaintTable(content_.Shear, 0, kContentWidth, ShearColumns());
        const qreal assumptions = AssumptionsHeight();
        PaintDiagrams(kContentHeight - kFooterHeight - kBlockGap - assumptions - y_);
        y_ = kContentHeight - kFooterHeight - assumptions;
        PaintAssumptions();
        EndPage();
    }

private:
    void BeginPage()
    {
        ++page_;
        y_ = 0;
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
                          QStringLiteral("Страница %1 из %2").arg(page_).arg(kPageCount));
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
        HorizontalRule(y_ + 2, 1.0, kInk);
        y_ += 2 + kBlockGap;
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
            const QRectF used = painter_.boundingRect(textRect, Qt::TextWordWrap, text);
            if (!verdict.Mark.empty())
                painter_.drawText(QRectF(0, y_, kMarkWidth, kRowPitch),
                                  Qt::AlignLeft | Qt::AlignTop, Text(verdict.Mark));
            painter_.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            // An empty line keeps its height, as in the report box.
            y_ += std::max(kRowPitch, std::ceil(used.height() / kRowPitch) * kRowPitch);
        }
        painter_.setPen(kInk);
        y_ += kBlockGap;
    }

    // The inputs beside the scheme that names them.
    void PaintInputsAndScheme()
    {
        constexpr qreal kSchemeWidth = 190;
        constexpr qreal kSchemeGap = 16;
        const qreal top = y_;
        PaintTable(content_.Inputs, 0, kContentWidth - kSchemeWidth - kSchemeGap, InputColumns());
        const qreal tableBottom = y_;

        RegisterDocumentResources();
        // Vectors on the page, as the SVG drew them, without an SVG reader in the program.
        if (const auto scheme = ReadVectorSource(QStringLiteral(":/document/scheme.picture"))) {
            const QSizeF natural = scheme->Size;
            const qreal height = kSchemeWidth * natural.height() / natural.width();
            painter_.save();
            PaintVectorPicture(
                    painter_, *scheme,
                    QRectF(kContentWidth - kSchemeWidth, top + kRowPitch, kSchemeWidth, height));
            painter_.restore();
            y_ = std::max(tableBottom, top + kRowPitch + height + kBlockGap);
        }
    }

    void PaintDiagrams(qreal height)
    {
        PaintHeading("Эпюры");
        height -= kHeadingSize + kHeadingGap + 4;
        if (!content_.Diagrams) {
            painter_.setFont(DocumentFont(kBodySize));
            const QRectF rect(0, y_, kContentWidth, height);
            painter_.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              Text(content_.DiagramsFailure));
            y_ += height;
            return;
        }
        const QFont font = DocumentFont(kSmallSize);
        const QSizeF least = BeamDiagramsMinimumSize(Metrics(BeamDiagramsFont(font)));
        const QRectF rect(0, y_, kContentWidth, std::max(height, least.height()));
        PaintBeamDiagrams(painter_, rect, *content_.Diagrams, separator_, font);
        y_ = rect.bottom();
    }

    qreal AssumptionsHeight() const
    {
        const QFontMetricsF metrics = Metrics(DocumentFont(kSmallSize));
        qreal height = kHeadingSize + kHeadingGap + 4;
        for (const std::string &line : content_.Assumptions)
            height += metrics.boundingRect(QRectF(0, 0, kContentWidth, 1000), Qt::TextWordWrap,
                                           Text(line))
                              .height()
                    + 2;
        return height;
    }

    void PaintAssumptions()
    {
        HorizontalRule(y_ - 4, 0.6, kInk);
        PaintHeading(content_.AssumptionsTitle);
        painter_.setFont(DocumentFont(kSmallSize));
        for (const std::string &line : content_.Assumptions) {
            const QRectF rect(0, y_, kContentWidth, 1000);
            const QRectF used = painter_.boundingRect(rect, Qt::TextWordWrap, Text(line));
            painter_.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, Text(line));
            y_ += used.height() + 2;
        }
    }

    void PaintHeading(const std::string &heading)
    {
        painter_.setFont(DocumentFont(kHeadingSize, true));
        painter_.setPen(kInk);
        painter_.drawText(QRectF(0, y_, kContentWidth, kHeadingSize + 4),
                          Qt::AlignLeft | Qt::AlignTop, Text(heading));
        y_ += kHeadingSize + 4 + kHeadingGap;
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
            painter_.setFont(DocumentFont(kSmallSize));
            const QRectF rect(left, y_ + kNoteGap, width, 1000);
            const QRectF used = painter_.boundingRect(rect, Qt::TextWordWrap, Text(table.Note));
            painter_.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              Text(table.Note));
            y_ += kNoteGap + used.height();
        }
        y_ += kBlockGap;
    }

    // The height PaintTable takes for table at width.
    qreal TableHeight(const TDocumentTable &table, qreal width) const
    {
        qreal height = kHeadingSize + 4 + kHeadingGap + kBlockGap
                + kRowPitch * qreal(table.Rows.size() + (table.Header.empty() ? 0 : 1));
        if (!table.Note.empty())
            height += kNoteGap
                    + Metrics(DocumentFont(kSmallSize))
                              .boundingRect(QRectF(0, 0, width, 1000), Qt::TextWordWrap,
                                            Text(table.Note))
                              .height();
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
    painter.scale(scale, scale);
    TDocumentPainter(painter, device, content, record.DecimalSeparator).Paint();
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
