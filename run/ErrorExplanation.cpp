/*
 * Turns the kind and cause of a failed calculation into Russian sentences that tell the user what
 * went wrong and which field to change. The ExplainCalcError overloads lead to one that also takes
 * the blamed fields and builds a TComposer for that single call. The composer picks the most
 * telling wording the cause allows: a text that could not be read, a zero or out-of-scale value in
 * a named field, the one or two blamed fields, and failing these the step alone. Helpers that find
 * no fitting sentence return an empty string, and their caller then falls back to a plainer one.
 * Typed text is shortened by QuotedUserText before it is quoted.
 */
#include "run/ErrorExplanation.h"

#include "calc/Conversions.h"
#include "run/RunWording.h"
#include "json/Json.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace {

// How much of a long text a quote keeps: its beginning and its end, so that both the place where
// typing started and where it ended can be recognised.
constexpr std::size_t kQuotedMaximum = 40;
// Head, tail and the "…" between them make 30 + 9 + 1 = 40, so a cut quote keeps as many
// characters as the longest uncut one. Head plus tail must stay below the maximum, or the two
// pieces could overlap.
constexpr std::size_t kQuotedHead = 30;
constexpr std::size_t kQuotedTail = 9;

// Strips spaces only; tabs and other blanks stay.
std::string Trimmed(const std::string &text)
{
    const std::size_t first = text.find_first_not_of(' ');
    // Empty and all-space text has to leave here, since substr would throw when started at npos.
    if (first == std::string::npos)
        return {};
    // For "  b " first is 2 and the last non-space is also 2, so the length is 2 − 2 + 1 = 1 and
    // "b" is left.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Quote(const std::string &text)
{
    return "«" + text + "»";
}

// «a», «a» и «b», «a», «b» и «c».
std::string QuotedList(const std::vector<std::string> &items)
{
    std::string list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes in front of an item, so the first gets none. With two items the last
        // one is already reached at i = 1, which gives «и» without a comma.
        if (i > 0)
            list += i + 1 == items.size() ? " и " : ", ";
        list += Quote(items[i]);
    }
    return list;
}

// The span's letter, as the window's captions write it; span A where the cause names none.
const char *SpanLetter(TBeamSpan span)
{
    return SpanWords(span == TBeamSpan::B ? TBeamSpan::B : TBeamSpan::A).Letter;
}

// The step as it follows "при вычислении".
std::string StepInGenitive(const TErrorCause &cause)
{
    // Where the cause names no span the words stay without a letter, unlike SpanLetter, which
    // would answer with span A.
    const std::string span = cause.Span == TBeamSpan::None
            ? std::string("пролета")
            : std::string("пролета ") + SpanLetter(cause.Span);
    using enum TCalcStep;
    // The phrases are in the genitive because they continue "при вычислении". Unknown, like a
    // value with no case of its own, ends in the empty string below, which StepFailed reads as a
    // sign to leave the step out.
    switch (cause.Step) {
    case Unknown:
        break;
    case ReadNumber:
        return "числа из введенного текста";
    case SnowCoefficient:
        return "коэффициента снеговой нагрузки по уклону";
    case EffectiveSnowLoad:
        return "снеговой нагрузки с учетом неравномерного отложения снега";
    case CosSlope:
        return "косинуса угла наклона";
    case NormativeRafter:
        return "нормативной нагрузки от веса ноги";
    case NormativeBattens:
        return "нормативной нагрузки от обрешетки";
    case NormativeRoofing:
        return "нормативной нагрузки от покрытия";
    case NormativeSnow:
        return "нормативной снеговой нагрузки на ногу";
    case NormativeLoad:
        return "суммарной нормативной нагрузки";
    case DesignRafter:
        return "расчетной нагрузки от веса ноги";
    case DesignBattens:
        return "расчетной нагрузки от обрешетки";
    case DesignRoofing:
        return "расчетной нагрузки от покрытия";
    case DesignSnow:
        return "расчетной снеговой нагрузки на ногу";
    case DesignLoad:
        return "суммарной расчетной нагрузки";
    case InclinedLengthA:
        return "длины пролета А вдоль ноги";
    case InclinedLengthB:
        return "длины пролета В вдоль ноги";
    case NormativePerpLoad:
        return "нормативной нагрузки поперек оси ноги";
    case DesignPerpLoad:
        return "расчетной нагрузки поперек оси ноги";
    case DesignSupportMoment:
        return "опорного момента от расчетной нагрузки";
    case ReadWholeMillimetres:
        return "размера сечения в миллиметрах";
    case SectionInertia:
        return "момента инерции сечения I";
    case SectionModulus:
        return "момента сопротивления сечения W";
    case NormativeSupportMoment:
        return "опорного момента от нормативной нагрузки";
    case SpanReaction:
        return "опорной реакции " + span;
    case SpanSlopeConstant:
        return "угла поворота на крайней опоре " + span;
    case SpanZeroSlope:
        return "точки наибольшего прогиба " + span + " (корней кубического уравнения)";
    case SpanDeflection:
        return "прогиба " + span;
    case GoverningSpanLength:
        return "длины расчетного пролета в миллиметрах";
    case DeflectionMm:
        return "прогиба в миллиметрах";
    case Stress:
        return "напряжения в сечении над средней опорой";
    case DesignResistance:
        return "расчетного сопротивления древесины";
    case Reserve:
        return "запаса прочности";
    case SectionArea:
        return "площади сечения";
    case Diagrams:
        return "эпюр";
    }
    return {};
}

