// The text-file dialogs away from Windows: Qt's own file dialog, with the "Encoding:" row built in.
#include "controls/text_file_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>

using redcode::controls::DialogPosition;
using redcode::controls::FileTypeEntry;
using redcode::controls::ParseFilter;
using redcode::controls::textFileDialogLog;

namespace {

// The name filter Qt's dialog is given for one entry. The label is shown as it is written
// because the dialog hides the "(...)" that follows it. Each pattern is one of the files shown;
// "*.*" means every file, as it does in the filter text, not only names with a dot.
// The patterns begin with "/", which matches no file name: Qt's save dialog swaps the typed
// name's extension for the first pattern's when the user picks another file type, and a first
// pattern without an extension stops that, so the name stays as the user typed it.
QString QtNameFilter(const FileTypeEntry& entry) {
    QStringList patterns{"/"};
    for (const QString& part : entry.pattern.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty()) {
            patterns.append(pattern == "*.*" ? "*" : pattern);
        }
    }
    if (patterns.size() == 1) {
        patterns.append("*");
    }
    return entry.label + " (" + patterns.join(u' ') + ")";
}

// The monitor the dialog opens on: that of the active window, else the parent's, else the
// primary one.
QScreen* MonitorFor(QWidget* parent) {
    if (QWidget* active = QApplication::activeWindow()) {
        return active->screen();
    }
    if (parent) {
        return parent->screen();
    }
    return QGuiApplication::primaryScreen();
}

// Adds the "Encoding:" row under the file-type row and returns its list. Sharing the
// file-type list's grid column keeps both lists equally wide whatever the dialog's size.
QComboBox* AddEncodingRow(QFileDialog& dialog, const QStringList& encodings, int index) {
    auto* label = new QLabel("Encoding:", &dialog);
    label->setObjectName("encodingLabel");
    auto* list = new QComboBox(&dialog);
    list->setObjectName("encodingCombo");
    list->setEditable(false);
    list->addItems(encodings);
    list->setCurrentIndex(index >= 0 && index < encodings.size() ? index : 0);
    label->setBuddy(list);

    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* typeLabel = dialog.findChild<QLabel*>("fileTypeLabel");
    auto* typeList = dialog.findChild<QComboBox*>("fileTypeCombo");
    const int labelAt = grid && typeLabel ? grid->indexOf(typeLabel) : -1;
    const int listAt = grid && typeList ? grid->indexOf(typeList) : -1;
    if (labelAt >= 0 && listAt >= 0) {
        int row = 0, labelColumn = 0, listColumn = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(labelAt, &row, &labelColumn, &rowSpan, &columnSpan);
        grid->getItemPosition(listAt, &row, &listColumn, &rowSpan, &columnSpan);
        const int newRow = grid->rowCount();
        label->setAlignment(typeLabel->alignment());
        list->setSizePolicy(typeList->sizePolicy());
        grid->addWidget(label, newRow, labelColumn);
        grid->addWidget(list, newRow, listColumn, 1, columnSpan);
        QWidget::setTabOrder(typeList, list);
    } else if (grid) {
        // A dialog laid out differently still gets the row, at its bottom.
        const int newRow = grid->rowCount();
        grid->addWidget(label, newRow, 0);
        grid->addWidget(list, newRow, 1);
    } else if (dialog.layout()) {
        dialog.layout()->addWidget(label);
        dialog.layout()->addWidget(list);
    }
    return list;
}

