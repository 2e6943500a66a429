#pragma once

#include "calc/Input.h"
#include "calc/Numbers.h"
#include "run/ErrorExplanation.h"

#include <string>
#include <vector>

// The inputs to blame for a run that failed where its error's cause names none: each field the
// mode reads is tried on its own with the window's initial text in place of the typed one, and
// those with which the same run completes are the ones to fix. A trial costs one run; a failure
// is tried at most 12 times (7 in given-loads mode), so blame is for an error the user is shown,
// never for the runs of the section selection or of the safe ranges.

// Whether the run of input with decimalSeparator completes with a report: it completes and no
// domain rule refuses it (InputDomain.h). The one test every trial of the blame makes; its error,
// if any, is dropped unexplained. Throws only std::bad_alloc.
bool TrialCompletes(const TRafterInput &input, char decimalSeparator);

// The fields of input, in the order of TInputField and among those its mode reads, whose typed
// text, replaced by the window's initial text written with decimalSeparator, makes the run
// complete; each with the text typed. A text typed as the initial one is not tried: it is the
// same run. Throws only std::bad_alloc.
std::vector<TBlamedField> BlameFields(const TRafterInput &input, char decimalSeparator);

// The explanation of error, which the run of input with decimalSeparator ended in: an arithmetic
// failure whose cause names no field is explained with BlameFields's fields (ExplainCalcError
// with blame), any other with its cause alone, without a trial.
std::string ExplainRunError(const ECalcError &error, const TRafterInput &input,
                            char decimalSeparator, const TFieldCaptionLookup &captionOf);

// The explanation shown under a calculation error's message (see ExplainCalcError), naming its
// fields by their window captions: the window's error display and morvalet-check say the same.
std::string ExplainInWindowWords(const ECalcError &error);

// The same for the error the run of input with decimalSeparator ended in, blaming the fields to fix
// where the cause names none (ExplainRunError): for the one error a user is shown after a run,
// never for runs in bulk, as each blame costs up to a dozen runs.
std::string ExplainInWindowWords(const ECalcError &error, const TRafterInput &input,
                                 char decimalSeparator);
