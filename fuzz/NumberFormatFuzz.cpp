// A number-format code: parsed, then numbers, a date, text, a Boolean and an
// error rendered in it. Any code renders or fails with our error.
#include "FuzzSupport.h"

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/numberformat/NumberFormatValue.h"

#include <cmath>
#include <limits>

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    // The length is passed along, so a zero byte stays part of the code, and bytes that are not
    // valid UTF-8 become replacement characters instead of failing.
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    static const TuiFormatSettings settings = TuiFormatSettings::Invariant();
    // Zero, both signs, very small and very large magnitudes, a value just below a whole number,
    // infinity and NaN.
    static const double numbers[] = {0.0, -0.5, 1234567.891, -1e-300, 1e308, 45000.75, 2958465.99999,
                                     -45000, std::numeric_limits<double>::infinity(), std::nan("")};
    // Parsing runs inside the check as well, so a code the constructor rejects counts as an
    // answer. The first exception ends the run and the remaining values are not tried.
    gmFuzzRunExpectingCleanOutcome([&] {
        const TgmSpreadSheetNumberFormat format(code, -1);
        // One result object serves each call, so a value is rendered over whatever the previous
        // one left there.
        TgmSpreadSheetNumberFormatResult result;
        for (bool is1904 : {false, true}) {
            const TgmNumberFormatSettings options{settings, is1904};
            for (double number : numbers)
                format.FormatValue(TgmNumberFormatValue::FromNumber(number), options, result);
            format.FormatValue(TgmNumberFormatValue::FromNumber(45000.5, cdtDateTime), options, result);
            format.FormatValue(TgmNumberFormatValue::FromText(u"text"), options, result);
            format.FormatValue(TgmNumberFormatValue::FromBoolean(true), options, result);
            format.FormatValue(TgmNumberFormatValue::FromError(3), options, result);
            format.FormatValue(TgmNumberFormatValue::Blank(), options, result);
        }
    });
    return 0;
}