// The file a name confirmed in a folder stands for. The name is taken whole: quotes, blanks at
// either end, "*", "?", "\" and line breaks are characters of it like any other (on Windows "\"
// separates folders, as "/" does everywhere). A whole path stays as it is, anything else is
// joined to the folder. A leading "~" or "~/" means the home folder, unless the folder holds
// a file or folder of exactly that name. Without an extension the name gets the default one.
QString ConfirmedPath(const QString& folder, const QString& typed, const QString& defaultSuffix) {
    const QString name = QDir::fromNativeSeparators(typed);
    // Not QDir::filePath, which takes a name beginning with ":" for a resource path.
    const bool wholePath =
        name.startsWith(u'/') || (QDir::separator() == u'\\' && QDir::isAbsolutePath(name));
    QString path = wholePath ? name : folder + (folder.endsWith(u'/') ? "" : "/") + name;
    const bool home = name == u'~' || name.startsWith(QStringLiteral("~/"));
    if (home && !QFileInfo::exists(path)) {
        path = QDir::homePath() + name.mid(1);
    }
    const QFileInfo file(path);
    if (!defaultSuffix.isEmpty() && !file.isDir() && !file.fileName().contains(u'.')) {
        path += u'.' + defaultSuffix;
    }
    return path;
}

// Qt's own file dialog, whose name field holds one name. Qt reads a field with a double quote
// in it as a list of quoted names: it confirmed the text between the last two quotes, picked
// those pieces in the file list (which then wrote one of them into the field), and greyed the
// confirm button when a piece was empty. Here the field's text is the name, whole, wherever
// it is read.
class OneNameFileDialog : public QFileDialog {
public:
    explicit OneNameFileDialog(QWidget* parent) : QFileDialog(parent) {
        // Qt's own dialog, not the desktop's, so that the encoding row can be added to it.
        setOption(DontUseNativeDialog);
        nameField_ = findChild<QLineEdit*>("fileNameEdit");
        fileList_ = findChild<QListView*>("listView");
        buttonBox_ = findChild<QDialogButtonBox*>("buttonBox");
        if (nameField_) {
            // In place of Qt's reading of the field as a list, which follows every edit. Its slot
            // is private to Qt and known only by name: should a Qt version drop it, this says so
            // (and the tests fail on it) rather than let the field be read as a list unseen.
            const bool detached = QObject::disconnect(nameField_, SIGNAL(textChanged(QString)),
                                                      this, SLOT(_q_autoCompleteFileName(QString)));
            if (!detached) {
                qCCritical(textFileDialogLog,
                           "The file dialog's name field is still read as a list of names: this "
                           "Qt has no _q_autoCompleteFileName slot to take away");
            }
            Q_ASSERT(detached);
            connect(nameField_, &QLineEdit::textChanged, this, &OneNameFileDialog::PickNamedFile);
        }
        if (buttonBox_) {
            // Qt makes new buttons whenever the accept mode changes: each is watched as it
            // comes.
            buttonBox_->installEventFilter(this);
            for (QAbstractButton* button : buttonBox_->buttons()) {
                button->installEventFilter(this);
            }
        }
    }

    // The dialog's native window, made now so that its frame is known before it shows. Not
    // winId(): that marks the dialog native, and Qt then gives every control of the owner
    // window a native window of its own; at a fractional scale their edges fall between device
    // pixels, and the owner's panes kept a line of the closed dialog on screen.
    void CreateNativeWindow() { create(); }

    // Puts a name in the field exactly as it is; selectFile() shows a name that begins with
    // ":" without it.
    void OfferName(const QString& name) {
        if (nameField_) {
            nameField_->setText(name);
        } else {
            selectFile(name);
        }
    }

