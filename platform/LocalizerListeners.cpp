/*
 * Keeps one list of listeners per interface and calls them when the translation or the locale
 * formats change. Adding and removing edit the live list, while a notification walks a copy and
 * checks each entry against the live one. A change of locale settings replaces the global format
 * settings first and then notifies.
 */
#include "platform/LocalizerListeners.h"

#include "platform/LocaleFormatSettings.h"

#include <algorithm>
#include <vector>

namespace {

template <typename T>
std::vector<T*>& Listeners()
{
    static std::vector<T*> listeners;
    return listeners;
}

template <typename T, typename F>
void Notify(F ACall)
{
    // A copy: a listener may unregister while it is told.
    const std::vector<T*> listeners = Listeners<T>();
    // The check against the live list skips a listener removed earlier in the same round; one
    // added during the round waits for the next.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        if (std::find(Listeners<T>().begin(), Listeners<T>().end(), *it) != Listeners<T>().end())
            ACall(*it);
}

} // namespace

void uiAddLocalizerListener(IgmLocalizerListener* AListener)
{
    // The list holds a bare pointer, so a listener must be removed before it is destroyed.
    Listeners<IgmLocalizerListener>().push_back(AListener);
}

void uiRemoveLocalizerListener(IgmLocalizerListener* AListener)
{
    // Removes every entry for the listener; one that was not added is ignored.
    std::erase(Listeners<IgmLocalizerListener>(), AListener);
}

void uiAddFormatControllerListener(IuiFormatControllerListener* AListener)
{
    Listeners<IuiFormatControllerListener>().push_back(AListener);
}

void uiRemoveFormatControllerListener(IuiFormatControllerListener* AListener)
{
    std::erase(Listeners<IuiFormatControllerListener>(), AListener);
}

void uiNotifyTranslationChanged()
{
    Notify<IgmLocalizerListener>([](IgmLocalizerListener* AListener) { AListener->TranslationChanged(); });
}

void uiNotifyFormatChanged()
{
    Notify<IuiFormatControllerListener>([](IuiFormatControllerListener* AListener) { AListener->FormatChanged(); });
}

bool uiLocaleFormatsChanged()
{
    TuiFormatSettings settings = TuiFormatSettings::Create(uiThreadLocaleId());
    if (settings == uiGlobalFormatSettings())
        return false;
    // Stored before the notification, so listeners that read the global settings find the new
    // values.
    uiGlobalFormatSettings() = std::move(settings);
    uiNotifyFormatChanged();
    return true;
}
