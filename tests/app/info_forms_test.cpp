// The quick-help card and the About window as the user meets them: every
// line of text visible at the windows' sizes, Escape and Close, the pages
// behind the buttons and dragging the borderless About window.
#include "app/about_form.h"
#include "app/help_form.h"
#include "online/service.h"
#include "resources/data_credits.h"
#include "ui/web_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <ostream>
#include <vector>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// The label shows its whole text: the height its text needs at its width
// fits, and the label lies inside the window.
void ExpectShowsAll(const QLabel* label, const QWidget* window)
{
    // Failures name the label by its text.
    SCOPED_TRACE(label->text().toStdString());
    // The height the label needs for its text at its current width must not exceed the height it
    // has, or lines would be cut off.
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    // The label's rectangle in window coordinates must lie wholly inside the window.
    const QRect inWindow(label->mapTo(window, QPoint(0, 0)), label->size());
    EXPECT_TRUE(window->rect().contains(inWindow))
        << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x" << inWindow.height();
}

// The lowest row of the label that differs from its background.
int LastInkedRow(QLabel* label)
{
    // The label is rendered into an image. Rows are scanned from the bottom, and the first row
    // with any pixel unlike the background is returned. A blank label gives -1.
    const QImage image = label->grab().toImage();
    // The bottom-right pixel is taken as the background colour.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    for (int y = image.height() - 1; y >= 0; --y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return y;
    return -1;
}

// The help text has 12 lines: a heading, a blank line, then one line per control. The window and
// its Close button have fixed sizes.
TEST(HelpForm, ShowsEveryLineAndCloses)
{
    app::HelpForm form(nullptr);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.windowTitle(), "Quick help...");
    EXPECT_EQ(form.size(), QSize(450, 253));
    const QStringList lines = form.HelpLabel->text().split('\n');
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], "Hot keys quick help");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[5], "Arrow keys: controls the horizontal movement");
    EXPECT_EQ(lines[11], "Joystick point of vision (POV): controls the heading and tilt");
    ExpectShowsAll(form.HelpLabel, &form);
    // The last line is drawn, and above the Close button.
    const int inked = LastInkedRow(form.HelpLabel);
    EXPECT_GT(inked, form.HelpLabel->height() / 2);
    EXPECT_LT(form.HelpLabel->y() + inked, form.CloseBt->y());
    EXPECT_EQ(form.CloseBt->geometry(), QRect(367, 225, 75, 22));
    EXPECT_LE(form.HelpLabel->geometry().bottom(), form.CloseBt->y());

    // Escape hides the window. It is shown again so that the Close button can be tested on its
    // own.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());

    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.CloseBt, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
}

// Each test gets a freshly shown About window. service is declared before form, so it is built
// before the window that is given it and destroyed after it.
class AboutFormTest : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<app::AboutForm>(nullptr, service);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // Builds a mouse event at the target's local centre, carrying the chosen global position.
    // sendEvent delivers it at once, with no wait for the platform.
    static void Send(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button,
                     Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(target->rect().center()), QPointF(global), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Presses `button` on the widget's centre, moves the pointer by `by` in
    // four steps and lets go.
    static void Drag(QWidget* handle, QPoint by, Qt::MouseButton button = Qt::LeftButton)
    {
        // Moves go a quarter of the way at a time. The fourth step is exactly start + by, where
        // the release also lands, with no button held any more.
        const QPoint start = handle->mapToGlobal(handle->rect().center());
        Send(handle, QEvent::MouseButtonPress, start, button, button);
        for (int i = 1; i <= 4; ++i)
            Send(handle, QEvent::MouseMove, start + by * i / 4, Qt::NoButton, button);
        Send(handle, QEvent::MouseButtonRelease, start + by, button, Qt::NoButton);
    }

    online::Service service;
    std::unique_ptr<app::AboutForm> form;
};

// The window has no title bar, so it is moved by dragging it, as tested below. The background
// panel fills it exactly.
TEST_F(AboutFormTest, ShowsNameVersionAndTheCreditsOfTheBuiltInData)
{
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(form->width(), 400);
    EXPECT_GE(form->height(), 470);
    EXPECT_EQ(form->BakPanel->geometry(), form->rect());
    EXPECT_EQ(form->ProdNameLabel->text(), "Veltrano");
    EXPECT_EQ(form->InfoLabel->text(),
              "version 1.2 (build 012000)\n\n© 2026 the Veltrano developers\n"
              "Free software under the GNU GPL, version 3 or later");
    EXPECT_EQ(form->WebBt->text(), "Web page");
    EXPECT_EQ(form->WebBt->toolTip(), "Visit our home page");
    EXPECT_EQ(form->ContactBt->text(), "Contact");
    EXPECT_EQ(form->ContactBt->toolTip(), "Send us your comments or suggestions");
    EXPECT_EQ(form->CloseBt->toolTip(), "Close");
    EXPECT_EQ(form->FamilyGroup->title(), " Product family ");
    EXPECT_EQ(form->GpsUtilsLabel->text(), "GPS converters & utilities");
    EXPECT_EQ(form->DevelopLabel->text(), "Software development");

    const QString credits = form->CreditsLabel->text();
    // The credits are exactly the built-in credits string. The named sources must appear in it,
    // and SRTM and Shuttle must not.
    EXPECT_EQ(credits.toStdString(), std::string(resources::DataCredits));
    for (const char* source : {"ETOPO5", "NOAA", "Blue Marble", "NASA", "GeoNames", "CC BY 4.0", "olcano"})
        EXPECT_TRUE(credits.contains(QLatin1String(source))) << source;
    EXPECT_FALSE(credits.contains("SRTM"));
    EXPECT_FALSE(credits.contains("Shuttle"));

    // Every label with text, wherever it sits, must show all of that text inside the window.
    for (QLabel* label : form->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            ExpectShowsAll(label, form.get());
    EXPECT_GT(LastInkedRow(form->CreditsLabel), 0);
    // Nothing overlaps the credits.
    EXPECT_LE(form->FamilyGroup->geometry().bottom(), form->CreditsLabel->y());
}

// The credits of the user's map sources follow the built-in data's, whole,
// and the window grows to show them.
TEST_F(AboutFormTest, CreditsTheMapDataTheUserAdded)
{
    // The second credit is long enough to need a line of its own. The window must grow to show it.
    const QStringList added = {
        QStringLiteral("Imagery © Example Maps, CC BY 4.0"),
        QStringLiteral("Relief: Example Terrain Tiles, a long credit that takes a line "
                       "of its own and more")};
    app::AboutForm withSources(nullptr, service, added);
    withSources.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&withSources));
    const QString credits = withSources.CreditsLabel->text();
    // The layout is the built-in credits, then a newline and a fixed phrase, then the added
    // credits joined by "; ".
    EXPECT_TRUE(credits.startsWith(
        QString::fromUtf8(resources::DataCredits.data(), qsizetype(resources::DataCredits.size()))));
    EXPECT_TRUE(credits.endsWith(QStringLiteral("\nMap data of the services you added: ") + added.join("; ")))
        << credits.toStdString();
    ExpectShowsAll(withSources.CreditsLabel, &withSources);
    // The longer text is drawn lower, and the window is taller than the fixture's window without
    // added credits.
    EXPECT_GT(LastInkedRow(withSources.CreditsLabel), LastInkedRow(form->CreditsLabel));
    EXPECT_GT(withSources.height(), form->height());
    // The fixture's window, made without added credits, shows exactly what the static CreditsText
    // gives.
    EXPECT_EQ(form->CreditsLabel->text(), app::AboutForm::CreditsText());
}