// A clause that follows a colon or a step's name, so it has no capital and no full stop. InvalidOp
// and ConvertError share the last wording.
const char *KindPhrase(TErrorKind kind)
{
    switch (kind) {
    case TErrorKind::Overflow:
        return "получилось число, слишком большое для расчета";
    case TErrorKind::ZeroDivide:
        return "встретилось деление на ноль";
    case TErrorKind::InvalidOp:
    case TErrorKind::ConvertError:
        break;
    }
    return "встретилась недопустимая операция, например ноль, деленный на ноль";
}

// Lives for one explanation: it keeps references to the caller's cause, lookup and blamed list, so
// it must not outlast them.
class TComposer
{
public:
    TComposer(TErrorKind kind, const TErrorCause &cause, const TFieldCaptionLookup &captionOf,
              const std::vector<TBlamedField> &blamed)
        : kind_(kind), cause_(cause), captionOf_(captionOf), blamed_(blamed)
    { }

    // The order of the tests is the order of preference. Fields named by the cause win over blamed
    // ones, and the blamed ones are used only when the cause names none.
    std::string Compose() const
    {
        using enum TCalcStep;
        // A reading step that does not name exactly one field skips the other branches and gets
        // the general sentence at the end.
        if (cause_.Step == ReadNumber || cause_.Step == ReadWholeMillimetres) {
            if (cause_.Fields.size() == 1)
                return Reading();
        } else if (!cause_.Fields.empty()) {
            // OutOfScale has a sentence for every overflow, while AtZero knows only certain pairs
            // of step and fields. When it returns nothing, the step and the field captions are
            // given instead.
            const std::string specific = kind_ == TErrorKind::Overflow ? OutOfScale() : AtZero();
            if (!specific.empty())
                return specific;
            return StepFailed() + " Проверьте "
                    + (cause_.Fields.size() == 1 ? "значение в поле " : "значения в полях ")
                    + Captions() + ".";
        } else if (kind_ != TErrorKind::ConvertError
                   && (blamed_.size() == 1 || blamed_.size() == 2)) {
            // With three or more blamed fields the list would no longer point anywhere, so the
            // general sentence is used, as it is with none.
            return Blamed();
        }
        return StepFailed() + " Проверьте введенные значения.";
    }

private:
    // An unset lookup gives an empty caption instead of being called. Spaces around a caption are
    // cut so that they do not end up inside the quotation marks.
    std::string Caption(TInputField field) const
    {
        return Trimmed(captionOf_ ? captionOf_(field) : std::string());
    }

    std::string Captions() const
    {
        std::vector<std::string> captions;
        for (const TInputField field : cause_.Fields)
            captions.push_back(Caption(field));
        return QuotedList(captions);
    }

    // Compares the whole list, order included: { ifA, ifB } matches neither { ifB, ifA } nor ifA
    // alone. A change in the order in which a cause lists its fields would silently lose the
    // specific sentence.
    bool Names(std::initializer_list<TInputField> fields) const
    {
        return std::vector<TInputField>(fields) == cause_.Fields;
    }

    // Unlike Names, is content with the field standing anywhere among others.
    bool NamesField(TInputField field) const
    {
        return std::find(cause_.Fields.begin(), cause_.Fields.end(), field) != cause_.Fields.end();
    }

    // The step is left out: where no input alone makes it fail, it may be far from the input to
    // fix (a long span A fails in span B's curve).
    std::string Blamed() const
    {
        std::string values;
        for (std::size_t i = 0; i < blamed_.size(); ++i) {
            if (i > 0)
                values += " и ";
            values += Quote(QuotedUserText(blamed_[i].Text)) + " в поле "
                    + Quote(Caption(blamed_[i].Field));
        }
        // With two fields the advice is to correct either one, because BlameFields replaces a
        // single field per trial and lists it only if that change alone lets the run complete.
        const bool one = blamed_.size() == 1;
        return std::string(one ? "Расчет прерван из-за значения "
                               : "Расчет прерван из-за значений ")
                + values + ": " + KindPhrase(kind_) + "."
                + (one ? " Проверьте это значение."
                       : " Проверьте эти значения: достаточно исправить одно из них.");
    }

