#pragma once
// Formatted text: a plain text with runs of character properties (font name,
// size, colour, bold, italic, underline, strike-out, superscript and
// subscript) over a default font, laid out and painted with Qt's text layout
// and converted to and from RTF (platform/Rtf.h). Rich-text cells are
// painted, measured and exchanged with the editor through it.
//
// Runs hold whole properties, not differences: what a run does not change
// is already filled in from the default font when the run is made. Text that
// no run covers shows in the default font.
//
// Positions and lengths are UTF-16 code units, 0-based. Line feeds (LF, CR
// or CR LF) break lines. The last layout is kept, so repainting a text in the
// same rectangle lays nothing out again.
//
// Left out on purpose: paragraph formatting, tab stops and right-to-left
// paragraphs.

#include "platform/Font.h"
#include "platform/Set.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QTextLayout;

struct TgmFormattedTextCharacterProperties
{
    QString Name = QStringLiteral("Calibri");
    int Size = 11; // points
    TColor Color = clDefault;
    TuiFontStyles Style;
    TuiFontScript Script = fsNone;

    static TgmFormattedTextCharacterProperties FromFont(const TuiFont& AFont);
    bool operator==(const TgmFormattedTextCharacterProperties&) const = default;
};

struct TgmFormattedTextRun
{
    int Start = 0;
    int Length = 0;
    TgmFormattedTextCharacterProperties Properties;
};

enum TgmFormattedTextFlag : quint8 { ftfWordBreak, ftfAlignCenter, ftfAlignRight };
using TgmFormattedTextFlags = TuiSet<TgmFormattedTextFlag, 8>;

class TgmFormattedText
{
public:
    TgmFormattedText();
    ~TgmFormattedText();
    TgmFormattedText(const TgmFormattedText&) = delete;
    TgmFormattedText& operator=(const TgmFormattedText&) = delete;

    const QString& Text() const { return FText; }
    // Replaces the text; the runs go.
    void SetText(const QString& AText);
    const TuiFont& DefaultFont() const { return FDefaultFont; }
    void SetDefaultFont(const TuiFont& AFont);

    // The runs in text order; they never overlap.
    const std::vector<TgmFormattedTextRun>& Runs() const { return FRuns; }
    // Formats ALength characters from AStart. Runs are added in text order:
    // a run is cut to the text and to what the previous runs left, and one
    // equal to the run just before it and adjacent to it extends that run.
    void AddRun(int AStart, int ALength, const TgmFormattedTextCharacterProperties& AProperties);
    // The whole text as consecutive pieces, the parts no run covers in the
    // default font's properties.
    std::vector<TgmFormattedTextRun> Pieces() const;
    // True when some run looks other than the default font.
    bool HasFormatting() const;

    // Reads RTF (raising EuiRtfError for what is no RTF); what the RTF leaves
    // open takes ADefaultFont's values, or the plain Calibri 11 when nullptr.
    void LoadFromRtf(const QString& ARtf, const TuiFont* ADefaultFont);
    // Every piece with its whole properties.
    QString SaveToRtf() const;

    // The size the text needs within AWidth pixels (unlimited when 0 or
    // less, and without ftfWordBreak), at AScale times 96 pixels per inch.
    QSize Measure(int AWidth, TgmFormattedTextFlags AFlags, double AScale = 1.0) const;
    // Paints the text from the top of ABounds; ADefaultColor shows clDefault.
    void Draw(QPainter& APainter, const QRect& ABounds, TgmFormattedTextFlags AFlags, const QColor& ADefaultColor,
              double AScale = 1.0) const;

private:
    struct TLayoutKey
    {
        int Width = 0;
        TgmFormattedTextFlags Flags;
        double Scale = 0;
        QColor DefaultColor;
        bool operator==(const TLayoutKey&) const = default;
    };
    // The layout for the key, made again only when the key or the text
    // changed.
    const QTextLayout& Layout(const TLayoutKey& AKey) const;
    void DropLayout();

    QString FText;
    TuiFont FDefaultFont;
    std::vector<TgmFormattedTextRun> FRuns;
    mutable std::unique_ptr<QTextLayout> FLayout;
    mutable TLayoutKey FLayoutKey;
    mutable int FLayoutHeight = 0;
    mutable int FLayoutWidth = 0;
};
