// The message box: what it shows for each button set and icon, and the
// result of each way of answering it.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include <thread>

namespace {

using ui::ShowMessageBox;

// Shows one box, keeps a copy of what it showed and answers it with `press`
// (QMessageBox::NoButton closes it with its close button).
struct Answered {
    // Abort is a result no case expects, so a box whose result never gets assigned fails the
    // checks.
    QMessageBox::StandardButton result = QMessageBox::Abort;
    QString title, text, informative;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // This stays AutoText when no label with Qt's internal informative-label object name is found.
    Qt::TextFormat informativeFormat = Qt::AutoText;
};

// The hook lives for this call only. Its lambda copies what the box shows, then returns the button
// to press, or nullptr to close the box. It captures seen and press by reference, which is valid
// because the hook ends before they do.
Answered Show(const QString& title, const QString& instruction, QMessageBox::StandardButtons buttons,
              QMessageBox::Icon icon, const QString& content, QMessageBox::StandardButton press)
{
    Answered seen;
    ui::ScopedMessageBoxHook hook([&](QMessageBox& box) -> QAbstractButton* {
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.informative = box.informativeText();
        seen.icon = box.icon();
        seen.buttons = box.standardButtons();
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            seen.informativeFormat = label->textFormat();
        return press == QMessageBox::NoButton ? nullptr : box.button(press);
    });
    seen.result = ShowMessageBox(nullptr, title, instruction, buttons, icon, content);
    return seen;
}

// Each case gives the buttons asked for, the buttons expected on screen, the button pressed and
// the expected result. Asking for NoButton is expected to show a single OK.
TEST(MessageBox, ButtonSetsAndResults)
{
    using B = QMessageBox;
    struct Case {
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton press;
        QMessageBox::StandardButton result;
    };
    const Case cases[] = {
        {B::Ok, B::Ok, B::Ok, B::Ok},
        {B::Yes | B::No, B::Yes | B::No, B::Yes, B::Yes},
        {B::Yes | B::No, B::Yes | B::No, B::No, B::No},
        {B::Ok | B::Cancel, B::Ok | B::Cancel, B::Cancel, B::Cancel},
        {B::Retry | B::Cancel, B::Retry | B::Cancel, B::Retry, B::Retry},
        {B::Yes | B::No | B::Cancel, B::Yes | B::No | B::Cancel, B::Cancel, B::Cancel},
        {B::NoButton, B::Ok, B::Ok, B::Ok},  // no buttons asked: OK
    };
    for (const Case& c : cases) {
        const Answered seen = Show("Veltrano", "Question", c.buttons, QMessageBox::Question, "", c.press);
        EXPECT_EQ(seen.buttons, c.shown) << c.buttons.toInt();
        EXPECT_EQ(seen.result, c.result) << c.buttons.toInt();
    }
}

// Closing the box is expected to report Cancel even though only Yes and No were shown.
TEST(MessageBox, ClosingWithTheCloseButtonIsCancel)
{
    const Answered seen = Show("Veltrano", "Save?", QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
                               "", QMessageBox::NoButton);
    EXPECT_EQ(seen.result, QMessageBox::Cancel);
}

TEST(MessageBox, IconsAsAsked)
{
    const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical,
                                       QMessageBox::Question, QMessageBox::NoIcon};
    // NoIcon is in the list too, so "no icon" must also pass through unchanged.
    for (const QMessageBox::Icon icon : icons)
        EXPECT_EQ(Show("T", "I", QMessageBox::Ok, icon, "C", QMessageBox::Ok).icon, icon) << icon;
}

TEST(MessageBox, TextsAsShown)
{
    // Line ends in the content are removed, joining the lines directly.
    Answered seen = Show("Veltrano", "Main <text>", QMessageBox::Ok, QMessageBox::Information,
                         "first line\r\nsecond <b>line</b>\n", QMessageBox::Ok);
    // The instruction becomes the bold main text with its HTML escaped. The content is shown as
    // plain text, so its <b> tags stay literal.
    EXPECT_EQ(seen.title, "Veltrano");
    EXPECT_EQ(seen.text, "<b>Main &lt;text&gt;</b>");
    EXPECT_EQ(seen.informative, "first linesecond <b>line</b>");
    EXPECT_EQ(seen.informativeFormat, Qt::PlainText);

    // Without an instruction the content is the main text.
    seen = Show("Veltrano", "", QMessageBox::Ok, QMessageBox::NoIcon, "only\r\ncontent", QMessageBox::Ok);
    // With an empty instruction, the content moves to the main text without bold markup, and the
    // informative text stays empty.
    EXPECT_EQ(seen.text, "onlycontent");
    EXPECT_TRUE(seen.informative.isEmpty());
}

TEST(MessageBox, LongTextsAreCut)
{
    const QString long3000(3000, QChar('x'));
    const Answered seen =
        Show(long3000, long3000, QMessageBox::Ok, QMessageBox::NoIcon, long3000, QMessageBox::Ok);
    // Each of the three texts, at 3000 characters, is cut to 2049. The <b> wrapper is added after
    // the cut, so the markup itself is never cut.
    EXPECT_EQ(seen.title.size(), 2049);
    EXPECT_EQ(seen.informative.size(), 2049);
    EXPECT_EQ(seen.text, "<b>" + QString(2049, QChar('x')) + "</b>");
}

TEST(MessageBox, NothingIsShownOutsideTheGuiThread)
{
    bool shown = false;
    // The hook records whether any box reached it. It must stay false for a call made from a
    // worker thread.
    ui::ScopedMessageBoxHook hook([&](QMessageBox& box) -> QAbstractButton* {
        shown = true;
        return box.button(QMessageBox::Ok);
    });
    QMessageBox::StandardButton result = QMessageBox::Abort;
    std::thread worker(
        [&] { result = ShowMessageBox(nullptr, "T", "I", QMessageBox::Ok, QMessageBox::NoIcon, "C"); });
    // Joining before the checks makes sure the worker has written result.
    worker.join();
    // NoButton, rather than the Abort it started as, shows that ShowMessageBox returned without
    // showing anything.
    EXPECT_EQ(result, QMessageBox::NoButton);
    EXPECT_FALSE(shown);
}

}  // namespace