    std::string StepFailed() const
    {
        const std::string step = StepInGenitive(cause_);
        if (step.empty())
            return std::string("Расчет прерван: ") + KindPhrase(kind_) + ".";
        return "Расчет прерван при вычислении " + step + ": " + KindPhrase(kind_) + ".";
    }

    std::string Reading() const
    {
        // Needs at least one field in the cause; Compose calls this only when there is exactly
        // one.
        const TInputField field = cause_.Fields.front();
        const std::string opening = "Поле " + Quote(Caption(field)) + ": ";
        const std::string typed = Quote(QuotedUserText(cause_.Text));
        // Tested before the texts that ask for a number: an overflowing text is a number already,
        // and only its size is wrong.
        if (kind_ == TErrorKind::Overflow)
            return opening + "число " + typed
                    + " слишком велико для расчета. Укажите реальное значение.";
        // The rafter's section is read twice, as a number and then as whole millimetres: a text
        // that fails the first reading is told what the second one wants, so that the change
        // it suggests passes both.
        if (cause_.Step == TCalcStep::ReadWholeMillimetres || field == ifRafterWidth
            || field == ifRafterHeight)
            return opening + "нужно целое число миллиметров, а введено " + typed + ".";
        return opening + "нужно число, а введено " + typed + "." + SeparatorHint();
    }

    // A number typed with the other one of the two usual separators, as pasted from elsewhere.
    std::string SeparatorHint() const
    {
        const char separator = cause_.DecimalSeparator;
        if (separator != ',' && separator != '.')
            return {};
        // With ',' expected and "3.5" typed, other is '.', the text reads as a number that way,
        // and the hint shows «3,5».
        const char other = separator == ',' ? '.' : ',';
        if (cause_.Text.find(other) == std::string::npos)
            return {};
        // The value read is dropped; what counts is that the text reads at all with the other
        // separator. If it does not, swapping the mark would not make it a number, and no hint is
        // given.
        try {
            StrToFloat(cause_.Text, other);
        } catch (const ECalcError &) {
            return {};
        }
        std::string corrected = cause_.Text;
        // Replacing byte by byte is harmless in UTF-8, where a comma or a full stop never occurs
        // inside a longer character.
        std::replace(corrected.begin(), corrected.end(), other, separator);
        return std::string(" Дробную часть отделяйте ") + (separator == ',' ? "запятой" : "точкой")
                + ": " + Quote(QuotedUserText(corrected)) + ".";
    }

    std::string OutOfScale() const
    {
        // The slope goes first even when other fields are named with it: near 90° its cosine
        // approaches zero, and that explains the huge number better than the step does.
        if (NamesField(ifSlope))
            return "При таком угле наклона стропильная нога почти вертикальна: расчет балки "
                   "невозможен. Укажите в поле "
                    + Quote(Caption(ifSlope)) + " угол меньше 90°.";
        const bool one = cause_.Fields.size() == 1;
        return std::string(one ? "Значение в поле " : "Значения в полях ") + Captions()
                + " вне разумных пределов: при вычислении " + StepInGenitive(cause_) + " "
                + KindPhrase(kind_) + "."
                + (one ? " Укажите реальное значение." : " Укажите реальные значения.");
    }

    // Serves every kind except overflow. A step or field list without a sentence here gives an
    // empty string, and Compose falls back to the step's name.
    std::string AtZero() const
    {
        using enum TCalcStep;
        // The span being computed when the run failed, which need not be the span whose length is
        // zero.
        const std::string span = SpanLetter(cause_.Span);
        switch (cause_.Step) {
        case SpanSlopeConstant:
        case SpanZeroSlope:
            if (Names({ ifA }) || Names({ ifB })) {
                // The span is named after the field, not after cause_.Span: a failure in span B's
                // curve with ifA as its field must tell the user that span A is zero.
                const TInputField field = cause_.Fields.front();
                return std::string(SpanWords(field == ifA ? TBeamSpan::A : TBeamSpan::B).Caption)
                        + " равен нулю: расчет балки невозможен. Укажите в поле "
                        + Quote(Caption(field)) + " длину больше нуля.";
            }
            if (Names({ ifGivenNormative }))
                return "Нормативная нагрузка равна нулю: прогиб пролета " + span
                        + " вычислить нельзя. Укажите в поле " + Quote(Caption(ifGivenNormative))
                        + " нагрузку больше нуля.";
            break;
        case DesignSupportMoment:
            // The support moment is divided by 8 · (LА + LВ), so a single zero span does not make
            // the divisor zero, and both fields are named together.
            if (Names({ ifA, ifB }))
                return "Пролеты А и В в сумме равны нулю: расчет балки невозможен. Укажите в "
                       "полях "
                        + Captions() + " длины больше нуля.";
            break;
        case NormativeBattens:
            if (Names({ ifBattenSpacing }))
                return "Шаг обрешетки равен нулю: нагрузку от обрешетки вычислить нельзя. Укажите "
                       "в поле "
                        + Captions() + " шаг больше нуля.";
            break;
        case DeflectionMm:
        case Stress:
            return SectionAtZero();
        case Reserve:
            if (Names({ ifGivenDesign }))
                return "Расчетная нагрузка равна нулю: напряжения в ноге нет, и запас прочности "
                       "вычислить нельзя. Укажите в поле "
                        + Captions() + " нагрузку больше нуля.";
            break;
        default:
            break;
        }
        return {};
    }

