// Renders a broad table of values and number-format codes and compares the
// texts with what LibreOffice shows for the same cells (en-US). The table is
// made by tests/data/numfmt/make_table.py; rows where the renderer keeps its
// own answer on purpose carry that text and the reason beside LibreOffice's.

#include "NumberFormatTestSupport.h"
#include "platform/LocaleFormatSettings.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace
{

struct TTableRow
{
    int Line = 0;
    bool IsNumber = true;
    double Number = 0;
    QString Text;
    QString Code;
    QString Expected;
    bool Kept = false;
};

std::vector<TTableRow> LoadTable()
{
    std::vector<TTableRow> rows;
    QFile file(QStringLiteral(GM_TEST_DATA_DIR "/numfmt/expected.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int line = 0;
    while (!in.atEnd()) {
        const QString text = in.readLine();
        ++line;
        if (text.startsWith(u'#') || text.isEmpty())
            continue;
        const QStringList fields = text.split(u'\t');
        if (fields.size() < 4) {
            ADD_FAILURE() << "line " << line << " has too few fields";
            continue;
        }
        TTableRow row;
        row.Line = line;
        row.IsNumber = fields[0] == u"n";
        if (row.IsNumber) {
            bool ok = false;
            row.Number = fields[1].toDouble(&ok);
            EXPECT_TRUE(ok) << "line " << line;
        } else {
            row.Text = fields[1];
        }
        row.Code = fields[2];
        row.Kept = fields.size() >= 5 && !fields[4].isEmpty();
        row.Expected = row.Kept ? fields[4] : fields[3];
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST(NumberFormatTable, MatchesAnIndependentSpreadsheet)
{
    const std::vector<TTableRow> rows = LoadTable();
    ASSERT_GT(rows.size(), 900u);
    const TuiFormatSettings settings = gmTestEnglishSettings();
    for (const TTableRow& row : rows) {
        const TgmNumberFormatValue value = row.IsNumber ? TgmNumberFormatValue::FromNumber(row.Number)
                                                        : TgmNumberFormatValue::FromText(row.Text);
        const TgmTestRendered rendered = gmTestRender(row.Code, value, settings);
        EXPECT_EQ(rendered.Text, row.Expected)
            << "line " << row.Line << ": " << row.Code.toStdString() << (row.Kept ? " (kept difference)" : "");
    }
}

} // namespace
