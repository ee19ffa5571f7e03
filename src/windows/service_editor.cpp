/*
 * A dialog that shows one tile service setting in its fields and reads them back. The constructor
 * fills each field from the setting; Setting builds a new setting from the fields' current values;
 * Problem checks that result against the other services' names and then against
 * tiles::ServiceProblem; accept closes the dialog only when Problem is empty, otherwise it shows
 * the problem and moves the focus.
 */
#include "windows/service_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace windows {
namespace {

// KindBox lists these in this order, so its index is the index into this array that Setting reads
// back.
constexpr tiles::ServiceContent Contents[] = {
    tiles::ServiceContent::Imagery, tiles::ServiceContent::Terrarium, tiles::ServiceContent::TerrainRgb};
// Each size is also stored as its item's data, which Setting reads.
constexpr int TileSizes[] = {256, 512};

}  // namespace

ServiceEditor::ServiceEditor(QWidget* owner, const tiles::ServiceSetting& setting, QStringList otherNames)
    : QDialog(owner), otherNames_(std::move(otherNames))
{
    // A setting with an empty name counts as a new one.
    setWindowTitle(setting.Service.Name.isEmpty() ? QStringLiteral("Add map source")
                                                  : QStringLiteral("Edit map source"));
    const tiles::TileService& service = setting.Service;

    NameEdit = new QLineEdit(service.Name, this);
    KindBox = new QComboBox(this);
    // A content not listed here leaves the first item current, as a combo box selects its first
    // item when that item is added.
    for (const tiles::ServiceContent content : Contents) {
        KindBox->addItem(tiles::ContentName(content));
        if (content == tiles::ContentOf(service))
            KindBox->setCurrentIndex(KindBox->count() - 1);
    }
    UrlEdit = new QLineEdit(service.UrlTemplate, this);
    UrlEdit->setPlaceholderText(QStringLiteral("https://{s}.tiles.example.org/{z}/{x}/{y}.png"));
    // The field is wide enough for the placeholder text plus 24 pixels.
    UrlEdit->setMinimumWidth(UrlEdit->fontMetrics().horizontalAdvance(UrlEdit->placeholderText()) + 24);
    SubdomainsEdit = new QLineEdit(service.Subdomains.join(QLatin1Char(',')), this);
    SubdomainsEdit->setPlaceholderText(QStringLiteral("a,b,c"));
    TmsCheck = new QCheckBox(QStringLiteral("Rows counted from the south (TMS)"), this);
    TmsCheck->setChecked(service.Tms);
    TileSizeBox = new QComboBox(this);
    // A size other than 256 or 512 likewise shows 256, and Setting then returns 256.
    for (const int size : TileSizes) {
        TileSizeBox->addItem(QStringLiteral("%1 pixels").arg(size), size);
        if (size == service.TileSize)
            TileSizeBox->setCurrentIndex(TileSizeBox->count() - 1);
    }
    MaxZoomSpin = new QSpinBox(this);
    MaxZoomSpin->setRange(0, 24);
    // A spin box clamps a zoom outside 0 to 24 to the nearer end.
    MaxZoomSpin->setValue(service.MaxZoom);
    AttributionEdit = new QLineEdit(service.Attribution, this);
    AttributionEdit->setPlaceholderText(QStringLiteral("© the data's owners, as the service asks"));
    EnabledCheck = new QCheckBox(QStringLiteral("Use this source"), this);
    EnabledCheck->setChecked(setting.Enabled);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Name:"), NameEdit);
    fields->addRow(QStringLiteral("&Kind:"), KindBox);
    fields->addRow(QStringLiteral("&Address:"), UrlEdit);
    fields->addRow(QStringLiteral("&Sub-domains:"), SubdomainsEdit);
    fields->addRow(QString(), TmsCheck);
    fields->addRow(QStringLiteral("&Tile size:"), TileSizeBox);
    fields->addRow(QStringLiteral("&Highest zoom:"), MaxZoomSpin);
    fields->addRow(QStringLiteral("&Credit:"), AttributionEdit);
    fields->addRow(QString(), EnabledCheck);

    auto* hint =
        new QLabel(QStringLiteral("The address holds {z}, {x} and {y}, and {s} for a sub-domain."), this);
    hint->setWordWrap(true);
    ProblemLabel = new QLabel(this);
    ProblemLabel->setWordWrap(true);
    ProblemLabel->setStyleSheet(QStringLiteral("color: #b00000;"));
    ProblemLabel->hide();

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(Buttons, &QDialogButtonBox::accepted, this, &ServiceEditor::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &ServiceEditor::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(hint);
    layout->addWidget(ProblemLabel);
    layout->addWidget(Buttons);
    // The dialog cannot shrink below its layout, and it grows when ProblemLabel is shown.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

tiles::ServiceSetting ServiceEditor::Setting() const
{
    tiles::ServiceSetting setting;
    tiles::TileService& service = setting.Service;
    service.Name = NameEdit->text().trimmed();
    // std::max keeps the index at 0 or above if the box has no current item.
    tiles::SetContent(service, Contents[std::max(0, KindBox->currentIndex())]);
    service.UrlTemplate = UrlEdit->text().trimmed();
    // Pieces are trimmed and empty ones dropped: "a, ,b," gives "a" and "b", and an empty field
    // gives no sub-domains.
    for (const QString& piece : SubdomainsEdit->text().split(QLatin1Char(',')))
        if (const QString item = piece.trimmed(); !item.isEmpty())
            service.Subdomains.push_back(item);
    service.Tms = TmsCheck->isChecked();
    service.TileSize = TileSizeBox->currentData().toInt();
    service.MaxZoom = MaxZoomSpin->value();
    service.Attribution = AttributionEdit->text().trimmed();
    setting.Enabled = EnabledCheck->isChecked();
    return setting;
}

QString ServiceEditor::Problem() const
{
    const tiles::ServiceSetting setting = Setting();
    // The comparison ignores case, so "Topo" clashes with "topo"; the name is checked before
    // anything else.
    if (otherNames_.contains(setting.Service.Name, Qt::CaseInsensitive))
        return QStringLiteral("Another source is named \"%1\": each needs a name of its own.")
            .arg(setting.Service.Name);
    return tiles::ServiceProblem(setting.Service);
}

void ServiceEditor::accept()
{
    const QString problem = Problem();
    if (problem.isEmpty()) {
        QDialog::accept();
        return;
    }
    ProblemLabel->setText(problem);
    ProblemLabel->show();
    const QString name = NameEdit->text().trimmed();
    // Focus goes to the name when it is empty or taken, otherwise to the address, whichever field
    // the problem concerns.
    const bool nameFault = name.isEmpty() || otherNames_.contains(name, Qt::CaseInsensitive);
    (nameFault ? NameEdit : UrlEdit)->setFocus();
}

}  // namespace windows