    void accept() override {
        const QString typed = nameField_ ? nameField_->text() : QString();
        // A folder picked in the list wins over the typed name, as in Qt's dialog, whose button
        // then reads "Open": it is entered, and the name stays in the field to be saved there.
        // A typed name that is the folder's own goes, as below.
        if (const QString picked = PickedFolder(); !picked.isEmpty()) {
            const bool named =
                !typed.isEmpty() && QFileInfo(ConfirmedPath(directory().absolutePath(), typed,
                                                            QString())) == QFileInfo(picked);
            setDirectory(picked);
            if (named) {
                nameField_->clear();
            }
            return;
        }
        if (typed.isEmpty()) {
            // Nothing typed to misread: Qt confirms as it does.
            QFileDialog::accept();
            return;
        }
        const QString path = ConfirmedPath(directory().absolutePath(), typed, defaultSuffix());
        const QFileInfo file(path);
        if (file.isDir()) {
            setDirectory(path);
            nameField_->clear();
            return;
        }
        if (acceptMode() == AcceptSave && !testOption(DontConfirmOverwrite) && file.exists()) {
            // Qt's own question, in its words and translations; No keeps the dialog open.
            const QString question = tr("%1 already exists.\nDo you want to replace it?");
            if (QMessageBox::warning(this, windowTitle(), question.arg(file.fileName()),
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) != QMessageBox::Yes) {
                return;
            }
        }
        emit filesSelected({path});
        emit fileSelected(path);
        QDialog::accept();
    }

protected:
    // Qt greys the confirm button whenever its list reading of the field comes out empty; a
    // field that holds a name keeps it usable.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == buttonBox_ && event->type() == QEvent::ChildAdded) {
            static_cast<QChildEvent*>(event)->child()->installEventFilter(this);
        } else if (event->type() == QEvent::EnabledChange && watched == ConfirmButton() &&
                   !ConfirmButton()->isEnabled() && HoldsAName()) {
            ConfirmButton()->setEnabled(true);
        }
        return QFileDialog::eventFilter(watched, event);
    }

private:
    // The list shows the file the field names, when there is one in the folder, as Qt's list
    // follows a typed name.
    void PickNamedFile(const QString& typed) {
        auto* files = fileList_ ? qobject_cast<QFileSystemModel*>(fileList_->model()) : nullptr;
        if (!files || !fileList_->selectionModel()) {
            return;
        }
        const QString path = ConfirmedPath(directory().absolutePath(), typed, QString());
        const QModelIndex index = typed.isEmpty() ? QModelIndex() : files->index(path);
        if (index.isValid() && index.parent() == fileList_->rootIndex()) {
            fileList_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect |
                                                           QItemSelectionModel::Rows);
            fileList_->scrollTo(index);
        } else {
            fileList_->selectionModel()->clearSelection();
        }
        if (ConfirmButton() && HoldsAName()) {
            ConfirmButton()->setEnabled(true);
        }
    }

    // The folder selected in the file list, if a folder is what is selected there.
    QString PickedFolder() const {
        auto* files = fileList_ ? qobject_cast<QFileSystemModel*>(fileList_->model()) : nullptr;
        if (!files || !fileList_->selectionModel()) {
            return {};
        }
        const QModelIndexList rows = fileList_->selectionModel()->selectedRows();
        return rows.size() == 1 && files->isDir(rows.first()) ? files->filePath(rows.first())
                                                              : QString();
    }

    bool HoldsAName() const { return nameField_ && !nameField_->text().isEmpty(); }

    // The "Open" or "Save" button.
    QAbstractButton* ConfirmButton() const {
        for (QAbstractButton* button :
             buttonBox_ ? buttonBox_->buttons() : QList<QAbstractButton*>()) {
            if (buttonBox_->buttonRole(button) == QDialogButtonBox::AcceptRole) {
                return button;
            }
        }
        return nullptr;
    }

    QLineEdit* nameField_ = nullptr;
    QListView* fileList_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
};

// The dialog's mode and what it asks and adds: the settings before any entry goes in.
void SetBehaviour(QFileDialog& dialog, QFileDialog::AcceptMode mode, TOpenOptions options,
                  const QString& defaultExt, const QString& title) {
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(mode);
    // Any name is accepted, also for opening: loading a missing file then fails with its error.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.testFlag(ofOverwritePrompt));
    dialog.setDefaultSuffix(defaultExt);
    if (!title.isEmpty()) {
        dialog.setWindowTitle(title);
    }
}

// Gives the dialog a name filter for each entry, the 1-based entry selected (the first where it
// is out of range), and returns those filters in the entries' order.
QStringList OfferFileTypes(QFileDialog& dialog, const QList<FileTypeEntry>& entries, int selected) {
    QStringList nameFilters;
    for (const FileTypeEntry& entry : entries) {
        nameFilters.append(QtNameFilter(entry));
    }
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        const bool inRange = selected >= 1 && selected <= nameFilters.size();
        dialog.selectNameFilter(nameFilters[inRange ? selected - 1 : 0]);
    }
    return nameFilters;
}

