#pragma once
// The "Open file" tool window: picks a GPS file in a file dialog (one filter
// per format) or takes a file dropped on its item tree, runs the reader the
// filter or the extension chooses, reports the reader's result and shows
// the file's items as a tree with an information panel. Its commands put
// the selected item on the terrain and take it off again, move the view
// there, lay shown points on the ground and switch the names of shown
// lines, write the file or the selected node as GPX or KML, open the
// Profile window of a route or track, whose marks and flights reach the
// terrain through this window, and hand a line to the main window to be
// followed in 3D.
#include <QPointer>
#include <QString>
#include <QTreeView>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "formats/format_table.h"
#include "formats/geo_writer.h"
#include "geodoc/geo_document.h"
#include "geodoc/line_statistics.h"
#include "ui/file_receiver.h"
#include "ui/program.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QTimer;
class QToolButton;

namespace engine {
class Land;
struct ItemGroup;
struct WayPoint;
}  // namespace engine

namespace windows {

class ItemTreeModel;
class ProfileForm;

// The item tree's view: takes dropped files, lets a node be dragged with
// the hand-and-pin cursor (nothing takes the drop) and leaves the keys of
// the window's commands to the window.
class ItemTreeView : public QTreeView {
public:
    explicit ItemTreeView(QWidget* parent);

