/*
 * Keeps the user's list of online tile sources in memory, shows it as a table, and writes the
 * whole list back to the settings after every change. The list is read once, at construction,
 * through the given settings opener. Add, edit, move and remove each follow the same order: change
 * `sources_`, call Save, then call FillList to rebuild every row and select the right one. Ticking
 * the On box saves without a rebuild. `filling_` stops ItemChanged from reacting to the rebuild's
 * own items. The shared program flags record whether the window is open. The cache line appears
 * only when a disk cache is given.
 */
#include "windows/map_data_form.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "tiles/tile_disk_cache.h"
#include "ui/message_box.h"
#include "windows/service_editor.h"

namespace windows {
namespace {

// Indexed by the Column enum and sized ColumnCount, so the titles must stay in the same order as
// the enum.
constexpr const char* ColumnTitles[MapDataForm::ColumnCount] = {"On",      "Name", "Kind",
                                                                "Address", "Zoom", "Credit"};

// Leaves out ItemIsEditable, so the text cannot be edited in place. The tooltip repeats the full
// text, because word wrap is off and narrow columns cut it short.
QTableWidgetItem* TextItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setToolTip(text);
    return item;
}

}  // namespace

MapDataForm::MapDataForm(QWidget* owner, ui::ProgramFlags& flags, SettingsOpener openSettings,
                         std::shared_ptr<tiles::TileDiskCache> cache)
    : QWidget(owner, Qt::Tool),
      flags_(flags),
      openSettings_(std::move(openSettings)),
      cache_(std::move(cache))
{
    // With this attribute the window is deleted after it closes, and the destructor then clears
    // the open flag.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Map data"));

    auto* intro = new QLabel(QStringLiteral("Online map sources, asked in this order before the built-in "
                                            "world. None is asked unless it is on."),
                             this);

    // The table starts with no rows; FillList sets the row count from `sources_`.
    ListView = new QTableWidget(0, ColumnCount, this);
    ListView->setObjectName(QStringLiteral("ListView"));
    for (int column = 0; column < ColumnCount; ++column)
        ListView->setHorizontalHeaderItem(column,
                                          new QTableWidgetItem(QString::fromUtf8(ColumnTitles[column])));
    ListView->horizontalHeaderItem(ZoomColumn)
        ->setToolTip(QStringLiteral("Highest zoom level the source has"));
    ListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    // No cell text is editable, so changes go through the editor. The On check box still toggles,
    // because its item is user-checkable.
    ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView->verticalHeader()->hide();
    ListView->setWordWrap(false);
    QHeaderView* header = ListView->horizontalHeader();
    // Only the Address column takes spare width. Credit starts twenty 'x' widths wide, and the
    // user can resize it.
    for (const int column : {EnabledColumn, NameColumn, KindColumn, ZoomColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(AddressColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(CreditColumn, QHeaderView::Interactive);
    header->resizeSection(CreditColumn, ListView->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 20);

    AddBt = new QPushButton(QStringLiteral("&Add..."), this);
    EditBt = new QPushButton(QStringLiteral("&Edit..."), this);
    UpBt = new QPushButton(QStringLiteral("&Up"), this);
    DownBt = new QPushButton(QStringLiteral("&Down"), this);
    RemoveBt = new QPushButton(QStringLiteral("&Remove"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {AddBt, EditBt, UpBt, DownBt, RemoveBt})
        buttons->addWidget(button);
    buttons->addStretch();

    RestartLabel = new QLabel(QStringLiteral("Changes take effect when Veltrano is restarted."), this);
    CacheLabel = new QLabel(this);
    ClearCacheBt = new QPushButton(QStringLiteral("C&lear cache"), this);
    CloseBt = new QPushButton(QStringLiteral("Close"), this);

    auto* cacheRow = new QHBoxLayout;
    cacheRow->addWidget(CacheLabel, 1);
    cacheRow->addWidget(ClearCacheBt);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(RestartLabel, 1);
    bottom->addWidget(CloseBt);

    auto* layout = new QGridLayout(this);
    layout->addWidget(intro, 0, 0, 1, 2);
    layout->addWidget(ListView, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addLayout(cacheRow, 2, 0, 1, 2);
    layout->addLayout(bottom, 3, 0, 1, 2);
    layout->setRowStretch(1, 1);

    connect(AddBt, &QPushButton::clicked, this, &MapDataForm::AddSource);
    connect(EditBt, &QPushButton::clicked, this, &MapDataForm::EditSelected);
    connect(UpBt, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(DownBt, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(RemoveBt, &QPushButton::clicked, this, &MapDataForm::RemoveSelected);
    connect(ClearCacheBt, &QPushButton::clicked, this, &MapDataForm::ClearCache);
    connect(CloseBt, &QPushButton::clicked, this, &QWidget::close);
    // itemChanged also fires for each item that FillList sets, which is why ItemChanged checks
    // `filling_`.
    connect(ListView, &QTableWidget::itemChanged, this, &MapDataForm::ItemChanged);
    connect(ListView, &QTableWidget::itemSelectionChanged, this, &MapDataForm::UpdateButtons);
    // The lambda drops the cell coordinates, so EditSelected works from the current selection.
    connect(ListView, &QTableWidget::cellDoubleClicked, this, [this] { EditSelected(); });

    // A null settings object leaves `sources_` empty, and the list starts blank.
    if (const std::unique_ptr<QSettings> settings = openSettings_())
        sources_ = tiles::ReadServiceSettings(*settings);
    FillList(sources_.empty() ? -1 : 0);
    ShowCacheUse();
    // Room for an address of usual length where the screen has it, over the
    // main window when there is one, and inside the screen.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 960, 360);
    const int least = minimumSizeHint().width();
    // The width is 960, raised to the layout's minimum and lowered to the screen width. The inner
    // max keeps clamp's upper bound at or above its lower bound, as clamp requires. With a minimum
    // of 600: a 800-wide screen gives 800, a 1920-wide screen gives 960. With a minimum of 1000 on
    // an 800-wide screen, the width is 1000.
    resize(std::clamp(960, least, std::max(least, room.width())), 360);
    QRect placed(QPoint(), size());
    placed.moveCenter(owner ? owner->geometry().center() : room.center());
    // QRect's right() is left + width - 1, hence the +1. With a room of 0..1919, a width of 960
    // and a centred left of 1500, left becomes min(1500, 960) = 960. A window wider than the room
    // is pinned to room.left() by the outer max.
    placed.moveLeft(std::max(room.left(), std::min(placed.left(), room.right() + 1 - placed.width())));
    placed.moveTop(std::max(room.top(), std::min(placed.top(), room.bottom() + 1 - placed.height())));
    move(placed.topLeft());
    flags_.MapDataFormOpen = true;
}

MapDataForm::~MapDataForm()
{
    // Also cleared in closeEvent, so the flag drops as soon as the window closes rather than at
    // the later deletion.
    flags_.MapDataFormOpen = false;
}

void MapDataForm::closeEvent(QCloseEvent* event)
{
    flags_.MapDataFormOpen = false;
    event->accept();
}

void MapDataForm::FillList(int selectRow)
{
    filling_ = true;
    // Shrinking the row count drops rows left over from a longer list. Every remaining cell gets a
    // new item below.
    ListView->setRowCount(static_cast<int>(sources_.size()));
    for (int row = 0; row < static_cast<int>(sources_.size()); ++row) {
        const tiles::ServiceSetting& source = sources_[row];
        const tiles::TileService& service = source.Service;
        auto* on = new QTableWidgetItem;
        // The check box item carries no text. Toggling it reaches ItemChanged.
        on->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        on->setCheckState(source.Enabled ? Qt::Checked : Qt::Unchecked);
        ListView->setItem(row, EnabledColumn, on);
        ListView->setItem(row, NameColumn, TextItem(service.Name));
        ListView->setItem(row, KindColumn, TextItem(tiles::ContentName(tiles::ContentOf(service))));
        ListView->setItem(row, AddressColumn, TextItem(service.UrlTemplate));
        auto* zoom = TextItem(QString::number(service.MaxZoom));
        zoom->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        ListView->setItem(row, ZoomColumn, zoom);
        ListView->setItem(row, CreditColumn, TextItem(service.Attribution));
    }
    filling_ = false;
    // A value of -1, or a row past the end (for example after the last source is removed), clears
    // the selection instead.
    if (selectRow >= 0 && selectRow < ListView->rowCount())
        ListView->selectRow(selectRow);
    else
        ListView->clearSelection();
    // Down depends on the row count as well as on the selection, so the buttons are recomputed
    // after every rebuild.
    UpdateButtons();
}

int MapDataForm::SelectedRow() const
{
    const QList<QTableWidgetItem*> selected = ListView->selectedItems();
    // Selection is whole rows, so any selected item gives the row. With nothing selected the
    // result is -1.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void MapDataForm::UpdateButtons()
{
    const int row = SelectedRow();
    const int count = static_cast<int>(sources_.size());
    EditBt->setEnabled(row >= 0);
    RemoveBt->setEnabled(row >= 0);
    // Up needs a row above and Down a row below. With three sources and row 2 selected, only Down
    // is off.
    UpBt->setEnabled(row > 0);
    DownBt->setEnabled(row >= 0 && row + 1 < count);
}

// Passing -1 matches no index, so every name is returned. The editor is given the names of all the
// other sources.
QStringList MapDataForm::NamesExcept(int row) const
{
    QStringList names;
    for (int i = 0; i < static_cast<int>(sources_.size()); ++i)
        if (i != row)
            names.push_back(sources_[i].Service.Name);
    return names;
}

void MapDataForm::AddSource()
{
    tiles::ServiceSetting fresh;
    // New sources start switched on.
    fresh.Enabled = true;
    ServiceEditor editor(this, fresh, NamesExcept(-1));
    // Cancelling leaves both the list and the settings file unchanged.
    if (editor.exec() != QDialog::Accepted)
        return;
    sources_.push_back(editor.Setting());
    Save();
    FillList(static_cast<int>(sources_.size()) - 1);
}

void MapDataForm::EditSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    ServiceEditor editor(this, sources_[row], NamesExcept(row));
    if (editor.exec() != QDialog::Accepted)
        return;
    // The edited setting replaces the old one whole, at the same position, so the order is kept.
    sources_[row] = editor.Setting();
    Save();
    FillList(row);
}

void MapDataForm::MoveSelected(int step)
{
    const int row = SelectedRow();
    const int target = row + step;
    // Moves off either end do nothing. For example, row 0 with step -1 gives a target of -1.
    if (row < 0 || target < 0 || target >= static_cast<int>(sources_.size()))
        return;
    std::swap(sources_[row], sources_[target]);
    Save();
    // Selecting the target keeps the moved source selected, so repeated Up or Down clicks keep
    // moving it.
    FillList(target);
}

void MapDataForm::RemoveSelected()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const int answer = ui::ShowMessageBox(
        this, windowTitle(), QStringLiteral("Remove the map source \"%1\"?").arg(sources_[row].Service.Name),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Question,
        QStringLiteral("Its tiles stay in the disk cache until the cache is cleared or needs the room."));
    if (answer != QMessageBox::Yes)
        return;
    sources_.erase(sources_.begin() + row);
    Save();
    // Selects the source that took the removed one's place. If the last row was removed, the new
    // last row is selected. An empty list passes -1, which clears the selection.
    FillList(std::min(row, static_cast<int>(sources_.size()) - 1));
}

void MapDataForm::ItemChanged(QTableWidgetItem* item)
{
    // Ignores items set during a rebuild, every column but On, and rows past the end of the list.
    if (filling_ || item->column() != EnabledColumn || item->row() >= static_cast<int>(sources_.size()))
        return;
    // Only the Enabled flag changes. The row is not rebuilt, so the selection stays where it was.
    sources_[item->row()].Enabled = item->checkState() == Qt::Checked;
    Save();
}

void MapDataForm::Save()
{
    // The whole list is rewritten each time. sync() flushes it, so status() reports whether the
    // write succeeded. A null settings object or a failed write shows the warning, while
    // `sources_` keeps the change in memory.
    if (const std::unique_ptr<QSettings> settings = openSettings_()) {
        tiles::WriteServiceSettings(*settings, sources_);
        settings->sync();
        if (settings->status() == QSettings::NoError)
            return;
    }
    ui::ShowMessageBox(this, windowTitle(), QStringLiteral("The map sources could not be saved."),
                       QMessageBox::Ok, QMessageBox::Warning,
                       QStringLiteral("The settings file cannot be written."));
}

void MapDataForm::ShowCacheUse()
{
    // Without a cache, both the size line and the clear button are hidden.
    CacheLabel->setVisible(cache_ != nullptr);
    ClearCacheBt->setVisible(cache_ != nullptr);
    if (!cache_)
        return;
    const long long used = cache_->UsedBytes();
    const QLocale locale = QLocale::system();
    // The sizes are formatted in the system locale's data-size units. The folder path is shown as
    // the tooltip.
    CacheLabel->setText(QStringLiteral("Disk cache: %1 in %2 tiles (at most %3)")
                            .arg(locale.formattedDataSize(used), QString::number(cache_->EntryCount()),
                                 locale.formattedDataSize(cache_->CapBytes())));
    CacheLabel->setToolTip(cache_->Folder());
    // The clear button is disabled while the cache holds no bytes.
    ClearCacheBt->setEnabled(used > 0);
}

void MapDataForm::ClearCache()
{
    if (!cache_)
        return;
    const int answer = ui::ShowMessageBox(
        this, windowTitle(), QStringLiteral("Remove all kept map tiles?"), QMessageBox::Yes | QMessageBox::No,
        QMessageBox::Question,
        QStringLiteral("Ground seen before is then asked for again from its source when you fly over it."));
    if (answer != QMessageBox::Yes)
        return;
    cache_->Clear();
    // Rereads the sizes, so the label and the button show the emptied cache.
    ShowCacheUse();
}

}  // namespace windows
