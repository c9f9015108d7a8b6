#pragma once
// The hourglass shown while a sheet operation runs: a scoped override cursor
// of the GUI application. Nested scopes show it once; the outermost one puts
// the previous cursor back. Without a GUI application (command-line tools,
// tests without a display), or off the GUI thread, it does nothing.

class TuiBusyCursor
{
public:
    TuiBusyCursor();
    ~TuiBusyCursor();
    TuiBusyCursor(const TuiBusyCursor&) = delete;
    TuiBusyCursor& operator=(const TuiBusyCursor&) = delete;

private:
    // This scope pushed the override cursor and must take it off again.
    bool FShown = false;
};
