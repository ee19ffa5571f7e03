#pragma once
// Opens a web address in the desktop's default browser (or mail program for
// a mailto address). Only http, https and mailto addresses are handed on:
// anything else could name a local file or a program to start.
#include <QString>
#include <functional>

class QUrl;

namespace ui {

// True when the address starts with "http:", "https:" or "mailto:" (any case)
// and parses as an address of that kind.
bool IsWebAddress(const QString& address);

// Hands the address to the desktop and returns whether it was taken. Other
// kinds of address start nothing and give false.
bool OpenWebPage(const QString& address);

// Lets tests see what would be opened instead of starting a browser. The
// opener receives the checked address and returns what the desktop would.
using WebPageOpener = std::function<bool(const QUrl&)>;

// Installs an opener for the lifetime of this object, restoring the previous
// one afterwards.
class ScopedWebPageOpener {
public:
    explicit ScopedWebPageOpener(WebPageOpener opener);
    ~ScopedWebPageOpener();
    ScopedWebPageOpener(const ScopedWebPageOpener&) = delete;
    ScopedWebPageOpener& operator=(const ScopedWebPageOpener&) = delete;

private:
    WebPageOpener previous_;
};

}  // namespace ui
