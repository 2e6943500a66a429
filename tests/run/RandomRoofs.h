#pragma once

#include "calc/Input.h"
#include "tests/calc/DefaultInput.h"

#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

// Roofs drawn at random for the tests that read whole documents: the working recomputed step by
// step, and the same working read back from the PDF's text.

// text with each '#' made the separator: "1#5" → "1,5".
inline std::string WithSeparator(std::string text, char separator)
{
    for (char &c : text)
        if (c == '#')
            c = separator;
    return text;
}

// value written with `decimals` decimals and the separator.
inline std::string Decimal(double value, int decimals, char separator)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string written = text;
    for (char &c : written)
        if (c == '.')
            c = separator;
    return written;
}

// A roof as people build them: spans, slope, sections, spacings and loads in their usual ranges.
inline TRafterInput RandomInput(std::mt19937 &random, char separator)
{
    const auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const auto pick = [&random](std::initializer_list<const char *> options) {
        std::uniform_int_distribution<std::size_t> at(0, options.size() - 1);
        return std::string(options.begin()[at(random)]);
    };
    TRafterInput input = DefaultInput(separator);
    input.TextA = Decimal(uniform(1.0, 7.0), 2, separator);
    input.TextB = Decimal(uniform(1.0, 7.0), 2, separator);
    input.TextSlope = Decimal(uniform(0.0, 65.0), std::uniform_int_distribution(0, 1)(random),
                              separator);
    input.TextRafterWidth = pick(
            { "40", "50", "60", "75", "80", "100", "125", "136", "150", "175" });
    input.TextRafterHeight = pick(
            { "100", "125", "142", "150", "175", "180", "200", "225", "250" });
    input.TextRafterSpacing = pick({ "550", "600", "800", "870", "900", "1000", "1200", "1500" });
    input.TextBattenWidth = pick({ "50", "75", "100", "150" });
    input.TextBattenHeight = pick({ "25", "32", "40", "50" });
    input.TextBattenSpacing = pick({ "250", "300", "350", "400", "500" });
    input.TextRoofing = Decimal(uniform(5.0, 60.0), std::uniform_int_distribution(0, 1)(random),
                                separator);
    input.TextSnow = Decimal(uniform(50.0, 560.0), 0, separator);
    input.TextSnowFactor = WithSeparator(pick({ "1#4", "1#5", "1#6", "1#43" }), separator);
    input.GradeText = pick({ "1", "2", "3" });
    input.UseGivenLoads = std::uniform_int_distribution(0, 4)(random) == 0;
    input.TextGivenDesign = Decimal(uniform(150.0, 900.0), 1, separator);
    input.TextGivenNormative = Decimal(uniform(100.0, 600.0), 1, separator);
    return input;
}

// A drawn roof and the separator it is written with.
struct TRandomRoof {
    TRafterInput Input;
    char Separator;
};

// The first `count` roofs of the one sequence every such test draws, by turns with ',' and '.':
// the same roofs wherever they are read.
inline std::vector<TRandomRoof> RandomRoofs(int count)
{
    std::mt19937 random(20261218);
    std::vector<TRandomRoof> roofs;
    for (int i = 0; i < count; ++i) {
        const char separator = i % 2 == 0 ? ',' : '.';
        roofs.push_back({ RandomInput(random, separator), separator });
    }
    return roofs;
}
