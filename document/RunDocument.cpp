#include "document/RunDocument.h"
#include "document/PageFlow.h"

#include "drawing/BeamDiagramsPainter.h"
#include "drawing/RoofSchemePainter.h"
#include "run/BeamDiagramsText.h"
#include "run/RunWording.h"

#include "json/Json.h"

#include "storage/AtomicFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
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
#include <QTextLayout>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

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

// A text as typed may hold characters that draw nothing or move the pen: they are shown as marks
// that name them (ShownText), so that the reader sees that something stands there.
QString Visible(const std::string &utf8)
{
    return Text(ShownText(utf8));
}

// A user's text already shown (Visible) as a run of its own in a line, by the same rule: however
// it reads, the words and numbers after it keep their places.
QString Isolated(const QString &shown)
{
    return Text(ShownText(shown.toStdString(), TShownPlace::Run));
}

// "всего 1 знак", "всего 3 знака", "всего 40 знаков".
QString CharacterCount(qsizetype count)
{
    const qsizetype lastTwo = count % 100;
    const qsizetype last = count % 10;
    const char *word = lastTwo >= 11 && lastTwo <= 14 ? "знаков"
            : last == 1                               ? "знак"
            : last >= 2 && last <= 4                  ? "знака"
                                                      : "знаков";
    return QStringLiteral("всего %1 ").arg(count) + QString::fromUtf8(word);
}

