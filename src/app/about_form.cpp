/*
 * Builds a frameless About dialog at fixed pixel positions: the program picture, the title, the
 * version and licence text, buttons that open the service's pages, a product-family group, and
 * credits whose height sets the window's height. The constructor fills the texts and buttons
 * through ShowServicePages, and showEvent calls it again on every show, so a button whose page is
 * empty stays hidden. An event filter on the background, the picture, the group and every label
 * turns a left press into a window drag. The drag is handed to the window system when it accepts
 * it; otherwise the window follows the pointer by itself, through moving_ and grab_.
 */
#include "app/about_form.h"

#include "online/product.h"
#include "online/service.h"
#include "resources/data_credits.h"
#include "resources/resource_lookup.h"
#include "ui/program.h"
#include "ui/web_page.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace app {
namespace {

constexpr int FormWidth = 400;
// Below the product-family group, which ends at 221 + 165 = 386.
constexpr int CreditsTop = 401;
constexpr int CreditsWidth = 360;

QLabel* MakeLabel(QWidget* parent, const QString& text, const QRect& geometry)
{
    // Plain text, so any markup in the text is shown as typed; the parent owns the label.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setGeometry(geometry);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& text, const QString& hint, const QRect& geometry)
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setToolTip(hint);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

QLabel* MakePicture(QWidget* parent, const QPixmap& pixmap, const QRect& geometry)
{
    auto* picture = new QLabel(parent);
    picture->setGeometry(geometry);
    // A null pixmap leaves the label blank. Otherwise the pixmap is fitted to the geometry with
    // its shape kept: 256x128 into 128x128 gives 128x64.
    if (!pixmap.isNull())
        picture->setPixmap(pixmap.scaled(geometry.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    return picture;
}

// The start screen's globe stands for the program.
QPixmap ProgramPicture()
{
    QPixmap pixmap;
    // If the data does not load, the pixmap stays null and MakePicture shows nothing.
    pixmap.loadFromData(resources::FindResource("MAINLOGO"));
    return pixmap;
}

}  // namespace

AboutForm::AboutForm(QWidget* owner, const online::Service& service, const QStringList& serviceCredits)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), service_(service)
{
    setWindowTitle(QStringLiteral("About..."));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(11);
    setFont(font);

    // The panel paints its own light grey; it is set to fill the whole dialog once the size is
    // known.
    BakPanel = new QWidget(this);
    BakPanel->setAutoFillBackground(true);
    QPalette background = BakPanel->palette();
    background.setColor(QPalette::Window, QColor(0xEB, 0xEB, 0xEB));
    BakPanel->setPalette(background);

    IconImage = MakePicture(BakPanel, ProgramPicture(), QRect(13, 15, 128, 128));

    Bevel2 = new QFrame(BakPanel);
    Bevel2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel2->setGeometry(10, 8, 360, 53);
    // The picture stands in front of the name's frame.
    IconImage->raise();

    ProdNameLabel = MakeLabel(BakPanel, QString::fromUtf8(ui::ApplicationTitle), QRect(155, 23, 195, 24));
    QFont title(QStringLiteral("Liberation Sans"));
    title.setPixelSize(20);
    title.setBold(true);
    title.setItalic(true);
    ProdNameLabel->setFont(title);
    QPalette navy = ProdNameLabel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    ProdNameLabel->setPalette(navy);

    // Left empty here; ShowServicePages fills it.
    InfoLabel = MakeLabel(BakPanel, QString(), QRect(145, 70, 220, 100));
    InfoLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    CloseBt = new QToolButton(BakPanel);
    // 400 - 25 = 375, and 20 wide, so the button ends at 395, 5 px from the right edge.
    CloseBt->setGeometry(FormWidth - 25, 5, 20, 20);
    CloseBt->setAutoRaise(true);
    CloseBt->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    CloseBt->setToolTip(QStringLiteral("Close"));
    CloseBt->setCursor(Qt::PointingHandCursor);
    connect(CloseBt, &QToolButton::clicked, this, &QDialog::close);

    WebBt = MakeButton(BakPanel, QStringLiteral("Web page"), QStringLiteral("Visit our home page"),
                       QRect(45, 180, 130, 25));
    ContactBt = MakeButton(BakPanel, QStringLiteral("Contact"),
                           QStringLiteral("Send us your comments or suggestions"), QRect(225, 180, 130, 25));

    FamilyGroup = new QGroupBox(QStringLiteral(" Product family "), BakPanel);
    FamilyGroup->setGeometry(25, 221, 350, 165);
    GpsUtilsImage = MakePicture(FamilyGroup, style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48),
                                QRect(63, 25, 48, 48));
    GpsUtilsLabel =
        MakeLabel(FamilyGroup, QStringLiteral("GPS converters & utilities"), QRect(10, 80, 155, 32));
    DevelopImage = MakePicture(FamilyGroup, style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48),
                               QRect(238, 25, 48, 48));
    DevelopLabel = MakeLabel(FamilyGroup, QStringLiteral("Software development"), QRect(185, 80, 155, 32));
    DevelopBt = MakeButton(FamilyGroup, QStringLiteral("Web page"), QString(), QRect(207, 122, 110, 25));

