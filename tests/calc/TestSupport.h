#pragma once

#include "DefaultInput.h"
#include "calc/Numbers.h"

#include <gtest/gtest.h>

#include <string>

// Runs action and checks that it fails with exactly this kind and message.
template <typename Action>
void ExpectCalcError(Action &&action, TErrorKind kind, const std::string &message)
{
    try {
        action();
        ADD_FAILURE() << "expected the error \"" << message << "\"";
    } catch (const ECalcError &error) {
        EXPECT_EQ(error.Kind(), kind);
        EXPECT_EQ(error.Message(), message);
    }
}