// The most lines a detail of the project takes in the title block, its own breaks included.
constexpr int kDetailLines = 6;
// The most lines a text takes in a table's cell: fourteen inputs of the longest texts still leave
// the document its page plan.
constexpr int kCellLines = 2;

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
    TDocumentPainter(QPainter *painter, QPagedPaintDevice &device, const TRunRecord &record,
                     const TRunDocumentContent &content, int pageCount)
        : device_(device), record_(record), content_(content), pageCount_(pageCount),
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
        // The footer names the document on every page, so that a loose page is still known: the
        // program and moment, the file, the object and the fingerprint of the input.
        const QFont font = DocumentFont(kSmallSize);
        painter->setFont(font);
        painter->setPen(kQuiet);
        const QFontMetricsF metrics = Metrics(font);
        const QRectF line(0, kContentHeight - kSmallSize - 2, kContentWidth, kSmallSize + 2);
        const QString separator = QStringLiteral(" · ");
        const QString right = QStringLiteral("SHA-256: ") + Fingerprint() + separator
                + QStringLiteral("Страница %1 из %2").arg(flow_.Page()).arg(pageCount_);
        QString left = Text(content_.Program + " · " + content_.Moment);
        // What is left between the fixed texts, for the file first and the object after it.
        qreal room = kContentWidth - metrics.horizontalAdvance(left + separator + right);
        const auto append = [&](const QString &caption, const std::string &text, qreal share) {
            if (text.empty() || room <= 0)
                return;
            const QString shown = EndElided(metrics, Visible(text),
                                            share - metrics.horizontalAdvance(separator + caption));
            if (shown.isEmpty())
                return;
            left += separator + caption + Isolated(shown);
            room -= metrics.horizontalAdvance(separator + caption + shown);
        };
        append(QStringLiteral("Файл: "), content_.FileName,
               content_.Object.empty() ? room : room / 2);
        append(QStringLiteral("Объект: "), content_.Object, room);
        painter->drawText(line, Qt::AlignLeft | Qt::AlignBottom, left);
        painter->drawText(line, Qt::AlignRight | Qt::AlignBottom, right);
        painter->setPen(kInk);
    }

    // The first 8 hex digits of the SHA-256 of the rafter file's text as it would be saved.
    QString Fingerprint() const
    {
        const QByteArray text = QByteArray::fromStdString(content_.InputFileText);
        return QString::fromLatin1(
                QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().left(8));
    }

    // text shortened at its end with "…" to width; empty when not even "…" fits.
    static QString EndElided(const QFontMetricsF &metrics, const QString &text, qreal width)
    {
        if (metrics.horizontalAdvance(text) <= width)
            return text;
        if (width < metrics.horizontalAdvance(QStringLiteral("…")))
            return {};
        return metrics.elidedText(text, Qt::ElideRight, width);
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
            const QString caption = QStringLiteral("Файл: ");
            const QFontMetricsF metrics = Metrics(body);
            DrawText(QRectF(0, flow_.Top(), kContentWidth, kRowPitch), Qt::AlignLeft | Qt::AlignTop,
                     caption
                             + Isolated(EndElided(metrics, Visible(content_.FileName),
                                                  kContentWidth
                                                          - metrics.horizontalAdvance(caption))));
            flow_.Advance(kRowPitch);
        }
        // The title block in two columns, detail beside detail, so that page 1 keeps its tables:
        // each detail wraps in its column, up to kDetailLines lines.
        constexpr qreal kColumnGap = 12;
        const qreal columnWidth = (kContentWidth - kColumnGap) / 2;
        const std::vector<TDocumentDetail> &details = content_.Details;
        for (std::size_t i = 0; i < details.size(); i += 2) {
            std::size_t rows = 0;
            for (std::size_t j = i; j < std::min(i + 2, details.size()); ++j) {
                const qreal x = j % 2 == 0 ? 0 : columnWidth + kColumnGap;
                const QStringList lines = DetailLines(details[j], body, columnWidth);
                for (qsizetype k = 0; k < lines.size(); ++k)
                    DrawText(QRectF(x, flow_.Top() + k * kRowPitch, columnWidth, kRowPitch),
                             Qt::AlignLeft | Qt::AlignTop, lines[k]);
                rows = std::max(rows, static_cast<std::size_t>(lines.size()));
            }
            flow_.Advance(rows * kRowPitch);
        }
        HorizontalRule(flow_.Top() + 2, 1.0, kInk);
        flow_.Advance(2 + kBlockGap);
    }

    // The lines of a detail in its column, as drawn: «Объект: » and the text, broken where the text
    // breaks its line and wrapped at width, each line's text a run of its own. A detail longer
    // than kDetailLines lines ends its last line with «… (всего N знаков)», N its characters.
    QStringList DetailLines(const TDocumentDetail &detail, const QFont &font, qreal width) const
    {
        return WrappedLines(Text(detail.Caption) + QStringLiteral(": "), detail.Text, font, width,
                            kDetailLines);
    }

    // The one rule for a user's text shown whole in a column of width: caption (may be empty)
    // and the text, broken where the text breaks its line and wrapped at width, each line's text
    // a run of its own, up to most lines, the last of a longer one ending with
    // «… (всего N знаков)».
    QStringList WrappedLines(const QString &caption, const std::string &text, const QFont &font,
                             qreal width, int most) const
    {
        const QFontMetricsF metrics = Metrics(font);
        // The text's own lines, as the title block shows them; each wrapped line is isolated
        // again on its own.
        QStringList paragraphs = Text(ShownText(text, TShownPlace::Lines)).split(u'\n');
        for (QString &paragraph : paragraphs)
            paragraph.remove(Text(std::string(kIsolateStart)))
                    .remove(Text(std::string(kIsolateEnd)));
        struct TLine {
            QString Caption; // the part of the caption on the line
            QString Text;    // the part of the text
            QString Rest;    // the text from the line's start to its paragraph's end
        };
        std::vector<TLine> lines;
        const std::size_t limit = static_cast<std::size_t>(most);
        for (qsizetype p = 0; p < paragraphs.size() && lines.size() <= limit; ++p) {
            const QString lead = p == 0 ? caption : QString();
            const QString whole = lead + paragraphs[p];
            QTextLayout layout(whole, font, &device_);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            option.setTextDirection(Qt::LeftToRight);
            layout.setTextOption(option);
            layout.beginLayout();
            for (;;) {
                QTextLine line = layout.createLine();
                if (!line.isValid() || lines.size() > limit)
                    break;
                line.setLineWidth(width);
                const qsizetype start = line.textStart();
                const qsizetype end = start + line.textLength();
                const qsizetype leadEnd = std::min(end, lead.size());
                const qsizetype textStart = std::max(start, lead.size());
                lines.push_back(
                        { start < lead.size() ? lead.mid(start, leadEnd - start) : QString(),
                          whole.mid(textStart, end - textStart), whole.mid(textStart) });
            }
            layout.endLayout();
        }
        QStringList drawn;
        const std::size_t shown = std::min(lines.size(), limit);
        for (std::size_t k = 0; k < shown; ++k)
            drawn << lines[k].Caption + Isolated(lines[k].Text);
        if (lines.size() > limit) {
            // As much of the last line's text as leaves room for the note; a column too narrow
            // for the note ends the line with "…" and gives the note lines of its own under it.
            const TLine &last = lines[limit - 1];
            const QString count = QStringLiteral("(")
                    + CharacterCount(static_cast<qsizetype>(DecodeUtf8(ValidUtf8(text)).size()))
                    + QStringLiteral(")");
            const QString ellipsis = QStringLiteral("…");
            const bool noteFits = metrics.horizontalAdvance(last.Caption + ellipsis + u' ' + count)
                    <= width;
            const QString note = noteFits ? ellipsis + u' ' + count : ellipsis;
            const qreal room = width - metrics.horizontalAdvance(last.Caption + note);
            qsizetype low = 0;
            qsizetype high = std::min(last.Rest.size(), last.Text.size() + 1);
            while (low < high) {
                const qsizetype middle = (low + high + 1) / 2;
                if (metrics.horizontalAdvance(last.Rest.left(middle)) <= room)
                    low = middle;
                else
                    high = middle - 1;
            }
            // A character beyond U+FFFF is never cut in two.
            if (low > 0 && last.Rest.at(low - 1).isHighSurrogate())
                --low;
            drawn.back() = last.Caption + Isolated(last.Rest.left(low)) + note;
            if (!noteFits) {
                QTextLayout layout(count, font, &device_);
                QTextOption option;
                option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
                layout.setTextOption(option);
                layout.beginLayout();
                for (QTextLine line = layout.createLine(); line.isValid();
                     line = layout.createLine()) {
                    line.setLineWidth(width);
                    drawn << count.mid(line.textStart(), line.textLength());
                }
                layout.endLayout();
            }
        }
        return drawn;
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
        constexpr qreal kSchemeHeight = 169;
        constexpr qreal kSchemeGap = 16;
        const qreal tableWidth = kContentWidth - kSchemeWidth - kSchemeGap;
        const TPageFlow::TBlock table = [&] {
            PaintTable(content_.Inputs, 0, tableWidth, InputColumns());
        };
        flow_.KeepTogether(flow_.Measure(table));
        const qreal top = flow_.Top();
        table();
        const qreal tableBottom = flow_.Top();

        // This roof drawn from the run's own numbers: its spans along the slope and its angle.
        if (QPainter *painter = flow_.Painter())
            PaintRoofScheme(*painter,
                            QRectF(kContentWidth - kSchemeWidth, top + kRowPitch, kSchemeWidth,
                                   kSchemeHeight),
                            RoofScheme(), DocumentFont(kSmallSize));
        flow_.MoveTo(std::max(tableBottom, top + kRowPitch + kSchemeHeight + kBlockGap));
    }

    TRoofScheme RoofScheme() const
    {
        const TBeamResult &beam = record_.Results.Beam;
        TRoofScheme scheme;
        scheme.LengthA = beam.LengthA;
        scheme.LengthB = beam.LengthB;
        scheme.SlopeDeg = record_.Results.Parameters.SlopeDeg;
        scheme.SpanCaptions = { Text(content_.SchemeSpans[0]), Text(content_.SchemeSpans[1]) };
        scheme.AngleCaption = Text(content_.SchemeAngle);
        return scheme;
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
            PaintBeamDiagrams(*painter, rect, *content_.Diagrams, content_.DiagramNumbers, font);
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

    // The author's signature under everything, with room above it to sign, and the checker's
    // under it. The line stays one line inside the margins: a long name is shortened at its end,
    // so that the date is always printed whole.
    void PaintSignature()
    {
        constexpr qreal kSignatureRoom = 18;
        const QFont font = DocumentFont(kBodySize);
        const TDocumentSignature &signature = content_.Signature;
        flow_.Place([&] {
            flow_.Advance(kSignatureRoom);
            SetFont(font);
            const QFontMetricsF metrics = Metrics(font);
            const QString lead = Text(signature.Lead);
            const QString tail = Text(signature.Tail);
            const QString name = EndElided(metrics, Visible(signature.Name),
                                           kContentWidth - metrics.horizontalAdvance(lead + tail)
                                                   - 1);
            DrawText(QRectF(0, flow_.Top(), kContentWidth, kRowPitch), Qt::AlignLeft | Qt::AlignTop,
                     lead + Isolated(name) + tail);
            flow_.Advance(kRowPitch + kSignatureRoom);
            DrawText(QRectF(0, flow_.Top(), kContentWidth, kRowPitch), Qt::AlignLeft | Qt::AlignTop,
                     Text(content_.CheckerLine));
            flow_.Advance(kRowPitch);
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

    // A row of cells, each text shown by the title block's rule: one too long for its cell wraps
    // in it, line under line, up to kCellLines lines, and the row takes the height of its longest
    // cell.
    void PaintRow(const std::vector<std::string> &cells, qreal left, qreal width,
                  const TColumns &columns, bool header)
    {
        const QFont font = DocumentFont(kBodySize, header);
        const QFontMetricsF metrics = Metrics(font);
        constexpr qreal kPadding = 3;
        SetFont(font);
        SetPen(kInk);
        qsizetype rows = 1;
        qreal x = left;
        for (std::size_t i = 0; i < cells.size() && i < columns.Widths.size(); ++i) {
            const qreal cellWidth = columns.Widths[i] * width;
            const qreal textWidth = cellWidth - 2 * kPadding;
            const Qt::Alignment align = (columns.Right[i] ? Qt::AlignRight : Qt::AlignLeft)
                    | Qt::AlignVCenter;
            const QString text = Visible(cells[i]);
            const QStringList lines = metrics.horizontalAdvance(text) <= textWidth
                    ? QStringList{ text }
                    : WrappedLines(QString(), cells[i], font, textWidth, kCellLines);
            for (qsizetype k = 0; k < lines.size(); ++k)
                DrawText(QRectF(x + kPadding, flow_.Top() + k * kRowPitch, textWidth, kRowPitch),
                         align, lines[k]);
            rows = std::max(rows, lines.size());
            x += cellWidth;
        }
        flow_.Advance(rows * kRowPitch);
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
    const TRunRecord &record_;
    const TRunDocumentContent &content_;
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
    // The document reads left to right whatever a user's text starts with.
    painter.setLayoutDirection(Qt::LeftToRight);
    // The painter's origin is the corner of the printable area; points scale to its pixels.
    const qreal scale = std::min(device.width() / kContentWidth, device.height() / kContentHeight);
    painter.scale(scale, scale);
    // The first pass only lays the pages out, to count them for the footers.
    const int pages = TDocumentPainter(nullptr, device, record, content, 0).Paint();
    TDocumentPainter(&painter, device, record, content, pages).Paint();
    return painter.end() ? QString() : kNotDrawn;
}

QString WriteRunDocumentPdf(QIODevice &output, const TRunRecord &record, const std::string &moment)
{
    QPdfWriter writer(&output);
    writer.setPdfVersion(QPagedPaintDevice::PdfVersion_1_4);
    writer.setCreator(QStringLiteral("Морвалет " MORVALET_VERSION));
    QString title = QStringLiteral("Расчет стропильной ноги");
    if (!record.FileName.empty())
        title += QStringLiteral(" — ") + Isolated(Text(record.FileName));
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
