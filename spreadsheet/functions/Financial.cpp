/*
 * Computes annuity figures (future and present value, payment, its interest and principal parts,
 * number of periods) and the net present value of a series. A handler reads its arguments, leaves
 * at once if that fails, settles the inputs its formula cannot take, and pushes one value or sets
 * an error on Sender. The annuity functions share one balance: pv * w + pmt * (1 + r * t) * (w -
 * 1) / r + fv = 0, where w is (1 + r) ^ n and t is 1 for payments at the start of the period.
 * Money received and money paid thus carry opposite signs.
 */
#include "spreadsheet/functions/Financial.h"

#include "spreadsheet/functions/DistributionNumerics.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/functions/NumericArguments.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <cmath>

namespace {

// The required arguments 0 .. ARequired-1 and the optional ones after them
// (0 when absent or empty).
template <size_t N>
bool ReadArguments(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int ARequired,
                   double (&AValues)[N])
{
    // Stops at the first argument that fails and leaves the later entries unset, so callers must
    // return on false.
    for (int i = 0; i < int(N); ++i) {
        const bool read = i < ARequired ? gmReadNumber(Sender, AParams, i, AValues[i])
                                        : gmReadOptionalNumber(Sender, AParams, i, 0, 0, AValues[i]);
        if (!read)
            return false;
    }
    return true;
}

// Payments at the start of the period for any type other than 0.
TgmExtended PaymentType(double AType)
{
    return AType != 0 ? 1 : 0;
}

void CalculatePeriodPayment(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                            bool AInterest)
{
    double a[6];
    if (!ReadArguments(Sender, AParams, 4, a))
        return;
    const TgmExtended r = a[0], per = a[1], n = a[2], pv = a[3], fv = a[4];
    // The period lies within the term; the rate above -100%.
    if (r <= -1 || per < 1 || per > n || n <= 0) {
        Sender->SetError(ecNUM);
        return;
    }
    const TgmExtended t = PaymentType(a[5]);
    // No interest has accrued yet when the first payment falls at the start of period 1.
    if (AInterest && (r == 0 || (per == 1 && t == 1))) {
        Sender->AddValue(0);
        return;
    }
    const TgmExtended s = pv + fv;
    // Must come before the general formula, where a zero rate makes d zero.
    if (!AInterest && r == 0) {
        Sender->AddValue(-s / n);
        return;
    }
    const TgmExtended m = r / (1 + r * t);
    const TgmExtended d = 1 - std::pow(1 + r, n);
    // With no interest in this period, the principal part is the whole payment.
    if (!AInterest && per == 1 && t == 1) {
        Sender->AddValue(m * (s / d - pv));
        return;
    }
    const TgmExtended e = std::pow(1 + r, per - 1);
    // For rate 0.1, period 1 of 2, pv 100 and payments at the end, d is -0.21 and e is 1: interest
    // is -10 and principal -47.62, which add up to the -57.62 of gmfnPMT.
    Sender->AddValue(AInterest ? m * (s * (1 - e) / d - pv) : m * s * e / d);
}

} // namespace

void gmfnFV(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[5];
    if (!ReadArguments(Sender, AParams, 3, a))
        return;
    const TgmExtended r = a[0], n = a[1], pmt = a[2], pv = a[3];
    // Here 1 + r is 0, which cannot be raised to a negative power; a zero term is refused as well.
    if (r == -1 && n <= 0) {
        Sender->SetError(n < 0 ? ecDivByZero : ecNUM);
        return;
    }
    // A negative base has no real power for a fractional term. Whole terms pass: rate -2 over 3
    // periods gives w = -1.
    if (r < -1 && n != std::trunc(n)) {
        Sender->SetError(ecNUM);
        return;
    }
    if (r == 0) {
        Sender->AddValue(-pmt * n - pv);
        return;
    }
    const TgmExtended w = std::pow(1 + r, n);
    // Rate 0.1, 2 periods, pmt -100 and pv 0 give w = 1.21 and the result 210, or 231 with
    // payments at the start.
    Sender->AddValue(-(pmt * (w - 1) / r * (1 + r * PaymentType(a[4])) + pv * w));
}

