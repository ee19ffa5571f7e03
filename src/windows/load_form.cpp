/*
 * The open-file tool window: a row of command buttons over a splitter holding the item tree view
 * and a read-only memo, with a wait panel laid over the middle during reads and saves. OpenFile
 * takes a path from a drop or from the open dialog, settles the format by the dialog's filter or
 * the extension, runs the reader into target_ and lays out the tree. SaveAs writes the selected
 * node, or the first one, in the chosen format. Dialogs and readers are reached through
 * replaceable function members, and ItemTreeView hands drops, command keys and double clicks back
 * through its callbacks.
 */
#include "windows/load_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>
#include <vector>

#include "formats/format_table.h"
#include "resources/resource_lookup.h"
#include "ui/message_box.h"
#include "ui/program.h"
#include "windows/item_images.h"
#include "windows/item_tree_model.h"
#include "windows/profile_form.h"
#include "windows/sample_file.h"

namespace windows {
namespace {

constexpr int TopPanelHeight = 30;
constexpr int MemoHeight = 125;
constexpr int MemoMinHeight = 25;
// Longest dropped file name taken.
constexpr int MaxDroppedName = 255;
// Nodes with this many children are laid out once while the file is read.
constexpr std::size_t PreparedChildren = 50000;

QString Title()
{
    return QString::fromUtf8(ui::ApplicationTitle);
}

// Returns the chosen path and the 1-based position of the chosen filter; an unmatched filter gives
// 1, which OpenFile, as for the first filter, resolves from the file's extension.
std::optional<LoadForm::Choice> RunFileDialog(QWidget* parent, const QString& folder, const QString& fileName)
{
    QFileDialog dialog(parent, QStringLiteral("Open"), folder);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = DialogNameFilters();
    dialog.setNameFilters(filters);
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    return LoadForm::Choice{dialog.selectedFiles().first(), chosen < 0 ? 1 : static_cast<int>(chosen) + 1};
}

// Filter position 1, the second of SaveNameFilters, means KML and any other position means GPX. So
// "walk" saved under the KML filter becomes walk.kml, while "walk.gpx" saved under it is still
// written as GPX, because the extension decides.
std::optional<LoadForm::SaveChoice> RunSaveDialog(QWidget* parent, const QString& folder,
                                                  const QString& fileName)
{
    QFileDialog dialog(parent, QStringLiteral("Save as"), folder);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList filters = SaveNameFilters();
    dialog.setNameFilters(filters);
    // The dialog adds the filter's extension to a bare name itself, so that
    // its question before replacing a file covers the name really written.
    const auto suffixOf = [&filters](const QString& filter) {
        return filters.indexOf(filter) == 1 ? QStringLiteral("kml") : QStringLiteral("gpx");
    };
    dialog.setDefaultSuffix(suffixOf(filters.first()));
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog,
        [&dialog, &suffixOf](const QString& filter) { dialog.setDefaultSuffix(suffixOf(filter)); });
    if (!fileName.isEmpty())
        dialog.selectFile(fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString path = dialog.selectedFiles().first();
    // The name's extension decides; a name without one of ours is written
    // in the chosen filter's format.
    const std::optional<formats::WriteFormat> named =
        formats::WriteFormatForPath(QFile::encodeName(path).toStdString());
    const formats::WriteFormat format =
        named ? *named
              : (filters.indexOf(dialog.selectedNameFilter()) == 1 ? formats::WriteFormat::Kml
                                                                   : formats::WriteFormat::Gpx);
    return LoadForm::SaveChoice{path, format};
}

}  // namespace

// Order matters: RunSaveDialog reads position 1 as KML.
QStringList SaveNameFilters()
{
    return {QStringLiteral("GPS exchange format (*.gpx)"),
            QStringLiteral("KML files (Keyhole Markup Language) (*.kml)")};
}

// One filter per FileFormats entry in table order, so a filter's position plus one is the index
// OpenFile passes to FormatAt; a mask such as "*.gpx; *.kml" becomes "*.gpx *.kml".
QStringList DialogNameFilters()
{
    QStringList filters;
    for (const formats::FileFormat& format : formats::FileFormats()) {
        // Qt separates the patterns of one filter by blanks.
        QString mask = QString::fromUtf8(format.Mask.data(), static_cast<qsizetype>(format.Mask.size()));
        mask.replace(QStringLiteral("; "), QStringLiteral(" "));
        filters << QString::fromUtf8(format.DisplayName.data(),
                                     static_cast<qsizetype>(format.DisplayName.size())) +
                       QStringLiteral(" (") + mask + QChar(')');
    }
    return filters;
}

ItemTreeView::ItemTreeView(QWidget* parent) : QTreeView(parent)
{
    // Drag events of a scroll area arrive at its viewport, so the viewport must accept drops too;
    // there is no indicator, since a dropped file lands at no particular place in the tree.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragEnabled(true);
}

void ItemTreeView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only URL drags are taken; a node dragged from this tree carries none and is refused.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ItemTreeView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ItemTreeView::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Every URL is handed on; the form reads the first local file.
    if (FilesDropped)
        FilesDropped(event->mimeData()->urls());
}

