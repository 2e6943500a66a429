#include "document/RunDocument.h"
#include "document/PageFlow.h"

#include "drawing/BeamDiagramsPainter.h"
#include "drawing/VectorSource.h"
#include "run/RunWording.h"

#include "storage/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontInfo>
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
#include <initializer_list>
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

const QString kNotDrawn = QStringLiteral("Не удалось нарисовать документ.");

const QColor kInk(0, 0, 0);
const QColor kQuiet(90, 90, 90); // page footers and table rules: grey, still clear on a laser print
const QColor kRuleColour(150, 150, 150);

QString Text(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The windows' face; DejaVu Sans has the verdict marks and stands in where it is missing.
const QString kTextFace = QStringLiteral("Liberation Sans");
const QString kMarkFace = QStringLiteral("DejaVu Sans");

QFont DocumentFont(int size, bool bold = false)
{
    QFont font;
    font.setFamilies({ kTextFace, kMarkFace });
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

// Paints the document page by page through a TPageFlow: a block that no longer fits below the pen
// starts a new page. The document is laid out twice, first without a painter to count the pages
// for the footers, then onto the device.
class TDocumentPainter
{
public:
    // With no painter nothing is painted and no page is added to device; the layout is measured on
    // device all the same, so that both passes break the same pages.
    TDocumentPainter(QPainter *painter, QPagedPaintDevice &device,
                     const TRunDocumentContent &content, char separator, int pageCount)
        : device_(device), content_(content), separator_(separator), pageCount_(pageCount),
          flow_(painter, kPageBottom, [this, painter] {
              EndPage();
              if (painter)
                  device_.newPage();
          })
    { }

    // Paints the whole document; returns how many pages it took.
    int Paint()
    {
        PaintHeader();
        PaintVerdicts();
        PaintInputsAndScheme();
        PlaceTable(content_.Loads, content_.Loads.Header.empty() ? ValueColumns() : LoadColumns());
        if (!content_.Snow.Rows.empty())
            PlaceTable(content_.Snow, ValueColumns());
        PlaceTable(content_.Beam, ValueColumns());
        PlaceTable(content_.Section, ValueColumns());
        if (content_.Bill)
            PlaceTable(*content_.Bill, BillColumns(content_.Bill->Header.size()));
        if (!content_.Reactions.Rows.empty())
            PlaceTable(content_.Reactions, ReactionColumns());
        if (!content_.VerticalLoads.Rows.empty())
            PlaceTable(content_.VerticalLoads, VerticalLoadColumns());
        if (!content_.Shear.Rows.empty())
            PlaceTable(content_.Shear, ShearColumns());
        PaintDiagrams();
        PaintWorking();
        PaintAssumptions();
        PaintSignature();
        EndPage();
        return flow_.Page();
    }

private:
    // The lowest place a block may reach on a page: the footer has its own line.
    static constexpr qreal kPageBottom = kContentHeight - kFooterHeight - kBlockGap;

    void EndPage()
    {
        QPainter *painter = flow_.Painter();
        if (!painter)
            return;
        // The footer names the document on every page, so that a loose page is still known.
        painter->setFont(DocumentFont(kSmallSize));
        painter->setPen(kQuiet);
        const QRectF line(0, kContentHeight - kSmallSize - 2, kContentWidth, kSmallSize + 2);
        QString left = Text(content_.Program + " · " + content_.Moment);
        if (!content_.FileName.empty())
            left += QStringLiteral(" · ") + Elided(Visible(content_.FileName), kContentWidth / 2);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignBottom, left);
        painter->drawText(line, Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("Страница %1 из %2").arg(flow_.Page()).arg(pageCount_));
        painter->setPen(kInk);
    }

    // A block paints through these: while it is only measured they paint nothing.
    void SetFont(const QFont &font)
    {
        if (QPainter *painter = flow_.Painter())
            painter->setFont(font);
    }
    void SetPen(const QColor &colour)
    {
        if (QPainter *painter = flow_.Painter())
            painter->setPen(colour);
    }
    void DrawText(const QRectF &rect, int flags, const QString &text)
    {
        if (QPainter *painter = flow_.Painter())
            painter->drawText(rect, flags, text);
    }
    // text in rect, shortened to its width.
    void DrawElided(const QRectF &rect, int flags, const QString &text)
    {
        if (QPainter *painter = flow_.Painter())
            painter->drawText(rect, flags, Elided(text, rect.width()));
    }
    void HorizontalRule(qreal y, qreal lineWidth, const QColor &colour, qreal left = 0,
                        qreal width = kContentWidth)
    {
        QPainter *painter = flow_.Painter();
        if (!painter)
            return;
        painter->save();
        painter->setPen(QPen(colour, lineWidth));
        painter->drawLine(QPointF(left, y), QPointF(left + width, y));
        painter->restore();
    }

    // text in font wrapped at width from left, before and after apart from what stands above and
    // below it.
    void Paragraph(const QFont &font, qreal left, qreal width, const QString &text,
                   qreal before = 0, qreal after = 0)
    {
        SetFont(font);
        DrawText(QRectF(left, flow_.Top() + before, width, 1000),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        flow_.Advance(before + WrappedHeight(font, width, text) + after);
    }

    void PaintHeader()
    {
        const QFont title = DocumentFont(kTitleSize, true);
        SetFont(title);
        const qreal titleHeight = Metrics(title).height();
        DrawText(QRectF(0, flow_.Top(), kContentWidth, titleHeight), Qt::AlignLeft | Qt::AlignTop,
                 Text(content_.Title));
        const QFont body = DocumentFont(kBodySize);
        SetFont(body);
        DrawText(QRectF(0, flow_.Top(), kContentWidth, titleHeight),
                 Qt::AlignRight | Qt::AlignBottom, Text(content_.Program + ", " + content_.Moment));
        flow_.Advance(titleHeight + 2);
        if (!content_.FileName.empty()) {
            DrawElided(QRectF(0, flow_.Top(), kContentWidth, kRowPitch),
                       Qt::AlignLeft | Qt::AlignTop, Visible(content_.FileName));
            flow_.Advance(kRowPitch);
        }
        // The title block in two columns, row by row, so that page 1 keeps its tables: a long
        // text is shortened in its middle.
        constexpr qreal kColumnGap = 12;
        const qreal columnWidth = (kContentWidth - kColumnGap) / 2;
        const std::vector<std::string> &project = content_.ProjectLines;
        for (std::size_t i = 0; i < project.size(); ++i) {
            const qreal x = i % 2 == 0 ? 0 : columnWidth + kColumnGap;
            DrawElided(QRectF(x, flow_.Top(), columnWidth, kRowPitch), Qt::AlignLeft | Qt::AlignTop,
                       Visible(project[i]));
            if (i % 2 == 1 || i + 1 == project.size())
                flow_.Advance(kRowPitch);
        }
        HorizontalRule(flow_.Top() + 2, 1.0, kInk);
        flow_.Advance(2 + kBlockGap);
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
            SetFont(font);
            SetPen(QColor(QRgb(verdict.Line.Colour)));
            const QRectF textRect(kMarkWidth, flow_.Top(), kContentWidth - kMarkWidth,
                                  kRowPitch * 3);
            const QString text = Text(verdict.Line.Text);
            const qreal used = WrappedHeight(font, textRect.width(), text);
            if (!verdict.Mark.empty())
                DrawText(QRectF(0, flow_.Top(), kMarkWidth, kRowPitch),
                         Qt::AlignLeft | Qt::AlignTop, Text(verdict.Mark));
            DrawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
            // An empty line keeps its height, as in the report box.
            flow_.Advance(std::max(kRowPitch, std::ceil(used / kRowPitch) * kRowPitch));
        }
        SetPen(kInk);
        flow_.Advance(kBlockGap);
    }

    // The inputs beside the scheme that names them. The table is kept whole; the scheme stands
    // beside it from its first row.
    void PaintInputsAndScheme()
    {
        constexpr qreal kSchemeWidth = 190;
        constexpr qreal kSchemeGap = 16;
        const qreal tableWidth = kContentWidth - kSchemeWidth - kSchemeGap;
        const TPageFlow::TBlock table = [&] {
            PaintTable(content_.Inputs, 0, tableWidth, InputColumns());
        };
        flow_.KeepTogether(flow_.Measure(table));
        const qreal top = flow_.Top();
        table();
        const qreal tableBottom = flow_.Top();

        RegisterDocumentResources();
        // Vectors on the page, as the SVG drew them, without an SVG reader in the program.
        if (const auto scheme = ReadVectorSource(QStringLiteral(":/document/scheme.picture"))) {
            const QSizeF natural = scheme->Size;
            const qreal height = kSchemeWidth * natural.height() / natural.width();
            if (QPainter *painter = flow_.Painter()) {
                painter->save();
                PaintVectorPicture(*painter, *scheme,
                                   QRectF(kContentWidth - kSchemeWidth, top + kRowPitch,
                                          kSchemeWidth, height));
                painter->restore();
            }
            flow_.MoveTo(std::max(tableBottom, top + kRowPitch + height + kBlockGap));
        }
    }

    // The diagrams take the rest of their page when it is tall enough, else a new page's share.
    void PaintDiagrams()
    {
        constexpr qreal kLeastHeight = 300; // points: the four bands' labels stay apart
        constexpr qreal kFullHeight = 360;
        const TPageFlow::TBlock heading = [&] { PaintHeading("Эпюры"); };
        flow_.KeepTogether(flow_.Measure(heading) + kLeastHeight);
        heading();
        if (!content_.Diagrams) {
            Paragraph(DocumentFont(kBodySize), 0, kContentWidth, Text(content_.DiagramsFailure), 0,
                      kBlockGap);
            return;
        }
        const QFont font = DocumentFont(kSmallSize);
        const QSizeF least = BeamDiagramsMinimumSize(Metrics(BeamDiagramsFont(font)));
        const qreal height = std::max(
                { least.height(), kLeastHeight, std::min(kFullHeight, flow_.Room()) });
        const QRectF rect(0, flow_.Top(), kContentWidth, height);
        if (QPainter *painter = flow_.Painter())
            PaintBeamDiagrams(*painter, rect, *content_.Diagrams, separator_, font);
        flow_.MoveTo(rect.bottom() + kBlockGap);
    }

    // The working on pages of its own: a stage's title stays with its first step, a step is
    // never split over two pages.
    void PaintWorking()
    {
        if (content_.Working.empty())
            return;
        flow_.NextPage();
        PaintHeading(content_.WorkingTitle);
        const QFont titleFont = DocumentFont(kBodySize, true);
        for (const TWorkingSection &section : content_.Working) {
            const TPageFlow::TBlock title = [&] {
                SetFont(titleFont);
                DrawText(QRectF(0, flow_.Top(), kContentWidth, kRowPitch),
                         Qt::AlignLeft | Qt::AlignTop, Text(section.Title));
                flow_.Advance(kRowPitch + 2);
            };
            flow_.KeepTogether(flow_.Measure(title)
                               + (section.Steps.empty() ? 0 : flow_.Measure([&] {
                                     PaintStep(section.Steps[0]);
                                 })));
            title();
            for (const TWorkingStep &step : section.Steps)
                flow_.Place([&] { PaintStep(step); });
            flow_.Advance(kBlockGap - kStepGap);
        }
    }

    static constexpr qreal kStepIndent = 14; // the formula line under its caption
    static constexpr qreal kStepGap = 4;     // between two steps

    void PaintStep(const TWorkingStep &step)
    {
        SetPen(kQuiet);
        Paragraph(DocumentFont(kSmallSize), 0, kContentWidth, Visible(step.Caption));
        SetPen(kInk);
        Paragraph(DocumentFont(kBodySize), kStepIndent, kContentWidth - kStepIndent,
                  Visible(WorkingLine(step)), 0, kStepGap);
    }

    // The assumptions after the working, with their heading kept beside the first of them.
    void PaintAssumptions()
    {
        const QFont font = DocumentFont(kSmallSize);
        const TPageFlow::TBlock heading = [&] {
            flow_.Advance(4);
            HorizontalRule(flow_.Top() - 4, 0.6, kInk);
            PaintHeading(content_.AssumptionsTitle);
        };
        // A line is kept whole; the gap under it may run past the page's foot.
        const auto line = [&](const std::string &text) {
            return [&] { Paragraph(font, 0, kContentWidth, Text(text)); };
        };
        flow_.KeepTogether(flow_.Measure(heading)
                           + (content_.Assumptions.empty()
                                      ? 0
                                      : flow_.Measure(line(content_.Assumptions.front()))));
        heading();
        for (const std::string &text : content_.Assumptions) {
            flow_.KeepTogether(flow_.Measure(line(text)));
            Paragraph(font, 0, kContentWidth, Text(text), 0, 2);
        }
        flow_.Advance(kBlockGap);
    }

    // The author's signature under everything, with room above it to sign.
    void PaintSignature()
    {
        constexpr qreal kSignatureRoom = 18;
        flow_.Place([&] {
            flow_.Advance(kSignatureRoom);
            Paragraph(DocumentFont(kBodySize), 0, kContentWidth, Visible(content_.Signature));
        });
    }

    void PaintHeading(const std::string &heading)
    {
        SetFont(DocumentFont(kHeadingSize, true));
        SetPen(kInk);
        DrawText(QRectF(0, flow_.Top(), kContentWidth, kHeadingSize + 4),
                 Qt::AlignLeft | Qt::AlignTop, Text(heading));
        flow_.Advance(kHeadingSize + 4 + kHeadingGap);
    }

    // A table across the page, on the page where it fits whole.
    void PlaceTable(const TDocumentTable &table, const TColumns &columns)
    {
        flow_.Place([&] { PaintTable(table, 0, kContentWidth, columns); });
    }

    void PaintTable(const TDocumentTable &table, qreal left, qreal width, const TColumns &columns)
    {
        PaintHeading(table.Title);
        if (!table.Header.empty()) {
            PaintRow(table.Header, left, width, columns, true);
            HorizontalRule(flow_.Top(), kRule * 2, kInk, left, width);
        }
        for (const std::vector<std::string> &row : table.Rows) {
            PaintRow(row, left, width, columns, false);
            HorizontalRule(flow_.Top(), kRule, kRuleColour, left, width);
        }
        if (!table.Note.empty())
            Paragraph(DocumentFont(kSmallSize), left, width, Text(table.Note), kNoteGap);
        flow_.Advance(kBlockGap);
    }

    void PaintRow(const std::vector<std::string> &cells, qreal left, qreal width,
                  const TColumns &columns, bool header)
    {
        if (flow_.Painter()) {
            SetFont(DocumentFont(kBodySize, header));
            SetPen(kInk);
            constexpr qreal kPadding = 3;
            qreal x = left;
            for (std::size_t i = 0; i < cells.size() && i < columns.Widths.size(); ++i) {
                const qreal cellWidth = columns.Widths[i] * width;
                const QRectF cell(x + kPadding, flow_.Top(), cellWidth - 2 * kPadding, kRowPitch);
                const Qt::Alignment align = (columns.Right[i] ? Qt::AlignRight : Qt::AlignLeft)
                        | Qt::AlignVCenter;
                DrawElided(cell, align, Visible(cells[i]));
                x += cellWidth;
            }
        }
        flow_.Advance(kRowPitch);
    }

    // A text too long for its cell: its beginning and end with "…" between, and how long it is.
    QString Elided(const QString &text, qreal width) const
    {
        const QFontMetricsF metrics = Metrics(flow_.Painter()->font());
        if (metrics.horizontalAdvance(text) <= width)
            return text;
        const QString length = QStringLiteral(" (%1 симв.)").arg(text.size());
        return metrics.elidedText(text, Qt::ElideMiddle, width - metrics.horizontalAdvance(length))
                + length;
    }

    QFontMetricsF Metrics(const QFont &font) const { return QFontMetricsF(font, &device_); }

    static TColumns InputColumns() { return { { 0.48, 0.38, 0.14 }, { false, false, false } }; }
    // The bill's columns, the cost's last when it has one.
    static TColumns BillColumns(std::size_t count)
    {
        if (count > 6)
            return { { 0.11, 0.16, 0.18, 0.08, 0.12, 0.16, 0.19 },
                     { false, true, true, true, true, true, true } };
        return { { 0.13, 0.2, 0.2, 0.1, 0.17, 0.2 }, { false, true, true, true, true, true } };
    }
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

    QPagedPaintDevice &device_;
    const TRunDocumentContent &content_;
    char separator_;
    int pageCount_;
    TPageFlow flow_;
};

// Whether family is installed as itself (not a face put in its place) and has every character.
bool FaceHas(const QString &family, std::initializer_list<char32_t> characters)
{
    QFont font(family);
    font.setPixelSize(kBodySize);
    font.setStyleStrategy(QFont::NoFontMerging);
    if (QFontInfo(font).family().compare(family, Qt::CaseInsensitive) != 0)
        return false;
    const QFontMetricsF metrics(font);
    return std::all_of(characters.begin(), characters.end(),
                       [&metrics](char32_t c) { return metrics.inFontUcs4(c); });
}

} // namespace

