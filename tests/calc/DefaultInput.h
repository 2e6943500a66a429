#pragma once

#include "calc/Input.h"

#include <string>

// The texts the main window starts with: spans 3 m and 2 m, slope 30 degrees, rafter 50 x 150 mm
// at 1200 mm, battens 100 x 32 mm at 350 mm, roofing 10 kg/m2, snow 120 kg/m2, snow factor 1.6,
// given loads 200 and 130 (unused until the mode is switched), grade 2.
inline TRafterInput DefaultInput(char separator = ',')
{
    return TRafterInput{
        .TextA = "3",
        .TextB = "2",
        .TextSlope = "30",
        .TextRafterWidth = "50",
        .TextRafterHeight = "150",
        .TextRafterSpacing = "1200",
        .TextBattenWidth = "100",
        .TextBattenHeight = "32",
        .TextBattenSpacing = "350",
        .TextRoofing = "10",
        .TextSnow = "120",
        .TextSnowFactor = std::string{ '1', separator, '6' },
        .TextGivenDesign = "200",
        .TextGivenNormative = "130",
        .UseGivenLoads = false,
        .GradeText = "2",
    };
}
