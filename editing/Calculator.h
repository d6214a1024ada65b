#pragma once

// The calculator: arithmetic written in the document's text, evaluated in
// 80-bit extended precision on narrow text of code page 1252.

#include "model/TDocPosition.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {
class TDoc;
}

namespace editing {

/// The state of one calculator command, shared by every level of the
/// evaluator and by the error reporter.
struct TCalcContext {
    /// The paragraph and offset where the evaluated text begins, and its
    /// document (to select an error); no document: errors are only stored.
    model::TDoc* Doc = nullptr;
    int32_t Paragraph = 0;
    int32_t StartOffset = 0;
    /// The range an error selects, from the text's start.
    int32_t ErrorOffset = 0;
    int32_t ErrorLength = 0;
    std::u16string ErrorMessage;
    /// Errors are neither selected nor shown.
    bool Quiet = false;
    /// The indices of the currency words met (membership is what counts).
    std::vector<uint8_t> CurrencyMarks;
    /// A number with exactly two digits after its separator was met.
    bool TwoDecimals = false;
    /// The evaluator's own state: the nesting depth and the failure flag.
    int32_t Depth = 0;
    bool Failed = false;
};

/// More nested spans than this overflow.
constexpr int32_t CalcNestingLimit = 200;

/// Evaluates a whole text (code page 1252) with the decimal separator given;
/// false on failure, reported through ReportCalcError unless quiet.
bool EvaluateCalcText(std::string_view text, char decimalSeparator, TCalcContext& context,
                      long double& value);

/// A decimal number of the calculator (optional spaces, sign, digits with at
/// most one separator, optional exponent); false when it is none or lies
/// beyond the range of the extended type.
bool ParseCalcNumber(std::string_view text, char decimalSeparator, long double& value);

/// The leading operator ('+', '-', or ' ' when none) and the position of the
/// first additive or multiplicative operator (the span's length when none).
char ScanAdditiveOperator(std::string_view span, int32_t& position);
char ScanMultiplicativeOperator(std::string_view span, int32_t& position);

/// The sum written as the calculator writes it, with the currency mark of
/// the marks met.
std::u16string FormatCalcResult(long double sum, bool twoDecimals, const std::vector<uint8_t>& marks,
                                char16_t decimalSeparator);

/// Selects the error range (unless quiet, or without a document) and shows
/// "Erreur lors du calcul : %s." with the message.
void ReportCalcError(const std::u16string& message, TCalcContext& context);

/// The command "Calculer et placer le résultat dans le Presse-papiers".
void CalculateExpression(model::TDoc& doc);
/// Selects the longest calculable text around the caret; false when none.
bool DetectCalculableExpression(model::TDoc& doc);

} // namespace editing