// Starts in the named file's folder with its name in the field; a bare name starts wherever the
// dialog would start anyway.
void OfferStartName(OneNameFileDialog& dialog, const QString& fileName) {
    if (fileName.isEmpty()) {
        return;
    }
    const QFileInfo start(fileName);
    if (start.fileName() == fileName) {
        dialog.OfferName(fileName);
    } else if (QFileInfo(start.absolutePath()).isDir()) {
        dialog.setDirectory(start.absolutePath());
        dialog.OfferName(start.fileName());
    } else {
        // The folder is gone: the dialog would show another one and join the name to it, so
        // the whole path stays in the field and confirming keeps it.
        dialog.OfferName(QDir::toNativeSeparators(start.absoluteFilePath()));
    }
}

// The size it opens with is fixed here, so that showing it moves nothing: Qt's own size, grown
// where the added row needs more. Then its place on the monitor.
void SizeAndPlace(OneNameFileDialog& dialog, bool resizable, QWidget* parent) {
    dialog.resize(dialog.size().expandedTo(dialog.sizeHint()));
    if (resizable) {
        dialog.setSizeGripEnabled(true);
    } else {
        dialog.setFixedSize(dialog.size());
    }
    // The native window exists from here on, so its frame is counted where the platform knows
    // it before the dialog is shown.
    dialog.CreateNativeWindow();
    if (QScreen* monitor = MonitorFor(parent)) {
        dialog.move(DialogPosition(monitor->geometry(), dialog.frameGeometry().size()));
    }
}

// What the user confirmed: the name, and the 0-based file type, -1 where none is known.
struct Confirmation {
    QString name;
    qsizetype type = -1;
};

// Records into confirmed what the user confirms, taken as the dialog reports it on acceptance:
// its selection can still change while the dialog closes. The entries, their name filters and
// confirmed are read and written while the dialog runs.
void RecordConfirmation(QFileDialog& dialog, const QList<FileTypeEntry>& entries,
                        const QStringList& nameFilters, Confirmation& confirmed) {
    auto* typeList = dialog.findChild<QComboBox*>("fileTypeCombo");
    const auto record = [&, typeList](const QStringList& files) {
        confirmed.name = files.value(0);
        if (typeList) {
            confirmed.type = typeList->currentIndex();
            return;
        }
        // Qt names the selected entry by the text it shows, which is the label.
        const QString selected = dialog.selectedNameFilter();
        for (qsizetype i = 0; i < entries.size() && confirmed.type < 0; ++i) {
            if (entries[i].label == selected || nameFilters[i] == selected) {
                confirmed.type = i;
            }
        }
    };
    QObject::connect(&dialog, &QFileDialog::filesSelected, &dialog, record);
}

} // namespace

bool TTextFileDialog::Execute() {
    OneNameFileDialog dialog(parent_);
    SetBehaviour(dialog, mode_, Options, DefaultExt, Title);
    const QList<FileTypeEntry> entries = ParseFilter(Filter);
    const QStringList nameFilters = OfferFileTypes(dialog, entries, FilterIndex);
    OfferStartName(dialog, FileName);
    QComboBox* encodingList =
        Encodings.isEmpty() ? nullptr : AddEncodingRow(dialog, Encodings, EncodingIndex);
    SizeAndPlace(dialog, Options.testFlag(ofEnableSizing), parent_);
    Confirmation confirmed;
    RecordConfirmation(dialog, entries, nameFilters, confirmed);

    const bool accepted = Run(dialog);
    if (encodingList) {
        EncodingIndex = encodingList->currentIndex();
    }
    if (!accepted || confirmed.name.isEmpty()) {
        return false;
    }
    // The path as the system writes it: Qt's dialog separates with "/" on every platform.
    FileName = QDir::toNativeSeparators(confirmed.name);
    if (confirmed.type >= 0 && confirmed.type < nameFilters.size()) {
        FilterIndex = static_cast<int>(confirmed.type) + 1;
    }
    return true;
}