void gmfnPMT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[5];
    if (!ReadArguments(Sender, AParams, 3, a))
        return;
    const TgmExtended r = a[0], n = a[1], pv = a[2], fv = a[3];
    // At -100% or below a rate has no meaning (all the capital is lost).
    if (n == 0 || r <= -1) {
        Sender->SetError(ecNUM);
        return;
    }
    if (r == 0) {
        Sender->AddValue(-(pv + fv) / n);
        return;
    }
    // This is the payment at the end of the period. One made at the start is a period earlier,
    // hence smaller by the factor 1 + r: -57.62 becomes -52.38 at rate 0.1.
    TgmExtended pmt = r * ((pv + fv) / (1 - std::pow(1 + r, n)) - pv);
    if (a[4] != 0)
        pmt /= 1 + r;
    Sender->AddValue(pmt);
}

void gmfnIPMT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculatePeriodPayment(Sender, AParams, true);
}

void gmfnPPMT(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculatePeriodPayment(Sender, AParams, false);
}

void gmfnNPER(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[5];
    if (!ReadArguments(Sender, AParams, 3, a))
        return;
    const TgmExtended r = a[0], pmt = a[1], pv = a[2], fv = a[3];
    if (r <= -1 || (r == 0 && pmt == 0)) {
        Sender->SetError(r <= -1 ? ecNUM : ecDivByZero);
        return;
    }
    const TgmExtended c = pmt * (1 + r * PaymentType(a[4])) + pv * r;
    // The payment exactly covers the interest, as with pmt -10 on pv 100 at rate 0.1, so the
    // balance never moves. At rate 0, c equals pmt, which was already found to be nonzero.
    if (c == 0) {
        Sender->SetError(ecNUM);
        return;
    }
    if (r == 0) {
        Sender->AddValue(-(pv + fv) / pmt);
        return;
    }
    // Rate 0.1, pmt -60, pv 100 and fv 0 give c = -50 and x = 1.2, so about 1.91 periods.
    const TgmExtended x = (c - r * (pv + fv)) / c;
    if (x <= 0)
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(std::log10(x) / std::log10(1 + r));
}

void gmfnNPV(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double r = 0;
    if (!gmReadNumber(Sender, AParams, 0, r))
        return;
    if (r == -1) {
        Sender->SetError(ecDivByZero);
        return;
    }
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(),
                                    gmSpreadSheetEnumValuesProcessingInfo(false, false, false, false, false));
    // The list is left unsorted, because a value's place in it decides its discount.
    const TgmSpreadSheetFormulaErrorCode code = values.PopulateNumericList(Sender, AParams->Next(), true);
    if (code != ecNone) {
        Sender->SetError(code);
        return;
    }
    TgmExtended sum = 0;
    TgmExtended discount = 1;
    for (double value : values.FNumericList) {
        // The factor grows before it is used, so even the first value is discounted by one period:
        // 110 and 121 at rate 0.1 give 100 + 100. An empty list gives 0.
        discount *= 1 + TgmExtended(r);
        sum += value / discount;
    }
    Sender->AddValue(sum);
}

void gmfnPV(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double a[5];
    if (!ReadArguments(Sender, AParams, 3, a))
        return;
    const TgmExtended r = a[0], n = a[1], pmt = a[2], fv = a[3];
    if (r == 0) {
        Sender->AddValue(-fv - pmt * n);
        return;
    }
    if (r <= -1) {
        Sender->SetError(ecNUM);
        return;
    }
    // Any type other than 0 means payments at the start of the period, as
    // for FV, PMT, IPMT, PPMT and NPER.
    const TgmExtended w = std::pow(1 + r, n);
    // Rate 0.1, 2 periods, pmt -100 and fv 0 give 210 / 1.21, about 173.55. The rate is above
    // -100% here, so w is positive.
    Sender->AddValue((-fv - pmt * (1 + r * PaymentType(a[4])) * (w - 1) / r) / w);
}
