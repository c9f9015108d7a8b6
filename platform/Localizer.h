#pragma once
// Localisable texts. Every user-visible text is a TuiResourceString: a key,
// its default English text and its text in the built-in Russian table. A
// resource string registers itself with the localizer when it is constructed
// (module start-up), so the localizer knows every key and can produce the
// whole built-in translation table.
//
// The localizer answers the translation of a key for the active locale when
// its table has one, and the default text otherwise. The program switches the
// Russian locale (1049) on at start-up; tests run with the default texts.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

struct TuiResourceString
{
    TuiResourceString(const char* key, const char* defaultText, const char* russianText);
    TuiResourceString(const TuiResourceString&) = delete;
    TuiResourceString& operator=(const TuiResourceString&) = delete;

    const char* Key;
    const char* Default;
    const char* Russian; // UTF-8

    // The text for the localizer's active locale.
    QString Text() const;
};

// Defines a resource string; declare it in a header with
// "extern const TuiResourceString name;".
#define GM_RESOURCESTRING(name, defaultText, russianText) \
    const TuiResourceString name(#name, defaultText, russianText)

class TuiLocalizer
{
public:
    static constexpr int LocaleDefault = 0;
    static constexpr int LocaleRussian = 1049;

    static TuiLocalizer& Instance();

    // The active locale; LocaleDefault shows the default texts. A change
    // tells the localizer listeners (LocalizerListeners.h).
    int Locale() const { return FLocale; }
    void SetLocale(int localeId);

    // Reads a translation table: an INI text whose numeric section names are
    // locale ids and whose keys are resource-string keys. Later entries win.
    // The localizer listeners are told afterwards.
    void LoadTranslations(const QString& iniText);
    // The built-in table: a [1049] section holding the Russian text of every
    // registered resource string.
    QString BuiltInTranslations() const;

    QString Translate(const TuiResourceString& s) const;
    // Translation of a key by name; the empty string when unknown.
    QString Translate(const QString& key) const;

    const std::vector<const TuiResourceString*>& Registered() const { return FStrings; }
    void Register(const TuiResourceString* s);

private:
    TuiLocalizer() = default;
    int FLocale = LocaleDefault;
    std::vector<const TuiResourceString*> FStrings;
    QHash<QString, const TuiResourceString*> FByKey;
    QHash<int, QHash<QString, QString>> FTables;
};

inline QString uiGetResourceString(const TuiResourceString& s) { return s.Text(); }

// Delphi-style formatting of a message: "%s" and "%d" take the next argument,
// "%%" is a percent sign. Missing arguments leave the specifier as it is.
QString uiFormat(const QString& pattern, const QStringList& args);
inline QString uiFormat(const TuiResourceString& s, const QStringList& args) { return uiFormat(s.Text(), args); }
