#pragma once
// The small dialog that adds or changes one of the user's online tile
// services: its name, what it holds, the address template and how it is
// filled, the highest zoom, the credit its data needs and whether it is on.
// A service that cannot be used is not accepted: the dialog says why.
#include <QDialog>
#include <QStringList>

#include "tiles/service_settings.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace windows {

class ServiceEditor : public QDialog {
public:
    // `otherNames` are the names of the other services of the list: a
    // service's name names its cache folder, so it must be its own.
    ServiceEditor(QWidget* owner, const tiles::ServiceSetting& setting, QStringList otherNames);

    // The service as the fields describe it.
    tiles::ServiceSetting Setting() const;
    // Why the fields do not describe a usable service, empty when they do.
    QString Problem() const;

    // Accepts when the fields describe a usable service, else shows why.
    void accept() override;

    QLineEdit* NameEdit;
    QComboBox* KindBox;
    QLineEdit* UrlEdit;
    QLineEdit* SubdomainsEdit;
    QCheckBox* TmsCheck;
    QComboBox* TileSizeBox;
    QSpinBox* MaxZoomSpin;
    QLineEdit* AttributionEdit;
    QCheckBox* EnabledCheck;
    QLabel* ProblemLabel;
    QDialogButtonBox* Buttons;

private:
    QStringList otherNames_;
};

}  // namespace windows
