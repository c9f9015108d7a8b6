// Smoke test of the number-format code reader against damaged codes, as a
// file may carry them: seeded mutations of valid codes are parsed and the
// result renders values of every kind. Parsing or rendering may fail with an
// exception of the family, nothing else.

#include "NumberFormatTestSupport.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include "spreadsheet/model/numberformat/NumberFormatParser.h"
#include "support/Mutator.h"

#include <limits>

namespace
{

TEST(NumberFormatFuzz, DamagedCodesParseAndRender)
{
    const std::vector<QByteArray> seeds = {
        "#,##0.00_);[Red](#,##0.00);\"zero\";@",
        "[$-F800]dddd, mmmm dd, yyyy",
        "[$\xE2\x82\xBD-419]# ##0,00",
        "[h]:mm:ss.000;[<=-1]0.0E+00",
        "# ?\?/?\?;[Blue][>100]0%;[Color12]\\-* #,##0",
        "yyyy-mm-dd hh:mm AM/PM",
        "0.00E-00;;;\"text\"@\" tail\"",
        "[DBNum1][$-804]General",
        "# 0/8",
    };
    const std::vector<QByteArray> tokens = {"[", "]", "\"", "\\", ";", "_", "*", "@", "?", "/",   "E+",
                                            "%", ",", ".", "0", "#", "[$-", "[h]", "[Color99]", "[<", "[=",
                                            "AM/PM", "General", "000000000000000000000000000000"};
    const TGlobalFormatSettingsGuard guard(gmTestEnglishSettings());
    const TgmSpreadSheetCustomFormatSettings settings(gmTestEnglishSettings(), dts1900);
    // Stored cells may hold any bit pattern: infinities and NaN included.
    const TuiVariant values[] = {TuiVariant(0.0),
                                 TuiVariant(-1234567.891),
                                 TuiVariant(1e300),
                                 TuiVariant(-1e-300),
                                 TuiVariant(std::numeric_limits<double>::quiet_NaN()),
                                 TuiVariant(-std::numeric_limits<double>::infinity()),
                                 TuiVariant::FromDate(2958465.99999),
                                 TuiVariant(QStringLiteral("text"))};
    const TgmSpreadSheetCellDataType kinds[] = {cdtFloat, cdtFloat, cdtFloat,    cdtFloat,
                                                cdtFloat, cdtFloat, cdtDateTime, cdtString};
    TFuzzMutator mutator;
    for (int i = gmFuzzIterations(3000); i > 0; --i) {
        const QByteArray code = mutator.Mutate(seeds[size_t(mutator.Below(int(seeds.size())))], tokens);
        gmFuzzExpectCleanOutcome(code, [&](const QByteArray& ACode) {
            const QString text = QString::fromUtf8(ACode);
            TgmNumberFormatParser::Parse(text, -1);
            const TgmSpreadSheetNumberFormat format(text, -1);
            for (size_t k = 0; k < std::size(values); ++k) {
                TgmSpreadSheetNumberFormatResult result;
                format.Format(values[k], kinds[k], result, settings);
            }
        });
    }
}

} // namespace