void ItemTreeView::startDrag(Qt::DropActions supportedActions)
{
    // With single selection the current node is the one dragged; a null result from the model ends
    // without a drag.
    const QModelIndex node = currentIndex();
    QMimeData* data = node.isValid() ? model()->mimeData({node}) : nullptr;
    if (!data)
        return;
    // exec runs the drag until it is dropped or cancelled.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The same cursor whatever a window under the pointer would answer.
    const QPixmap cursor = HandPinPicture();
    for (const Qt::DropAction action : {Qt::IgnoreAction, Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        drag->setDragCursor(cursor, action);
    drag->exec(supportedActions);
}

void ItemTreeView::keyPressEvent(QKeyEvent* event)
{
    // A key that the callback handles is consumed, so the tree's own handling of Return, Space or
    // Delete does not also run.
    if (CommandKey && CommandKey(event->key())) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void ItemTreeView::mousePressEvent(QMouseEvent* event)
{
    // A click beside every node leaves nothing selected.
    if (!indexAt(event->position().toPoint()).isValid()) {
        clearSelection();
        setCurrentIndex(QModelIndex());
        return;
    }
    QTreeView::mousePressEvent(event);
}

void ItemTreeView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Tested before the base handler, whose expanding or collapsing of the node can move other
    // rows under the pointer.
    const bool onNode = indexAt(event->position().toPoint()).isValid();
    QTreeView::mouseDoubleClickEvent(event);
    if (onNode && NodeDoubleClicked)
        NodeDoubleClicked();
}

LoadForm::LoadForm(QWidget* owner, ui::ProgramFlags& flags, LandAccess land)
    : QWidget(owner, Qt::Tool),
      ChooseFile(RunFileDialog),
      ChooseSaveFile(RunSaveDialog),
      SampleFolder(DesktopFolder()),
      flags_(flags),
      land_(std::move(land))
{
    // Set here and cleared in closeEvent and the destructor; with WA_DeleteOnClose a close also
    // deletes the window.
    flags_.LoadFormOpen = true;
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Open file"));
    resize(320, 480);

    TopPanel = new QWidget(this);
    TopPanel->setFixedHeight(TopPanelHeight);
    auto* buttons = new QHBoxLayout(TopPanel);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(2);
    const auto makeButton = [this, buttons](const char* text, const char* hint, LoadGlyph glyph) {
        auto* button = new QToolButton(TopPanel);
        button->setIcon(LoadGlyphIcon(glyph));
        if (text) {
            button->setText(QString::fromUtf8(text));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        }
        button->setToolTip(QString::fromUtf8(hint));
        // Buttons never take the focus, so keys stay with the tree and reach CommandKey; only Open
        // and Show carry text.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
        return button;
    };
    OpenBt = makeButton("Open", "Click here to open files or just drag and drop files to the bottom panel",
                        LoadGlyph::Open);
    ShowBt =
        makeButton("Show", "Display the selected item on the map (or press <SPACE> key)", LoadGlyph::Show);
    RemoveBt = makeButton(nullptr, "Remove the selected item from the map (or press <DELETE> key)",
                          LoadGlyph::Remove);
    GoToBt = makeButton(nullptr, "Go to selected location (or press <ENTER> key)", LoadGlyph::GoTo);
    GroundBt = makeButton(nullptr, "Clamp points on the ground", LoadGlyph::Ground);
    ToggleWpNameBt =
        makeButton(nullptr, "Show/Hide waypoints name in routes or tracks", LoadGlyph::WaypointNames);
    SaveBt = makeButton(nullptr, "Save the file, or the selected item, as GPX or KML", LoadGlyph::Save);
    ProfileBt = makeButton(nullptr, "Profile of the selected route or track: elevation and speed",
                           LoadGlyph::Profile);
    FollowBt = makeButton(nullptr, "Follow track: fly along the selected track or route", LoadGlyph::Follow);
    buttons->addStretch();
    // All buttons but Open start disabled.
    for (QToolButton* b : {ShowBt, RemoveBt, GoToBt, GroundBt, ToggleWpNameBt, SaveBt, ProfileBt, FollowBt})
        b->setEnabled(false);

    TreeView = new ItemTreeView(this);
    // The model views target_'s tree in place, and IsShown decides the colours of its nodes.
    Model = new ItemTreeModel(target_.ItemTree, this);
    Model->Shown = [this](const geodoc::GeoItem* item) { return IsShown(item); };
    TreeView->setModel(Model);
    TreeView->setHeaderHidden(true);
    TreeView->setRootIsDecorated(false);
    TreeView->setIndentation(19);
    TreeView->setUniformRowHeights(true);
    TreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeView->setExpandsOnDoubleClick(true);
    // The selection stays visible while another control has the focus.
    QPalette palette = TreeView->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    TreeView->setPalette(palette);

    CmtMemo = new QPlainTextEdit(this);
    CmtMemo->setReadOnly(true);
    CmtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CmtMemo->setMinimumHeight(MemoMinHeight);

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->addWidget(TreeView);
    Splitter->addWidget(CmtMemo);
    Splitter->setChildrenCollapsible(false);
    // The stretch factors give extra height to the tree only, so the memo keeps its 125 pixels as
    // the window is resized; the first sizes give the tree the rest of the 480.
    Splitter->setStretchFactor(0, 1);
    Splitter->setStretchFactor(1, 0);
    Splitter->setSizes({height() - TopPanelHeight - MemoHeight, MemoHeight});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TopPanel);
    layout->addWidget(Splitter, 1);

    // A child outside the layout, centred by resizeEvent and raised over the other widgets by
    // ShowWait.
    WaitPanel = new QLabel(QStringLiteral("Please wait..."), this);
    WaitPanel->setAlignment(Qt::AlignCenter);
    WaitPanel->setAutoFillBackground(true);
    WaitPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    WaitPanel->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    WaitPanel->resize(140, 40);
    WaitPanel->hide();

    // The application's idle moment: a zero-time timer runs once the events
    // already queued have been handled.
    idle_ = new QTimer(this);
    idle_->setInterval(0);
    connect(idle_, &QTimer::timeout, this, &LoadForm::HideWaitOnIdle);

    // Each button runs one slot; the command keys and the menu reach the same slots.
    connect(OpenBt, &QToolButton::clicked, this, &LoadForm::ChooseAndOpenFile);
    connect(ShowBt, &QToolButton::clicked, this, &LoadForm::ShowSelectedItem);
    connect(RemoveBt, &QToolButton::clicked, this, &LoadForm::RemoveSelectedItem);
    connect(GoToBt, &QToolButton::clicked, this, &LoadForm::GoToSelectedItem);
    connect(GroundBt, &QToolButton::clicked, this, &LoadForm::ClampSelectedItem);
    connect(ToggleWpNameBt, &QToolButton::clicked, this, &LoadForm::ToggleLineNames);
    connect(SaveBt, &QToolButton::clicked, this, &LoadForm::SaveAs);
    connect(ProfileBt, &QToolButton::clicked, this, &LoadForm::OpenProfile);
    connect(FollowBt, &QToolButton::clicked, this, &LoadForm::FollowSelectedLine);

    // The menu repeats the buttons; each entry is enabled as its button is.
    ContextMenu = new QMenu(this);
    const auto addEntry = [this](const QString& text, QToolButton* button) {
        // Each entry clicks its button, so menu and button run the same slot, and the entry takes
        // the button's enabled state each time the menu opens.
        QAction* action = ContextMenu->addAction(text, button, &QToolButton::click);
        connect(ContextMenu, &QMenu::aboutToShow, action,
                [action, button] { action->setEnabled(button->isEnabled()); });
    };
    addEntry(QStringLiteral("Show"), ShowBt);
    addEntry(QStringLiteral("Remove"), RemoveBt);
    addEntry(QStringLiteral("Go to"), GoToBt);
    addEntry(QStringLiteral("Profile"), ProfileBt);
    addEntry(QStringLiteral("Follow track"), FollowBt);
    ContextMenu->addSeparator();
    addEntry(QStringLiteral("Save as..."), SaveBt);
    TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TreeView, &QWidget::customContextMenuRequested, this, &LoadForm::ShowContextMenu);
    connect(TreeView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &LoadForm::SelectionChanged);
    // A reset drops every index, so the remembered node is dropped with them.
    connect(Model, &QAbstractItemModel::modelReset, this,
            [this] { SelectedNode = geodoc::ItemTree::NoNode; });
    // The root node cannot be collapsed.
    connect(TreeView, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        // Row 0 at the top level is expanded again as soon as it is collapsed.
        if (index.isValid() && !index.parent().isValid() && index.row() == 0)
            TreeView->expand(index);
    });
    TreeView->NodeDoubleClicked = [this] {
        const geodoc::GeoItem* item = SelectedItem();
        // A double click shows a point item, and only when Show is enabled.
        if (ShowBt->isEnabled() && item && item->Kind == geodoc::ItemKind::Point)
            ShowSelectedItem();
    };
    TreeView->FilesDropped = [this](const QList<QUrl>& urls) { HandleDroppedFiles(urls); };
    TreeView->CommandKey = [this](int key) {
        // True tells the view that the key was used.
        switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                GoToSelectedItem();
                return true;
            case Qt::Key_Space:
                ShowSelectedItem();
                return true;
            case Qt::Key_Delete:
                RemoveSelectedItem();
                return true;
            default:
                return false;
        }
    };
}

