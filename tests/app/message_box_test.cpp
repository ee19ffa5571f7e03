// The message box: what it shows for each button set and icon code, and the
// result code of each way of answering it.
#include "app/message_box.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

#include <thread>

namespace {

using app::ShowMessageBox;

// Shows one box, keeps a copy of what it showed and answers it with `press`
// (QMessageBox::NoButton closes it with its close button).
struct Answered {
    int result = -1;
    QString title, text, informative;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // A box without an informative label keeps AutoText here.
    Qt::TextFormat informativeFormat = Qt::AutoText;
};

Answered Show(const QString& title, const QString& instruction, int buttons, int icon, const QString& content,
              QMessageBox::StandardButton press)
{
    Answered seen;
    app::ScopedMessageBoxHook hook([&](QMessageBox& box) -> QAbstractButton* {
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.informative = box.informativeText();
        seen.icon = box.icon();
        seen.buttons = box.standardButtons();
        // This is Qt's object name for the informative label, and it is looked up only if such a
        // label exists.
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
            seen.informativeFormat = label->textFormat();
        // Returning nullptr answers the box by closing it, as the struct comment describes.
        return press == QMessageBox::NoButton ? nullptr : box.button(press);
    });
    seen.result = ShowMessageBox(nullptr, title, instruction, buttons, icon, content);
    return seen;
}

TEST(MessageBox, ButtonSetsAndResultCodes)
{
    struct Case {
        int buttons;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton press;
        int result;
    };
    // Each flag set maps to the same Qt buttons. The result codes follow the button pressed, and a
    // set of 0 still shows OK.
    const Case cases[] = {
        {app::MbOk, QMessageBox::Ok, QMessageBox::Ok, app::IdOk},
        {app::MbYes | app::MbNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, app::IdYes},
        {app::MbYes | app::MbNo, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, app::IdNo},
        {app::MbOk | app::MbCancel, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel,
         app::IdCancel},
        {app::MbRetry | app::MbCancel, QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry,
         app::IdRetry},
        {app::MbYes | app::MbNo | app::MbCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         QMessageBox::Cancel, app::IdCancel},
        {0, QMessageBox::Ok, QMessageBox::Ok, app::IdOk},  // no buttons asked: OK
    };
    for (const Case& c : cases) {
        const Answered seen = Show("Veltrano", "Question", c.buttons, app::IconQuestion, "", c.press);
        EXPECT_EQ(seen.buttons, c.shown) << c.buttons;
        EXPECT_EQ(seen.result, c.result) << c.buttons;
    }
}

TEST(MessageBox, ClosingWithTheCloseButtonIsCancel)
{
    // Closing a Yes/No box with its close button returns IdCancel, though the box has no Cancel
    // button.
    const Answered seen =
        Show("Veltrano", "Save?", app::MbYes | app::MbNo, app::IconQuestion, "", QMessageBox::NoButton);
    EXPECT_EQ(seen.result, app::IdCancel);
}

TEST(MessageBox, IconCodes)
{
    struct Case {
        int code;
        QMessageBox::Icon icon;
    };
    // Each listed code maps to an icon, and 50 and 0 show none.
    const Case cases[] = {
        {81, QMessageBox::Information}, {106, QMessageBox::Information}, {84, QMessageBox::Warning},
        {107, QMessageBox::Warning},    {98, QMessageBox::Critical},     {105, QMessageBox::Critical},
        {99, QMessageBox::Question},    {104, QMessageBox::Question},    {50, QMessageBox::NoIcon},
        {0, QMessageBox::NoIcon},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show("T", "I", app::MbOk, c.code, "C", QMessageBox::Ok).icon, c.icon) << c.code;
}

TEST(MessageBox, TextsAsShown)
{
    // Line ends in the content are removed, joining the lines directly.
    Answered seen = Show("Veltrano", "Main <text>", app::MbOk, app::IconInformation,
                         "first line\r\nsecond <b>line</b>\n", QMessageBox::Ok);
    EXPECT_EQ(seen.title, "Veltrano");
    // The instruction is HTML-escaped and then wrapped in bold tags.
    EXPECT_EQ(seen.text, "<b>Main &lt;text&gt;</b>");
    EXPECT_EQ(seen.informative, "first linesecond <b>line</b>");
    // The content is shown as plain text, so its tags appear literally.
    EXPECT_EQ(seen.informativeFormat, Qt::PlainText);

    // Without an instruction the content is the main text.
    seen = Show("Veltrano", "", app::MbOk, 0, "only\r\ncontent", QMessageBox::Ok);
    EXPECT_EQ(seen.text, "onlycontent");
    EXPECT_TRUE(seen.informative.isEmpty());
}

TEST(MessageBox, LongTextsAreCut)
{
    // Title, content and instruction are each cut to 2049 characters, and the instruction is cut
    // before the bold tags go around it.
    const QString long3000(3000, QChar('x'));
    const Answered seen = Show(long3000, long3000, app::MbOk, 0, long3000, QMessageBox::Ok);
    EXPECT_EQ(seen.title.size(), 2049);
    EXPECT_EQ(seen.informative.size(), 2049);
    EXPECT_EQ(seen.text, "<b>" + QString(2049, QChar('x')) + "</b>");
}

TEST(MessageBox, NothingIsShownOutsideTheGuiThread)
{
    bool shown = false;
    app::ScopedMessageBoxHook hook([&](QMessageBox& box) -> QAbstractButton* {
        shown = true;
        return box.button(QMessageBox::Ok);
    });
    int result = -1;
    // Called from a worker thread, the box returns IdNone and never reaches the hook.
    std::thread worker([&] { result = ShowMessageBox(nullptr, "T", "I", app::MbOk, 0, "C"); });
    worker.join();
    EXPECT_EQ(result, app::IdNone);
    EXPECT_FALSE(shown);
}

}  // namespace
