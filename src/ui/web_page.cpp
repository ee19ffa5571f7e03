/*
 * Checks that an address is an http, https or mailto web address, then hands it to the opener
 * installed by ScopedWebPageOpener or, when none is installed, to the desktop. The opener is a
 * function-local static. Scoped openers nest because each one saves the previous opener and
 * restores it when it goes away.
 */
#include "ui/web_page.h"

#include <QDesktopServices>
#include <QUrl>

namespace ui {
namespace {

WebPageOpener& Opener()
{
    static WebPageOpener opener;
    return opener;
}

}  // namespace

bool IsWebAddress(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    // The scheme must be the very start of the text: QUrl would accept
    // leading blanks and other tolerated forms.
    if (!address.startsWith(scheme + QChar(':'), Qt::CaseInsensitive))
        return false;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return false;
}

bool OpenWebPage(const QString& address)
{
    if (!IsWebAddress(address))
        return false;
    // The address is parsed again in the same strict mode, so the opener receives the URL exactly
    // as it was checked.
    const QUrl url(address, QUrl::StrictMode);
    if (const WebPageOpener& opener = Opener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

ScopedWebPageOpener::ScopedWebPageOpener(WebPageOpener opener) : previous_(std::move(Opener()))
{
    Opener() = std::move(opener);
}

ScopedWebPageOpener::~ScopedWebPageOpener()
{
    Opener() = std::move(previous_);
}

}  // namespace ui