LoadForm::~LoadForm()
{
    flags_.LoadFormOpen = false;
    // While this window is whole: its closing takes the mark off.
    delete profile_;
    // The view and model go before the tree they show.
    delete TreeView;
    delete Model;
}

void LoadForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first showing writes the sample; later ones, after a hide, do not.
    if (SampleShown)
        return;
    SampleShown = true;
    // After the window is up: the notice is modal.
    QMetaObject::invokeMethod(this, &LoadForm::WriteSample, Qt::QueuedConnection);
}

void LoadForm::WriteSample()
{
    // An empty path leaves the plain desktop message; a path in another folder or under another
    // name is given in the message.
    const QString path = WriteSampleFile(SampleFolder, resources::FindResource("KMLSAMPLE"));
    QString content = QStringLiteral(
        "A KML sample file was located in your desktop. You can load that file by clicking the \"Open\" "
        "button.");
    // Where it went, when that is not the desktop's sample name.
    if (!path.isEmpty() &&
        (QFileInfo(path).fileName() != QString::fromUtf8(SampleFileName) || SampleFolder != DesktopFolder()))
        content = QStringLiteral(
                      "A KML sample file was located at \"%1\". You can load that file by clicking the "
                      "\"Open\" button.")
                      .arg(path);
    ui::ShowMessageBox(this, Title(), QStringLiteral("KML Sample"), QMessageBox::Ok, QMessageBox::Information,
                       content);
}