    // The credits are longer than one sentence: the label takes the height
    // its text needs, and the window grows with it.
    CreditsLabel = MakeLabel(BakPanel, CreditsText(serviceCredits), QRect());
    const int creditsHeight = CreditsLabel->heightForWidth(CreditsWidth);
    CreditsLabel->setGeometry((FormWidth - CreditsWidth) / 2, CreditsTop, CreditsWidth, creditsHeight);
    // The window is at least 470 tall: credits 80 px tall give 401 + 80 + 14 = 495, while 40 px
    // tall give 455, so 470 is used.
    setFixedSize(FormWidth, std::max(470, CreditsTop + creditsHeight + 14));
    // Set after the fixed size, so the panel covers the final rectangle.
    BakPanel->setGeometry(rect());

    connect(WebBt, &QPushButton::clicked, this, &AboutForm::OpenHomePage);
    connect(ContactBt, &QPushButton::clicked, this, &AboutForm::OpenContactPage);
    connect(DevelopBt, &QPushButton::clicked, this, &AboutForm::OpenDevelopPage);

    ShowServicePages();

    // Pressing the background, the picture or a label drags the window.
    for (QWidget* handle : {BakPanel, static_cast<QWidget*>(IconImage), static_cast<QWidget*>(FamilyGroup)})
        handle->installEventFilter(this);
    // findChildren searches recursively, so the labels and pictures inside the family group are
    // included as well.
    for (QLabel* label : BakPanel->findChildren<QLabel*>())
        label->installEventFilter(this);

    // Centred on the owner's screen, or else the primary one; with no screen the window stays
    // where it is. On a 1920x1080 area at 0,0 the centres are (959,539) and (199,234), so the
    // window moves to (760,305).
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void AboutForm::ShowServicePages()
{
    QString info = online::VersionText() + QStringLiteral("\n\n© 2026 the Veltrano developers\n") +
                   QString::fromUtf8(LicenceText);
    // The home page is added on a line of its own only when there is one.
    if (!service_.HomePage.isEmpty())
        info += QChar('\n') + service_.HomePage;
    InfoLabel->setText(info);
    WebBt->setVisible(!service_.HomePage.isEmpty());
    // Visibility follows ContactPage, while a click opens ContactAddress(service_).
    ContactBt->setVisible(!service_.ContactPage.isEmpty());
    DevelopBt->setVisible(!service_.DevelopPage.isEmpty());
}

void AboutForm::showEvent(QShowEvent* event)
{
    // A notice reply may have brought pages since the window was made.
    ShowServicePages();
    QDialog::showEvent(event);
}

QString AboutForm::CreditsText(const QStringList& serviceCredits)
{
    // Read with an explicit length, so the credits need no terminator.
    QString text = QString::fromUtf8(resources::DataCredits.data(), qsizetype(resources::DataCredits.size()));
    // Service credits are joined after a label: {"A", "B"} gives "A; B".
    if (!serviceCredits.isEmpty())
        text += QStringLiteral("\nMap data of the services you added: ") +
                serviceCredits.join(QStringLiteral("; "));
    return text;
}

void AboutForm::OpenPage(const QString& address)
{
    // Lets the pressed button repaint before the browser takes its time.
    QCoreApplication::processEvents();
    ui::OpenWebPage(address);
}

void AboutForm::OpenHomePage()
{
    OpenPage(service_.HomePage);
}

void AboutForm::OpenContactPage()
{
    OpenPage(online::ContactAddress(service_));
}

void AboutForm::OpenDevelopPage()
{
    OpenPage(service_.DevelopPage);
}

bool AboutForm::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Other buttons pass through to the watched widget.
            if (mouse->button() != Qt::LeftButton)
                return false;
            // The window manager moves the window where it can; otherwise the
            // window follows the pointer itself.
            if (windowHandle() && windowHandle()->startSystemMove())
                return true;
            moving_ = true;
            // grab_ is the pointer's offset from the window's corner: with the pointer at
            // (500,300) and the window at (400,250) it is (100,50), and a move to (520,310) puts
            // the window at (420,260).
            grab_ = mouse->globalPosition().toPoint() - pos();
            return true;
        }
        case QEvent::MouseMove:
            // Only a drag the window runs by itself moves it here; a drag handed to the system
            // never sets moving_.
            if (!moving_)
                return false;
            move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grab_);
            return true;
        case QEvent::MouseButtonRelease:
            if (!moving_)
                return false;
            // Release ends the window's own drag and is consumed.
            moving_ = false;
            return true;
        default:
            // Every other event goes to the base filter.
            return QDialog::eventFilter(watched, event);
    }
}

}  // namespace app
