#pragma once
// The About window: borderless, dragged by its background, picture and
// labels; the product name, version and licence, buttons that open the
// maker's pages (only those whose address is known), the product family and
// the credits of the built-in data and of the map data the user added.
#include <QDialog>
#include <QPoint>
#include <QStringList>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace online {
struct Service;
}

namespace app {

class AboutForm : public QDialog {
public:
    // The page buttons open the addresses `service` holds when pressed;
    // `serviceCredits` are the attributions of the user's map services in use.
    AboutForm(QWidget* owner, const online::Service& service, const QStringList& serviceCredits = {});

    // The credits label's text: who made the data built into the program,
    // then, when there are any, the credits of the user's map services.
    static QString CreditsText(const QStringList& serviceCredits = {});
    // The program's licence as the window states it.
    static constexpr char LicenceText[] = "Free software under the GNU GPL, version 3 or later";

    void OpenHomePage();
    void OpenContactPage();
    void OpenDevelopPage();

    QWidget* BakPanel;
    QLabel* IconImage;
    QToolButton* CloseBt;
    QFrame* Bevel2;
    QLabel* ProdNameLabel;
    QLabel* InfoLabel;
    QPushButton* WebBt;
    QPushButton* ContactBt;
    QGroupBox* FamilyGroup;
    QLabel* GpsUtilsImage;
    QLabel* GpsUtilsLabel;
    QLabel* DevelopImage;
    QLabel* DevelopLabel;
    QPushButton* DevelopBt;
    QLabel* CreditsLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OpenPage(const QString& address);
    // Fills the info text and shows the buttons of the pages that have an address.
    void ShowServicePages();

    const online::Service& service_;
    bool moving_ = false;
    QPoint grab_;  // pointer position within the window when the drag began
};

}  // namespace app