void LoadForm::closeEvent(QCloseEvent* event)
{
    // The profile window goes first, then the tree is cleared (a model reset) and the shown items
    // are detached; the idle timer stops so that it cannot fire on a closing window.
    if (profile_)
        profile_->close();
    target_.ItemTree.ClearItemTree();
    DetachShownItems();
    idle_->stop();
    flags_.LoadFormOpen = false;
    event->accept();
}

void LoadForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centred: at a width of 320 the 140-pixel panel starts at x 90.
    WaitPanel->move((width() - WaitPanel->width()) / 2, (height() - WaitPanel->height()) / 2);
}

void LoadForm::ShowWait(int tag)
{
    // A nonzero tag keeps the panel up through idle moments until EndWait sets it back to 0;
    // OpenFile and SaveAs pass 0.
    WaitTag = tag;
    WaitPanel->raise();
    WaitPanel->show();
}

void LoadForm::EndWait()
{
    WaitTag = 0;
    // The panel goes at the next idle moment, once the work is painted.
    if (WaitPanel->isVisible())
        idle_->start();
}

void LoadForm::HideWaitOnIdle()
{
    // The timer fires at each idle moment until the panel is hidden, or finds it already hidden,
    // and then stops.
    if (WaitPanel->isVisible() && WaitTag == 0) {
        WaitPanel->hide();
        idle_->stop();
    } else if (!WaitPanel->isVisible()) {
        idle_->stop();
    }
}

