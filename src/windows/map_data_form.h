#pragma once
// The "Map data" tool window: the user's online tile services (map sources)
// in the order they are asked, each with what it holds, its address, its
// credit, its highest zoom and whether it is on; adding, changing,
// reordering and removing them; and the disk cache of their tiles, with its
// size and a way to empty it. Every change is written to the settings file
// at once; the program takes the sources up when it next starts.
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "tiles/service_settings.h"
#include "ui/program.h"

class QLabel;
class QPushButton;
class QSettings;
class QTableWidget;
class QTableWidgetItem;

namespace tiles {
class TileDiskCache;
}  // namespace tiles

namespace windows {

class MapDataForm : public QWidget {
public:
    // Opens the settings the list is kept in (the program's settings file
    // unless a test gives another).
    using SettingsOpener = std::function<std::unique_ptr<QSettings>()>;

    // The list's columns.
    enum Column {
        EnabledColumn,
        NameColumn,
        KindColumn,
        AddressColumn,
        ZoomColumn,
        CreditColumn,
        ColumnCount
    };

    // `cache` is the disk cache of web tiles (may be null: no cache line).
    // The window deletes itself when closed.
    MapDataForm(QWidget* owner, ui::ProgramFlags& flags, SettingsOpener openSettings,
                std::shared_ptr<tiles::TileDiskCache> cache);
    ~MapDataForm() override;

    // The sources as listed, in order.
    const std::vector<tiles::ServiceSetting>& Sources() const { return sources_; }

    // Button handlers. Adding and editing go through the source editor.
    void AddSource();
    void EditSelected();
    void MoveSelected(int step);
    void RemoveSelected();
    void ClearCache();
    // Rereads the cache's size into its line.
    void ShowCacheUse();

    int SelectedRow() const;

    // Controls.
    QTableWidget* ListView;
    QPushButton* AddBt;
    QPushButton* EditBt;
    QPushButton* UpBt;
    QPushButton* DownBt;
    QPushButton* RemoveBt;
    QLabel* RestartLabel;
    QLabel* CacheLabel;
    QPushButton* ClearCacheBt;
    QPushButton* CloseBt;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillList(int selectRow);
    void UpdateButtons();
    void ItemChanged(QTableWidgetItem* item);
    void Save();
    QStringList NamesExcept(int row) const;

    ui::ProgramFlags& flags_;
    SettingsOpener openSettings_;
    std::shared_ptr<tiles::TileDiskCache> cache_;
    std::vector<tiles::ServiceSetting> sources_;
    bool filling_ = false;
};

}  // namespace windows
