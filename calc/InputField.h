#pragma once

// One value per input text: the field to focus after a required-field message, and the field an
// error of the calculation names. Its own header, so that the error type can name it.
enum TInputField {
    ifA,
    ifB,
    ifSlope,
    ifRafterWidth,
    ifRafterHeight,
    ifRafterSpacing,
    ifBattenWidth,
    ifBattenHeight,
    ifBattenSpacing,
    ifRoofing,
    ifSnow,
    ifSnowFactor,
    ifGivenDesign,
    ifGivenNormative,
};