QString MissingDocumentFaces()
{
    const bool text = FaceHas(kTextFace, { U'A', U'Ж' });
    // The marks are drawn from the first face of the document's font that has them.
    const std::initializer_list<char32_t> marks{ U'\u2713', U'\u2717' };
    const bool marked = (text && FaceHas(kTextFace, marks)) || FaceHas(kMarkFace, marks);
    const QString markFace = kMarkFace + QStringLiteral(" (знаки ✓ и ✗)");
    if (!text && !marked)
        return QStringLiteral("Не найдены шрифты документа: %1 и %2.").arg(kTextFace, markFace);
    if (!text || !marked)
        return QStringLiteral("Не найден шрифт документа: %1.").arg(text ? markFace : kTextFace);
    return {};
}

QString PaintRunDocument(QPagedPaintDevice &device, const TRunRecord &record,
                         const std::string &moment)
{
    if (QString missing = MissingDocumentFaces(); !missing.isEmpty())
        return missing;
    const TRunDocumentContent content = ComposeRunDocument(record, moment);
    // A printer may refuse the margins below its own; the page is then scaled into its area.
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, kMargins,
                                     QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&device))
        return kNotDrawn;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The painter's origin is the corner of the printable area; points scale to its pixels.
    const qreal scale = std::min(device.width() / kContentWidth, device.height() / kContentHeight);
    painter.scale(scale, scale);
    // The first pass only lays the pages out, to count them for the footers.
    const int pages
            = TDocumentPainter(nullptr, device, content, record.DecimalSeparator, 0).Paint();
    TDocumentPainter(&painter, device, content, record.DecimalSeparator, pages).Paint();
    return painter.end() ? QString() : kNotDrawn;
}

QString WriteRunDocumentPdf(QIODevice &output, const TRunRecord &record, const std::string &moment)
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
    if (QString failure = WriteRunDocumentPdf(buffer, record, moment); !failure.isEmpty())
        return failure;
    buffer.close();
    const std::string failure = ReplaceFileAtomically(
            path, std::string_view(pdf.constData(), static_cast<std::size_t>(pdf.size())));
    return QString::fromStdString(failure);
}