    std::function<void(const QList<QUrl>& urls)> FilesDropped;
    std::function<bool(int key)> CommandKey;  // true when the key was used
    std::function<void()> NodeDoubleClicked;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class LoadForm : public QWidget, public ui::FileReceiver {
public:
    // The terrain engine while it exists.
    using LandAccess = std::function<engine::Land*()>;

    // The file chosen in the dialog and the 1-based entry of its filter list.
    struct Choice {
        QString path;
        int index = 1;
    };
    // Runs the file dialog starting in `folder` with `fileName` offered;
    // none when the user cancels.
    using FileChooser =
        std::function<std::optional<Choice>(QWidget* parent, const QString& folder, const QString& fileName)>;
    // The file and format chosen in the save dialog.
    struct SaveChoice {
        QString path;
        formats::WriteFormat format = formats::WriteFormat::Gpx;
    };
    // Runs the save dialog starting in `folder` with `fileName` offered;
    // none when the user cancels.
    using SaveChooser = std::function<std::optional<SaveChoice>(QWidget* parent, const QString& folder,
                                                                const QString& fileName)>;

    LoadForm(QWidget* owner, ui::ProgramFlags& flags, LandAccess land);
    ~LoadForm() override;

    // A file dropped on the tree or named on the command line: read unless
    // a read is under way.
    void ReadDroppedFile(const QString& path) override;
    void HandleDroppedFiles(const QList<QUrl>& urls);
    void ChooseAndOpenFile();
    // Chooses, reads and reports one file; with an empty path the dialog
    // chooses.
    void OpenFile(const QString& path);

    // The selected item's description, and the buttons it allows.
    void RefreshItemInfo();
    void ShowSelectedItem();
    void RemoveSelectedItem();
    void GoToSelectedItem();
    void ClampSelectedItem();
    void ToggleLineNames();
    // The Profile window of the selected route, track or segment, in place
    // of the one open before.
    void OpenProfile();
    ProfileForm* Profile() const;
    // Hands the selected track, segment or route to FollowLine.
    void FollowSelectedLine();
    // Writes the loaded file, or the selected node and what is below it, as
    // GPX or KML to a file the save dialog chooses.
    void SaveAs();
    // Selects the node at `at` (viewport coordinates; none beside every
    // node) and opens the context menu there.
    void ShowContextMenu(const QPoint& at);
    // Lets go of every item reference of the shown points and lines; they
    // stay on the terrain.
    void DetachShownItems();

    const geodoc::ItemTree& Tree() const { return target_.ItemTree; }
    geodoc::GeoItem* SelectedItem() const;

    // Controls.
    QWidget* TopPanel;
    QToolButton* OpenBt;
    QToolButton* ShowBt;
    QToolButton* RemoveBt;
    QToolButton* GoToBt;
    QToolButton* GroundBt;
    QToolButton* ToggleWpNameBt;
    QToolButton* SaveBt;
    QToolButton* ProfileBt;
    QToolButton* FollowBt;
    // The tree's context menu: the window's commands on the node under the
    // pointer.
    QMenu* ContextMenu;
    ItemTreeView* TreeView;
    ItemTreeModel* Model;
    QSplitter* Splitter;
    QPlainTextEdit* CmtMemo;
    QLabel* WaitPanel;
    // 1 while a long command runs: the idle hiding leaves the panel up.
    int WaitTag = 0;

    bool SampleShown = false;
    geodoc::ItemTree::NodeId SelectedNode = geodoc::ItemTree::NoNode;
    // The dialog of the Open button; tests put their own in its place.
    FileChooser ChooseFile;
    // The dialog of "Save as..."; tests put their own in its place.
    SaveChooser ChooseSaveFile;
    // The reader of each format; tests put their own in its place.
    std::function<formats::ReaderFn(formats::ReaderId)> Readers = formats::ReaderOf;
    // Follows a line in 3D; false when it cannot be followed. The main
    // window sets it; without it the command stays off.
    std::function<bool(const geodoc::ItemRef& line)> FollowLine;
    // Where the sample file goes: the desktop folder.
    QString SampleFolder;
    // A Profile window has opened: its owner connects what it answers for
    // (following the line, the replay's position).
    std::function<void(ProfileForm& profile)> ProfileOpened;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void WriteSample();
    void ShowWait(int tag);
    void EndWait();
    void HideWaitOnIdle();
    void SelectionChanged();
    void ReportFailure(const QString& message);
    // What a successful read had to tell (a file that ended early, points
    // skipped), once its tree is shown.
    void ReportWarnings();
    // Lays out the node with the most children once, opened, and closes it
    // again, so that the view's rows are in place when the user opens it.
    void PrepareLargestNode();
    // The terrain engine once it has been placed at a position; null before.
    engine::Land* ReadyLand() const;
    bool TerrainReady() const;
    // Shown on the terrain as a point or a line, or as part of a line.
    bool IsShown(const geodoc::GeoItem* item) const;
    const engine::WayPoint* FindShownPoint(const geodoc::GeoItem* item) const;
    const engine::ItemGroup* FindShownLine(const geodoc::GeoItem* item) const;
    bool ShowPointItem(geodoc::ItemTree::NodeId node);
    bool ShowLineItem(geodoc::ItemTree::NodeId node);
    void RemoveShownPoint(const geodoc::GeoItem* item);
    void RemoveShownLine(geodoc::GeoItem& item);
    // The Profile window's point shown on the terrain, and taken off again.
    void MarkProfilePoint(geodoc::GeoItem* point);
    void RemoveProfileMark();
    void FlyToPoint(const geodoc::GeoItem* point);
    // Colours the profiled line, when it is shown, as its window says.
    void ApplyLineColouring();
    void Repaint();
    // The selected line's statistics; those of the last line asked for are
    // kept, as a million-point track takes a noticeable moment.
    const geodoc::LineStatistics& SelectedStatistics();

    ui::ProgramFlags& flags_;
    LandAccess land_;
    geodoc::ReadTarget target_;
    QTimer* idle_;
    QString dialogFolder_;
    QString dialogFile_;
    QString loadedName_;  // the file whose tree is shown, offered by "Save as..."
    std::weak_ptr<geodoc::GeoItem> statisticsItem_;
    geodoc::LineStatistics statistics_;
    QPointer<ProfileForm> profile_;
    geodoc::ItemRef profileMark_;  // the marked point shown on the terrain
};

// The Qt name filters of the twenty entries, in order ("GPS exchange format
// (*.gpx)").
QStringList DialogNameFilters();
// The Qt name filters of the save dialog: GPX, then KML.
QStringList SaveNameFilters();

}  // namespace windows