TEST_F(AboutFormTest, ButtonsOpenTheServicePagesAndOnlyThoseWithAnAddress)
{
    std::vector<QUrl> opened;
    // Pages are only recorded, and the recorder reports success.
    ui::ScopedWebPageOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // A press gives the one page it opened. Otherwise it gives the count of pages opened, so a
    // failure shows how many there were.
    const auto press = [&](QAbstractButton* button) {
        opened.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        return opened.size() == 1 ? opened[0].toString() : QStringLiteral("(%1 opened)").arg(opened.size());
    };
    // No page is built in: no button leads anywhere until a notice reply
    // gives an address.
    for (QPushButton* button : {form->WebBt, form->ContactBt, form->DevelopBt})
        EXPECT_FALSE(button->isVisible()) << button->text().toStdString();
    // Only three push buttons in all, so Close is not among them.
    EXPECT_EQ(form->findChildren<QPushButton*>().size(), 3);

    // Pages a notice reply brought are shown and opened, from the next showing on.
    service.HomePage = QStringLiteral("https://home.test/");
    service.ContactPage = QStringLiteral("mailto:team@home.test");
    service.DevelopPage = QStringLiteral("https://home.test/dev");
    // The pages take effect from the next showing, so the window is hidden and shown again.
    form->hide();
    form->show();
    for (QPushButton* button : {form->WebBt, form->ContactBt, form->DevelopBt})
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
    // Once known, the home page is added to the version text on a line of its own. That text must
    // still fit the window.
    EXPECT_TRUE(form->InfoLabel->text().endsWith("\nhttps://home.test/"));
    ExpectShowsAll(form->InfoLabel, form.get());
    EXPECT_EQ(press(form->WebBt), "https://home.test/");
    // The contact address gets the product, version and build added as query items.
    EXPECT_EQ(press(form->ContactBt), "mailto:team@home.test?product=Veltrano&version=1.2&build=012000");
    EXPECT_EQ(press(form->DevelopBt), "https://home.test/dev");

    QTest::mouseClick(form->CloseBt, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(AboutFormTest, DraggedByItsBackgroundAndLabelsNotByItsButtons)
{
    // Every page known, so that every button is there to be pressed.
    service.HomePage = QStringLiteral("https://home.test/");
    service.ContactPage = QStringLiteral("https://home.test/contact");
    service.DevelopPage = QStringLiteral("https://home.test/dev");
    // Hidden so that the first show() in the loop happens with every page set.
    form->hide();
    struct Case {
        const char* name;
        QWidget* handle;
        bool moves;
    };
    const Case cases[] = {
        {"background", form->BakPanel, true},
        {"picture", form->IconImage, true},
        {"product name", form->ProdNameLabel, true},
        {"version", form->InfoLabel, true},
        {"credits", form->CreditsLabel, true},
        {"product-line caption", form->GpsUtilsLabel, true},
        {"web page button", form->WebBt, false},
        {"contact button", form->ContactBt, false},
        {"product-line button", form->DevelopBt, false},
        {"close button", form->CloseBt, false},
    };
    // Button presses made while dragging are recorded here rather than opening pages.
    std::vector<QUrl> opened;
    ui::ScopedWebPageOpener opener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    // Each case drags by (40, 30). Background, picture and labels move the window by exactly that
    // amount. Buttons leave it where it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->show();
        const QPoint before = form->pos();
        Drag(c.handle, QPoint(40, 30));
        QTest::qWait(20);
        EXPECT_EQ(form->pos(), c.moves ? before + QPoint(40, 30) : before);
    }
    // Another button than the left one drags nothing.
    const QPoint before = form->pos();
    // The right button, pressed and moved the same way, leaves the window in place.
    Drag(form->BakPanel, QPoint(40, 30), Qt::RightButton);
    EXPECT_EQ(form->pos(), before);
}

}  // namespace
