#pragma once
// The quick-help card: the controls of the flight, listed in one label.
#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

class HelpForm : public QDialog {
public:
    explicit HelpForm(QWidget* owner);

    // The card's text, one control per line.
    static QString HelpText();

    QLabel* HelpLabel;
    QPushButton* CloseBt;
    QLabel* HelpImage;

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace app