void LoadForm::ReadDroppedFile(const QString& path)
{
    // Kept as the dialog's proposed file even while Open is disabled by a read under way; that
    // drop is then not read.
    dialogFile_ = path;
    if (OpenBt->isEnabled())
        OpenFile(path);
}

void LoadForm::HandleDroppedFiles(const QList<QUrl>& urls)
{
    // The first local file is read; the others are ignored.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        // Paths longer than 255 characters are cut to that length.
        ReadDroppedFile(url.toLocalFile().left(MaxDroppedName));
        return;
    }
}

void LoadForm::ChooseAndOpenFile()
{
    // Pending events, such as the button's repaint, are handled before the modal dialog opens.
    QCoreApplication::processEvents();
    OpenFile(QString());
}

void LoadForm::ReportFailure(const QString& message)
{
    ui::ShowMessageBox(this, QString(), QStringLiteral("Error, ") + message, QMessageBox::Ok,
                       QMessageBox::Critical, QString());
}

void LoadForm::PrepareLargestNode()
{
    // The tree view keeps a record of every row it shows and keeps the room
    // when rows go. Most of the first opening of a node with a million
    // children is making that room (40 MB of fresh memory, page by page);
    // made here, while the user waits for the file anyway, the opening
    // itself costs what a repeated one does.
    const geodoc::ItemTree& tree = Tree();
    const geodoc::ItemTree::NodeId node = tree.NodeWithMostChildren();
    if (node == geodoc::ItemTree::NoNode || tree.ChildCount(node) < PreparedChildren)
        return;
    // The node and its closed ancestors, innermost first.
    std::vector<QModelIndex> opened;
    // Walks from the node up to the top level, keeping only closed nodes; expanding from the
    // outermost down, laying out once and closing from the innermost up leaves the tree as it was.
    for (QModelIndex index = Model->IndexOf(node); index.isValid(); index = index.parent())
        if (!TreeView->isExpanded(index))
            opened.push_back(index);
    for (auto index = opened.rbegin(); index != opened.rend(); ++index)
        TreeView->expand(*index);
    // The rows of the opened nodes are laid out now, not at the next paint.
    TreeView->doItemsLayout();
    for (const QModelIndex& index : opened)
        TreeView->collapse(index);
}

void LoadForm::ReportWarnings()
{
    QStringList lines;
    for (const std::string& warning : target_.Warnings)
        lines << QString::fromStdString(warning);
    // The warnings are joined by spaces into the box's detail text.
    ui::ShowMessageBox(this, Title(), QStringLiteral("The file was not read in full"), QMessageBox::Ok,
                       QMessageBox::Warning, lines.join(QChar(' ')));
}