    std::string SectionAtZero() const
    {
        // Must come before the general test for both fields below, which would say that both sizes
        // are zero. Here neither has to be: with b = 1 and h = 2, b·h² = 4 is under 6, and W is
        // zero all the same.
        if (cause_.Step == TCalcStep::Stress && Names({ ifRafterWidth, ifRafterHeight }))
            return "Момент сопротивления сечения W равен нулю: при b·h² меньше 6 мм³ он "
                   "округляется до нуля, и напряжение вычислить нельзя. Увеличьте размеры в полях "
                    + Captions() + ".";
        // The middle of a sentence, completed by "вычислить нельзя" in each branch below. Any step
        // other than Stress is taken as the deflection, which holds for the two cases that lead
        // here.
        const char *what = cause_.Step == TCalcStep::Stress
                ? "момент сопротивления W равен нулю, и напряжение"
                : "момент инерции I равен нулю, и прогиб";
        if (Names({ ifRafterWidth }))
            return std::string("Ширина сечения ноги равна нулю: ") + what
                    + " вычислить нельзя. Укажите в поле " + Captions() + " ширину больше нуля.";
        if (Names({ ifRafterHeight }))
            return std::string("Высота сечения ноги равна нулю: ") + what
                    + " вычислить нельзя. Укажите в поле " + Captions() + " высоту больше нуля.";
        // Reached for the deflection only, as the stress with both fields has returned above.
        if (Names({ ifRafterWidth, ifRafterHeight }))
            return std::string("Ширина и высота сечения ноги равны нулю: ") + what
                    + " вычислить нельзя. Укажите в полях " + Captions() + " размеры больше нуля.";
        return {};
    }

    TErrorKind kind_;
    const TErrorCause &cause_;
    const TFieldCaptionLookup &captionOf_;
    const std::vector<TBlamedField> &blamed_;
};

} // namespace

// Counts code points, not bytes, so the cut cannot split a Cyrillic letter, which takes two bytes
// in UTF-8.
std::string QuotedUserText(const std::string &text)
{
    // Cut by the characters typed, before they are shown: a mark is one character of the text.
    const std::u32string points = DecodeUtf8(ValidUtf8(text));
    if (points.size() <= kQuotedMaximum)
        return ShownText(text);
    // Each piece is turned back into UTF-8 and only then passed to ShownText, so whatever that
    // writes for a mark is not cut in half.
    const auto piece = [](auto first, auto last) {
        std::string utf8;
        for (auto it = first; it != last; ++it)
            AppendUtf8(utf8, *it);
        return ShownText(utf8);
    };
    // Of 41 characters the first 30 and the last 9 remain, and "…" stands for the 2 between. The
    // text is longer than 40 here, so both ranges lie within it.
    return piece(points.begin(), points.begin() + kQuotedHead) + "…"
            + piece(points.end() - kQuotedTail, points.end());
}

// An empty blamed list keeps Compose out of its blamed branch, so the explanation rests on the
// cause alone.
std::string ExplainCalcError(TErrorKind kind, const TErrorCause &cause,
                             const TFieldCaptionLookup &captionOf)
{
    return ExplainCalcError(kind, cause, captionOf, {});
}

// The other overloads end here. The blamed fields matter only if the cause names none;
// ExplainRunError runs its trials for just that case.
std::string ExplainCalcError(TErrorKind kind, const TErrorCause &cause,
                             const TFieldCaptionLookup &captionOf,
                             const std::vector<TBlamedField> &blamed)
{
    return TComposer(kind, cause, captionOf, blamed).Compose();
}

std::string ExplainCalcError(const ECalcError &error, const TFieldCaptionLookup &captionOf)
{
    return ExplainCalcError(error.Kind(), error.Cause(), captionOf);
}
