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
// Called by whoever switches the language or reloads the locale formats
// (the localizer calls the first itself).
void uiNotifyTranslationChanged();
void uiNotifyFormatChanged();
// The user's locale settings changed (the system tells the program): the
// global format settings are read again from the thread's locale and, when
// they differ, the format listeners are told. Answers whether they differed.
bool uiLocaleFormatsChanged();
