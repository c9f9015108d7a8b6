#pragma once
// Who hears that the program's language or the user's locale formats
// changed: the formula controllers re-read their separators and function
// names. Listeners are told last-registered first.

class IgmLocalizerListener
{
public:
    // The active translation changed.
    virtual void TranslationChanged() = 0;

protected:
    ~IgmLocalizerListener() = default;
};

class IuiFormatControllerListener
{
public:
    // The user's locale formats (separators, date formats) changed.
    virtual void FormatChanged() = 0;

protected:
    ~IuiFormatControllerListener() = default;
};

void uiAddLocalizerListener(IgmLocalizerListener* AListener);
void uiRemoveLocalizerListener(IgmLocalizerListener* AListener);
void uiAddFormatControllerListener(IuiFormatControllerListener* AListener);
void uiRemoveFormatControllerListener(IuiFormatControllerListener* AListener);
// Called by whoever switches the language or reloads the locale formats.
void uiNotifyTranslationChanged();
void uiNotifyFormatChanged();
