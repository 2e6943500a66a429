#pragma once

#include "calc/Calculation.h"
#include "run/RunRecord.h"

#include <gtest/gtest.h>

#include <filesystem>

// The record of input's run, which the test expects to complete, made as the window makes it.
inline TRunRecord RecordOf(const TRafterInput &input, char separator,
                           TRecordDiagrams diagrams = TRecordDiagrams::Skipped,
                           TRecordRanges ranges = TRecordRanges::Skipped,
                           const std::filesystem::path &file = {})
{
    TCalculationOutcome outcome = RunCalculation(input, separator);
    EXPECT_TRUE(outcome.Completed) << outcome.FieldMessage;
    return MakeRunRecord(input, separator, std::move(outcome), file, diagrams, ranges);
}
