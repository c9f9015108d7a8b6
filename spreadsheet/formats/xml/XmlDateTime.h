#pragma once
// TgmXMLDateTime: an ISO 8601 date-time as XML stores it
// ("2020-03-04T05:06:07.008", with "Z" or a zone offset), split into fields.
// Date-time values are floating-point days since 1899-12-30 with the time of
// day as the fraction.

#include "platform/Exception.h"

#include <QByteArrayView>
#include <QString>

struct TuiResourceString;

extern const TuiResourceString sgmXMLUnexpectedToken;

// Raised by the parser for text that is not an ISO 8601 date-time.
class EgmXMLUnexpectedToken : public EgmException
{
public:
    // The token is the offending character, or "#0" for the end of the text.
    EgmXMLUnexpectedToken(const QString& token, const QString& stringForParsing);
};

// Which texts Parse takes. Strict is XML Schema's dateTime. Worksheet adds
// what spreadsheet files write into date cells: "hh" or "hh:nn" without the
// rest, a blank or "t" for "T", "," before the fraction, "24:00" as the next
// day's midnight and "+hhmm"; there a zone offset is read and dropped, so the
// clock time stays as written, since a cell's date has no zone.
enum class TgmXMLDateTimeSyntax : quint8 { Strict, Worksheet };

struct TgmXMLDateTime
{
    quint16 Year = 0;
    quint16 Month = 0;
    quint16 Day = 0;
    quint16 Hour = 0;
    quint16 Minute = 0;
    quint16 Second = 0;
    quint16 Millisecond = 0;
    bool IsUTC = false;

    // Splits a date-time value into the fields.
    void Assign(double value, bool isUTC);
    void Clear() { *this = TgmXMLDateTime(); }
    // Reads "yyyy-mm-dd" optionally followed by "Thh:nn:ss[.fff]" and "Z"
    // or "+hh[:mm]"/"-hh[:mm]"; a zone offset converts the time to UTC.
    void Parse(QStringView text, TgmXMLDateTimeSyntax syntax = TgmXMLDateTimeSyntax::Strict);
    // The date-time value; raises EgmXMLConvertError for impossible fields.
    double ToDateTime() const;
    // "yyyy-mm-ddThh:nn:ss.zzz", with "Z" when IsUTC.
    QString ToString() const;
};

// The date-time value of an ISO 8601 text, blanks around it allowed, as
// Parse and ToDateTime read it; false, AValue unchanged, when the text is
// not a date-time.
bool gmXMLTryDecodeDateTime(QByteArrayView AText, double& AValue,
                            TgmXMLDateTimeSyntax ASyntax = TgmXMLDateTimeSyntax::Strict);

// Date-time values from and to their parts (the run time's routines).
double gmXMLEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