void LoadForm::OpenFile(const QString& given)
{
    // A disabled Open marks a read under way: SaveAs and dropped files test it, and every return
    // below enables it again.
    OpenBt->setEnabled(false);
    QString path = given;
    int index = 1;
    if (!path.isEmpty()) {
        dialogFolder_ = QFileInfo(path).absolutePath();
    } else {
        const std::optional<Choice> choice =
            ChooseFile ? ChooseFile(this, dialogFolder_, dialogFile_) : std::nullopt;
        // An empty ChooseFile, a cancelled dialog or an empty path ends quietly.
        if (!choice || choice->path.isEmpty()) {
            OpenBt->setEnabled(true);
            return;
        }
        path = choice->path;
        index = choice->index;
        dialogFolder_ = QFileInfo(path).absolutePath();
    }
    const std::string file = QFile::encodeName(path).toStdString();
    const std::string extension = formats::LowerExtension(file);
    // A name without an extension is passed over without a message.
    if (extension.empty()) {
        OpenBt->setEnabled(true);
        return;
    }
    // A file that is gone by now (removed after it was chosen, a mistyped
    // name on the command line) is said so rather than passed over.
    if (!QFileInfo::exists(path)) {
        ReportFailure(QStringLiteral("File not found"));
        OpenBt->setEnabled(true);
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (QToolButton* b : {ShowBt, RemoveBt, GroundBt, GoToBt})
        b->setEnabled(false);
    ShowWait(0);
    // Lets the cursor and the wait panel paint before the reader holds the event loop.
    QCoreApplication::processEvents();

    // Index 1 is settled by the extension; if it is still 1, the format is not read here and the
    // user gets instructions instead, with the normal cursor while the box is up.
    if (index == 1)
        index = formats::IndexForExtension(extension);
    std::optional<QString> failure;
    bool read = false;
    if (index == 1) {
        QApplication::restoreOverrideCursor();
        ui::ShowMessageBox(
            this, Title(), QString::fromStdString(formats::DirectOpenInstruction(extension)), QMessageBox::Ok,
            QMessageBox::Information,
            QString::fromUtf8(formats::DirectOpenContent.data(), formats::DirectOpenContent.size()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (const formats::FileFormat* format = formats::FormatAt(index)) {
        // Without a Readers callback, or without a reader for the format, nothing is read and
        // nothing is reported.
        if (const formats::ReaderFn reader = Readers ? Readers(format->Reader) : nullptr) {
            try {
                // The reader fills target_; an ordinary failure comes back in its result, not as
                // an exception, and the format table turns that result into a message or none.
                const geodoc::ReaderResult result = reader(file, target_);
                if (const auto message = formats::FailureMessage(format->Reader, result, extension))
                    failure = QString::fromUtf8(message->data(), static_cast<qsizetype>(message->size()));
                else
                    read = true;
            } catch (const std::bad_alloc&) {
                failure = QStringLiteral("Not enough memory to load the file");
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        }
    }
    QApplication::restoreOverrideCursor();
    if (read)
        loadedName_ = QFileInfo(path).completeBaseName();
    if (failure) {
        ReportFailure(*failure);
    } else if (read && !Tree().Empty()) {
        // The top node is opened, then the node with the most children is laid out ahead of time.
        TreeView->expand(Model->index(0, 0));
        PrepareLargestNode();
    }
    OpenBt->setEnabled(true);
    EndWait();
    // Also after a failure: the previous tree stays, and so do its commands.
    RefreshItemInfo();
    // The items that were read are in the tree before the notice asks for
    // attention, so the user sees what the warning is about.
    if (read && !target_.Warnings.empty()) {
        QCoreApplication::processEvents();
        ReportWarnings();
    }
}

void LoadForm::ShowContextMenu(const QPoint& at)
{
    // The menu is about the node under the pointer; beside every node it
    // is about the whole file.
    const QModelIndex node = TreeView->indexAt(at);
    // Making the node current runs SelectionChanged before the menu reads its buttons' states.
    if (node.isValid())
        TreeView->setCurrentIndex(node);
    else
        TreeView->setCurrentIndex(QModelIndex());
    ContextMenu->popup(TreeView->viewport()->mapToGlobal(at));
}

void LoadForm::SaveAs()
{
    // Nothing is saved from an empty tree or while a read is under way.
    if (Tree().Empty() || !OpenBt->isEnabled())
        return;
    // Offered as Untitled.gpx before any file has been read.
    const QString offered = (loadedName_.isEmpty() ? QStringLiteral("Untitled") : loadedName_) + ".gpx";
    const std::optional<SaveChoice> choice =
        ChooseSaveFile ? ChooseSaveFile(this, dialogFolder_, offered) : std::nullopt;
    if (!choice || choice->path.isEmpty())
        return;
    dialogFolder_ = QFileInfo(choice->path).absolutePath();
    // Without a selection the save starts at the tree's first node.
    const geodoc::ItemTree::NodeId node =
        SelectedNode == geodoc::ItemTree::NoNode ? Tree().FirstNode() : SelectedNode;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowWait(0);
    // The same wait as for a read: the cursor and the panel are painted before the writer runs.
    QCoreApplication::processEvents();
    std::string error;
    try {
        error =
            formats::SaveGeoFile(Tree(), node, choice->format, QFile::encodeName(choice->path).toStdString());
    } catch (const std::bad_alloc&) {
        error = "Not enough memory to save the file";
    } catch (const std::exception& e) {
        error = e.what();
    }
    QApplication::restoreOverrideCursor();
    EndWait();
    // An empty error string means the file was written.
    if (!error.empty())
        ui::ShowMessageBox(this, Title(), QStringLiteral("The file could not be saved"), QMessageBox::Ok,
                           QMessageBox::Critical, QString::fromStdString(error));
}

}  // namespace windows
